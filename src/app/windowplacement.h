#pragma once

class QWidget;

// Twips (1/1440 inch) to pixels at 96 dpi, as window sizes are given.
constexpr int twips(int value)
{
    return value / 15;
}

// Places the window in the middle of the screen it is on.
void centreOnScreen(QWidget* window);

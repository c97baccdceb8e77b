#pragma once

// Window and control sizes are given in twips (1/1440 inch): 15 twips to a pixel at 96 dpi. Qt scales
// pixels with the screen's scale factor, so these stay right on larger displays.
constexpr int twips(int value)
{
    return value / 15;
}

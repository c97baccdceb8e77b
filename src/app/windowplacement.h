#pragma once

class QWidget;

#include "common/twips.h"

// Places the window in the middle of the screen it is on.
void centreOnScreen(QWidget* window);

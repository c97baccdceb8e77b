#pragma once

class QScrollArea;

// A scrolling area of boxes follows the keyboard focus: when Tab (or a label's accelerator) moves the
// focus to a box the area has scrolled out of sight, the area scrolls it into view, so that on a screen
// too small for the form (a large scale factor) every box is reached from the keyboard.
namespace FocusScroll {
void follow(QScrollArea* area);
} // namespace FocusScroll

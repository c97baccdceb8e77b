#pragma once

#include "print/checkpage.h"

class QFont;
class QPainter;

// Paints a check page on any painter: printer, preview, PDF writer or image. Inches become device
// units by the device's resolution; a text's cell top-left corner lies at its point, the top being the
// font's full ascent above the baseline.
class CheckPainter
{
public:
    static void paint(QPainter& painter, const CheckPage& page);
    // The same with an explicit resolution in device units per inch (a scaled preview on screen).
    static void paint(QPainter& painter, const CheckPage& page, double dotsPerInchX, double dotsPerInchY);

    // The font of a face for a device of the given vertical resolution.
    static QFont font(PageElement::Face face, double dotsPerInchY, int deviceDpiY);

    // How much smaller than its face a text is drawn that is `widthInches` wide at its face's size: 1
    // when it keeps within its fit width (or has none), else just small enough to keep within it, but
    // never below 6 pt for the 8 pt face (kSmallestFactor), where words stay legible.
    static double sizeFactor(const PageElement& element, double widthInches);
    static constexpr double kSmallestFactor = 0.75;
};

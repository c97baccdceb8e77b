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
};

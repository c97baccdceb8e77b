#pragma once

#include "formats/checkformat.h"
#include "print/checkpage.h"
#include "print/printeroffset.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// The alignment test page, printed on plain paper and held over a sheet of check stock against the
// light: the check's outline and the box of every element of a check format at its place (sample
// texts measure the boxes), a ruler along the top and the left edge of the printable area in tenths of
// an inch with a number at every inch, measured from the paper's edges, and crosshairs at known points,
// each labelled with its place. The check's drawing is painted like a check, so the printer's offsets
// move it as they move a check: printing it again after a change shows the correction. The rulers stay
// put on the paper, so that they keep measuring from its edges.
class AlignmentTestPage
{
public:
    // The crosshairs' centres, in inches from the top-left corner of the printable area.
    static QList<QPointF> crosshairs();
    // Half the length of a crosshair's arms.
    static constexpr double kCrosshairArm = 0.15;

    // The page for a check format (record 1 of coordinates.dat) printed with these offsets, its rulers
    // reaching across the printable area; both the area and the corner where the page's own frame
    // begins (the page layout's paint rectangle) are given in inches from the paper's top-left corner.
    // The printer's name and offsets are written below the check.
    static CheckPage build(const CheckFormat& format, const QRectF& printableOnPaper,
                           const QPointF& pageOriginOnPaper, const QString& printerName,
                           const PrinterOffset& offset);

    // The label written beside a crosshair: "+ 1.00, 1.00 in".
    static QString crosshairLabel(const QPointF& at);
};

#pragma once

#include "alignment/printeroffset.h"
#include "alignment/sheetlayout.h"
#include "formats/checkformat.h"
#include "page/checkpage.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// The alignment test page, printed on plain paper and held over a sheet of check stock against the
// light: the check's outline and the box of every element of a check format at its place (sample
// texts measure the boxes), a ruler along the top and the left edge of the printable area in tenths of
// an inch with a number at every inch, measured from the paper's edges, and crosshairs at known points,
// each labelled with its place. Below the first check, the outlines of the second and third check of a
// sheet of three, one and two check heights lower, each with crosshairs; each outline is labelled
// "Check 1 at 0.00 in", "Check 2 at 3.50 in", ... The title, which says the check height used, and the
// help lines stand in the third check's outline, clear of its crosshairs. The check's
// drawing is painted like a check, so the printer's offsets move it as they move a check: printing it again
// after a change shows the correction. The rulers stay put on the paper, so that they keep measuring from its
// edges.
namespace AlignmentTestPage {
// The crosshairs' centres, in inches from the top-left corner of the printable area.
QList<QPointF> crosshairs();
// Half the length of a crosshair's arms.
inline constexpr double kCrosshairArm = 0.15;

// The crosshairs' centres in the second and third check (slot 2 and 3 of a sheet), from the top of
// their check.
QList<QPointF> lowerSlotCrosshairs();

// The page for a check format (record 1 of coordinates.dat) printed with these offsets on stock
// whose checks are this high, its rulers reaching across the printable area; both the area and the
// corner where the page's own frame begins (the page layout's paint rectangle) are given in inches
// from the paper's top-left corner. The printer's name, offsets and check height are written inside
// the third check's outline. The whole paper's size, when known, tells a paper too small for the check
// from margins that take too much of it.
CheckPage build(const CheckFormat& format, const QRectF& printableOnPaper, const QPointF& pageOriginOnPaper,
                const QString& printerName, const PrinterOffset& offset,
                int checkHeightHundredths = SheetLayout::kDefaultCheckHeight, const QSizeF& paperInches = {});

// The label written beside a crosshair: "+ 1.00, 1.00 in".
QString crosshairLabel(const QPointF& at);
// The label of a slot's outline: "Check 2 at 3.50 in".
QString slotLabel(int slot, int checkHeightHundredths);
// Where a slot's label begins, from the top of its check.
QPointF slotLabelPlace(int checkHeightHundredths);
} // namespace AlignmentTestPage

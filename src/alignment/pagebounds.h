#pragma once

#include "alignment/printeroffset.h"
#include "alignment/sheetlayout.h"
#include "page/checkpage.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where the elements of a page fall, in inches from the top-left corner of the printable area, and
// which of them would miss the paper: outside the check itself (the check stock at the top of the
// page, 8.5 by 3.5 in, or as high as the stock's checks are) or outside the printable area of a
// printer, where the printer cannot print. Also what would keep a bank from reading the check: a text
// too long for its place even at its smallest size, and anything but the MICR line in the clear band.
// Text extents are measured with the check's own fonts, so a GUI application must be running.
namespace PageBounds {
inline constexpr double kCheckWidthInches = 8.5;
inline constexpr double kCheckHeightInches = 3.5;
// The bottom 5/8 in of a check, where a bank's reader finds the MICR line and nothing else.
inline constexpr double kClearBandInches = 0.625;
inline QRectF checkArea(double checkHeightInches = kCheckHeightInches)
{
    return {0, 0, kCheckWidthInches, checkHeightInches};
}

// The rectangle an element covers: a text's cell (advance by ascent plus descent), a line's span.
// An empty text covers nothing (an empty rectangle at its point).
QRectF extent(const PageElement& element);

struct Finding
{
    enum class Kind
    {
        OffPaper,  // the element would miss the check or the printable area
        Unreadable // on the paper, but where a bank cannot read the check as it must
    };
    QString element; // the element's name, as on the page
    // "Amount at 8.9 in lies outside the printable area of CheckPDF, which ends at 8.25 in": the
    // element's place; when only its far end crosses the edge, "Amount at 7.9 in reaches 8.35 in,
    // outside ...".
    QString message;
    Kind kind = Kind::OffPaper;
};

// Elements of the page that fall outside the check.
QList<Finding> outsideCheck(const CheckPage& page, double checkHeightInches = kCheckHeightInches);
// Elements that fall outside a printable area, once moved by the printer's offsets. The area is
// in inches in the page's own frame (its origin at the top-left corner of the printable area the
// page is laid out in), so it may begin left of or above 0 where the printer reaches further.
QList<Finding> outsidePrintableArea(const CheckPage& page, const QRectF& printableInches,
                                    const QString& printerName, const PrinterOffset& offset = {});
// Elements of a check as high as given that a bank could not read: a text that does not keep within
// its fit width even at its smallest size, so that it runs over what follows it (the longhand over
// " DOLLARS"), and any element but the MICR line inside the clear band.
QList<Finding> unreadable(const CheckPage& page, double checkHeightInches = kCheckHeightInches);
// All three, one finding per element and area, each check's in order. The checks are laid on sheets
// as the layout lays them: a check in a lower slot is measured against the printable area where it
// lands ("Slot 3: Amount at 10.9 in from the top lies outside ..."), and every check against a
// check as high as the layout's, its clear band the bottom of its own slot.
QList<Finding> findings(const QList<CheckPage>& checks, const QRectF& printableInches,
                        const QString& printerName, const PrinterOffset& offset = {},
                        const SheetLayout& layout = {});
// The same for one check, the one at `index` (from 0) in sending order: what findings() names of it.
QList<Finding> findingsOf(const CheckPage& check, int index, const QRectF& printableInches,
                          const QString& printerName, const PrinterOffset& offset = {},
                          const SheetLayout& layout = {});
// The one message that names every finding, those off the paper first, and asks whether to print
// anyway.
QString question(const QList<Finding>& findings);
// Whether any of the findings is one a bank could not read.
bool anyUnreadable(const QList<Finding>& findings);

// A length in inches as the messages show it: "8.9", "8.25", "0".
QString inchesText(double inches);
} // namespace PageBounds

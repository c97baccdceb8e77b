#include "alignment/alignmenttestpage.h"

#include "alignment/pagebounds.h"
#include "alignment/sheetlayout.h"
#include "page/checkpagebuilder.h"
#include "page/checktexts.h"

#include <cmath>

namespace {
using Face = PageElement::Face;

// Where the title begins inside the third check, from its top-left corner, the help lines' distance
// below it and their step: left of the check's crosshair at 7.50 in and above the one at 2.00 in down.
constexpr float kHelpLeft = 0.6f;
constexpr float kHelpTop = 0.2f;
constexpr float kTitleGap = 0.25f;
constexpr float kHelpLine = 0.18f;

void box(CheckPage& page, const QString& name, const QRectF& r)
{
    const auto x0 = float(r.left()), y0 = float(r.top()), x1 = float(r.right()), y1 = float(r.bottom());
    page.elements.append(PageElement::makeLine(name, x0, y0, x1, y0));
    page.elements.append(PageElement::makeLine(name, x1, y0, x1, y1));
    page.elements.append(PageElement::makeLine(name, x1, y1, x0, y1));
    page.elements.append(PageElement::makeLine(name, x0, y1, x0, y0));
}

// Ticks every tenth of an inch, longer at the half inch and the inch, a number at every inch, along the
// top and the left edge of the printable area. They measure from the paper's edges (the printable area
// lies `area` from them, the page's frame begins at `origin`) and are drawn against the printer's
// offsets, so that on the printed page they stay where the paper is while the check moves by the
// offsets.
void rulers(CheckPage& page, const QRectF& area, const QPointF& origin, const PrinterOffset& offset)
{
    // Where a point of the paper lies in the page's frame, before the page is moved by the offsets.
    const double frameX = -origin.x() - offset.xInches();
    const double frameY = -origin.y() - offset.yInches();
    const int firstAcross = int(std::ceil(area.left() * 10 - 1e-6));
    const int lastAcross = int(std::floor(area.right() * 10 + 1e-6));
    const int firstDown = int(std::ceil(area.top() * 10 - 1e-6));
    const int lastDown = int(std::floor(area.bottom() * 10 + 1e-6));
    const auto tick = [](int tenth) { return tenth % 10 == 0 ? 0.15f : tenth % 5 == 0 ? 0.10f : 0.05f; };
    const auto x = [frameX](double paperX) { return float(paperX + frameX); };
    const auto y = [frameY](double paperY) { return float(paperY + frameY); };
    const float top = y(area.top());
    const float left = x(area.left());
    page.elements.append(PageElement::makeLine(QStringLiteral("top ruler"), left, top, x(area.right()), top));
    for (int t = firstAcross; t <= lastAcross; ++t) {
        const float at = x(t / 10.0);
        page.elements.append(PageElement::makeLine(QStringLiteral("top ruler"), at, top, at, top + tick(t)));
        if (t % 10 == 0 && t > 0) {
            page.elements.append(PageElement::makeText(QStringLiteral("top ruler"), QString::number(t / 10),
                                                       Face::Label6, at + 0.02f, top + 0.12f));
        }
    }
    page.elements.append(
        PageElement::makeLine(QStringLiteral("left ruler"), left, top, left, y(area.bottom())));
    for (int t = firstDown; t <= lastDown; ++t) {
        const float at = y(t / 10.0);
        page.elements.append(
            PageElement::makeLine(QStringLiteral("left ruler"), left, at, left + tick(t), at));
        if (t % 10 == 0 && t > 0) {
            page.elements.append(PageElement::makeText(QStringLiteral("left ruler"), QString::number(t / 10),
                                                       Face::Label6, left + 0.17f, at - 0.04f));
        }
    }
}
// A crosshair at a point, labelled with its place.
void crosshair(CheckPage& page, const QPointF& at)
{
    const auto x = float(at.x()), y = float(at.y()), arm = float(AlignmentTestPage::kCrosshairArm);
    page.elements.append(PageElement::makeLine(QStringLiteral("crosshair"), x - arm, y, x + arm, y));
    page.elements.append(PageElement::makeLine(QStringLiteral("crosshair"), x, y - arm, x, y + arm));
    page.elements.append(PageElement::makeText(QStringLiteral("crosshair"),
                                               AlignmentTestPage::crosshairLabel(at), Face::Label6, x + 0.03f,
                                               y + 0.03f));
}
} // namespace

QList<QPointF> AlignmentTestPage::crosshairs()
{
    return {{1.0, 1.0}, {4.0, 2.0}, {7.5, 1.0}, {1.0, 3.0}, {7.5, 3.0}};
}

QList<QPointF> AlignmentTestPage::lowerSlotCrosshairs()
{
    // Right of and below the help text in the third check.
    return {{7.5, 1.0}, {4.0, 2.0}};
}

QString AlignmentTestPage::crosshairLabel(const QPointF& at)
{
    return QStringLiteral("%1, %2 in").arg(at.x(), 0, 'f', 2).arg(at.y(), 0, 'f', 2);
}

QString AlignmentTestPage::slotLabel(int slot, int checkHeightHundredths)
{
    return QStringLiteral("Check %1 at %2 in")
        .arg(slot)
        .arg(SheetLayout::checkHeightText((slot - 1) * checkHeightHundredths));
}

QPointF AlignmentTestPage::slotLabelPlace(int checkHeightHundredths)
{
    // Right of the MICR line, just above the check's lower edge.
    return {6.0, checkHeightHundredths / 100.0 - 0.3};
}

CheckPage AlignmentTestPage::build(const CheckFormat& format, const QRectF& printableOnPaper,
                                   const QPointF& pageOriginOnPaper, const QString& printerName,
                                   const PrinterOffset& offset, int checkHeightHundredths,
                                   const QSizeF& paperInches)
{
    CheckPage page;
    rulers(page, printableOnPaper, pageOriginOnPaper, offset);
    // Each check of a sheet of three: its outline and its label; crosshairs in the lower two.
    const SheetLayout sheet{SheetLayout::kMostPerSheet, 1, checkHeightHundredths};
    const QPointF labelPlace = slotLabelPlace(checkHeightHundredths);
    for (int slot = 1; slot <= SheetLayout::kMostPerSheet; ++slot) {
        const double top = sheet.slotOffsetInches(slot);
        box(page, slot == 1 ? QStringLiteral("check outline") : QStringLiteral("check %1 outline").arg(slot),
            PageBounds::checkArea(sheet.checkHeightInches()).translated(0, top));
        page.elements.append(PageElement::makeText(QStringLiteral("check %1 label").arg(slot),
                                                   slotLabel(slot, checkHeightHundredths), Face::Sans8,
                                                   float(labelPlace.x()), float(labelPlace.y() + top)));
        if (slot == 1)
            continue;
        for (const QPointF& mark : lowerSlotCrosshairs())
            crosshair(page, mark + QPointF(0, top));
    }

    // Every element of the check at its place: a text's box as its sample text fills it, labelled with
    // the element's name just inside its top-left corner; a line as it is printed.
    const CheckPage check =
        CheckPageBuilder::build(format, CheckTexts::sample(), QLocale(), DraftOptions::inDataFolder());
    for (const PageElement& element : check.elements) {
        if (element.kind == PageElement::Kind::Line) {
            page.elements.append(element);
            continue;
        }
        const QRectF extent = PageBounds::extent(element);
        box(page, element.name, extent);
        page.elements.append(PageElement::makeText(element.name, element.name, Face::Label6,
                                                   float(extent.left() + 0.01), float(extent.top() + 0.01)));
    }

    for (const QPointF& at : crosshairs())
        crosshair(page, at);

    // The title and the help go inside the third check's outline, clear of its crosshairs and its
    // label: the second check's outline holds only what is read against the second check of the stock.
    const float below = float(sheet.slotOffsetInches(SheetLayout::kMostPerSheet)) + kHelpTop;
    page.elements.append(PageElement::makeText(
        QStringLiteral("title"),
        QStringLiteral("Checkwright alignment test page for %1: offsets %2 in across, %3 in down; "
                       "checks %4 in high")
            .arg(printerName, PrinterOffset::inchesText(offset.xHundredths),
                 PrinterOffset::inchesText(offset.yHundredths),
                 SheetLayout::checkHeightText(checkHeightHundredths)),
        Face::Sans8, kHelpLeft, below));
    QStringList help{
        QStringLiteral("Hold this page over a sheet of check stock against the light, top edges together."),
        QStringLiteral(
            "Read on the rulers how far the printed boxes lie from the stock's own: right and down "
            "are plus."),
        QStringLiteral("On stock of three checks a sheet, checks 2 and 3 land in the outlines labelled "
                       "Check 2 and Check 3:"),
        QStringLiteral("correct the check height if they do not."),
        QStringLiteral(
            "Add that to the offsets in Print Options > Printer Alignment and print this page again."),
    };
    // A paper narrower or shorter than the check cuts the check's drawing off: the page says so, as
    // the window did before printing it.
    const bool narrower = printableOnPaper.width() + 0.005 < PageBounds::kCheckWidthInches;
    const bool shorter = printableOnPaper.height() + 0.005 < PageBounds::kCheckHeightInches;
    if (narrower || shorter) {
        help.append(QStringLiteral("This paper prints %1 by %2 in, less than the %3 by %4 in check:")
                        .arg(PageBounds::inchesText(printableOnPaper.width()),
                             PageBounds::inchesText(printableOnPaper.height()),
                             PageBounds::inchesText(PageBounds::kCheckWidthInches),
                             PageBounds::inchesText(PageBounds::kCheckHeightInches)));
        const bool paperHoldsCheck =
            (!narrower || paperInches.width() + 0.005 >= PageBounds::kCheckWidthInches) &&
            (!shorter || paperInches.height() + 0.005 >= PageBounds::kCheckHeightInches);
        help.append(paperHoldsCheck
                        ? QStringLiteral("part of the check is cut off where the printer's margins begin.")
                        : QStringLiteral("part of the check is cut off. Print on letter-size paper (8.5 by 11 in)."));
    }
    for (int i = 0; i < help.size(); ++i) {
        page.elements.append(PageElement::makeText(QStringLiteral("help"), help[i], Face::Sans8, kHelpLeft,
                                                   below + kTitleGap + kHelpLine * float(i)));
    }
    return page;
}

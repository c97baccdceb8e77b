/*
 * Measures what each page element covers and turns every overrun into a finding with a ready-made
 * message. extent() gives the boxes in inches in the check's own frame; outside() compares them,
 * shifted if need be, with the edges of one area, and unreadableIn() looks for texts too long for
 * their room and for intruders in the clear band. findingsOf() measures a check once and runs
 * these tests on the same boxes, findings() does so for a whole list, and question() joins the
 * messages into one prompt. The boxes run parallel to the page's elements, so both must keep the
 * same order and length.
 */
#include "alignment/pagebounds.h"

#include "page/checkpainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <QFontMetricsF>
#include <QImage>

namespace {

// Font advances come out in dots at this resolution, so dividing by it gives inches: 600 dots are
// 0.5 in.
constexpr int kMeasureDpi = 1200;

// A paint device at the resolution the check is printed at, for the fonts' measures.
const QImage& measureDevice()
{
    // Nothing is drawn on the single pixel; the image only lends its resolution to the font
    // metrics. QImage wants dots per metre, so 1200 / 0.0254 is rounded to 47244.
    static const QImage image = [] {
        QImage device(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        return device;
    }();
    return image;
}

// A face's font at the measuring resolution and its metrics, made once a face.
struct MeasuredFace
{
    QFont font;
    QFontMetricsF metrics;
};

// The face's enum value is the index into the cache, so kFaceCount must exceed every value of
// Face. An entry is never replaced once made, which keeps the returned reference valid.
const MeasuredFace& measuredFace(PageElement::Face face)
{
    static std::array<std::optional<MeasuredFace>, PageElement::kFaceCount> faces;
    std::optional<MeasuredFace>& made = faces[static_cast<size_t>(face)];
    if (!made) {
        const QFont font = CheckPainter::font(face, kMeasureDpi, kMeasureDpi);
        made.emplace(MeasuredFace{font, QFontMetricsF(font, &measureDevice())});
    }
    return *made;
}

// Only the first letter changes, so a name such as "MICR line" keeps its capitals.
QString capitalised(const QString& name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

// What each element of a page covers (PageBounds::extent), measured once for every area it is held
// against.
QList<QRectF> extents(const CheckPage& page)
{
    QList<QRectF> boxes;
    boxes.reserve(page.elements.size());
    for (const PageElement& element : page.elements)
        boxes.append(PageBounds::extent(element));
    return boxes;
}

// The findings of one page against one area: what lies past its right, left, bottom or top edge.
// `boxes` are the elements' extents; `where` names the area ("the check", "the printable area of
// CheckPDF").
QList<PageBounds::Finding> outside(const CheckPage& page, const QList<QRectF>& boxes, const QRectF& area,
                                   const QPointF& shift, const QString& where)
{
    // Coordinates are single precision: a hair past an edge is still on it.
    constexpr double kTolerance = 0.001;
    QList<PageBounds::Finding> found;
    // The edges are tested in an else-if chain, so an element gets at most one finding per area,
    // and the right edge wins when several are crossed.
    for (qsizetype i = 0; i < page.elements.size(); ++i) {
        const PageElement& element = page.elements[i];
        if (element.kind == PageElement::Kind::Text && element.text.isEmpty())
            continue;
        const QRectF box = boxes[i].translated(shift);
        // `at` is the element's place on the axis, `reach` its far side there.
        const auto across = [&](double at, double reach, double edge, const char* ends, const char* axis) {
            const QString axisText = QString::fromLatin1(axis);
            // The first letter of `ends` tells a far edge ("ends") from a near one ("begins").
            // With the right edge at 8.25, an element at 8.9 lies outside, while one at 7.9 whose
            // box runs to 8.35 only reaches outside.
            const bool placeOutside = ends[0] == 'e' ? at > edge + kTolerance : at < edge - kTolerance;
            const QString lies =
                placeOutside
                    ? QStringLiteral("lies outside")
                    : QStringLiteral("reaches %1 in%2, outside").arg(PageBounds::inchesText(reach), axisText);
            found.append(
                {element.name, QStringLiteral("%1 at %2 in%3 %4 %5, which %6 at %7 in%3")
                                   .arg(capitalised(element.name), PageBounds::inchesText(at), axisText, lies,
                                        where, QString::fromLatin1(ends), PageBounds::inchesText(edge))});
        };
        // Far edges are reported from the element's own point, near edges from the box, whose left
        // or top may differ from that point when a line is drawn backwards.
        const double x = element.x + shift.x();
        const double y = element.y + shift.y();
        if (box.right() > area.right() + kTolerance)
            across(x, box.right(), area.right(), "ends", "");
        else if (box.left() < area.left() - kTolerance)
            across(box.left(), box.left(), area.left(), "begins", "");
        else if (box.bottom() > area.bottom() + kTolerance)
            across(y, box.bottom(), area.bottom(), "ends", " from the top");
        else if (box.top() < area.top() - kTolerance)
            across(box.top(), box.top(), area.top(), "begins", " from the top");
    }
    return found;
}

// What follows a text that keeps within a fit width: the text that begins where that width ends, as
// " DOLLARS" begins where the longhand's room ends.
QString followingText(const CheckPage& page, const PageElement& fitted)
{
    // Only the horizontal place is compared, and the first match in page order is taken. For a
    // text at 1.0 with a fit width of 6.0, that is a non-blank text beginning within 0.01 of 7.0.
    constexpr double kSamePlace = 0.01;
    for (const PageElement& element : page.elements) {
        if (element.kind == PageElement::Kind::Text && !element.text.trimmed().isEmpty() &&
            std::abs(element.x - (fitted.x + fitted.fitWidth)) < kSamePlace)
            return QStringLiteral("\"%1\"").arg(element.text.trimmed());
    }
    return QStringLiteral("what follows it");
}

// Part of the MICR line: drawn in the MICR face, or named as the line ("MICR line").
bool isMicr(const PageElement& element)
{
    return (element.kind == PageElement::Kind::Text && element.face == PageElement::Face::Micr12) ||
           element.name.startsWith(QLatin1String("MICR"));
}

// The elements of one check that a bank could not read (PageBounds::unreadable), in the check's own
// frame; `boxes` are their extents.
QList<PageBounds::Finding> unreadableIn(const CheckPage& page, const QList<QRectF>& boxes,
                                        double checkHeightInches)
{
    constexpr double kTolerance = 0.001;
    using PageBounds::inchesText;
    // For a check 3.5 in high the band begins at 3.5 - 0.625 = 2.875 in.
    const double bandTop = checkHeightInches - PageBounds::kClearBandInches;
    const QString band =
        QStringLiteral("the clear band (the bottom 5/8 in of the check, below %1 in from the "
                       "top), which a bank's reader keeps for the MICR line")
            .arg(inchesText(bandTop));
    QList<PageBounds::Finding> found;
    const auto add = [&found](const PageElement& element, const QString& message) {
        found.append({element.name, message, PageBounds::Finding::Kind::Unreadable});
    };
    for (qsizetype i = 0; i < page.elements.size(); ++i) {
        const PageElement& element = page.elements[i];
        const bool text = element.kind == PageElement::Kind::Text;
        if (text && element.text.isEmpty())
            continue;
        const QRectF& box = boxes[i];
        // The box already has the reduced size, so a width still over the limit means that
        // shrinking was not enough. There is no `continue` here: the same element may also get a
        // clear band finding below.
        if (text && element.fitWidth > 0 && box.width() > element.fitWidth + kTolerance) {
            add(element,
                QStringLiteral("%1 at %2 in is %3 in long even at its smallest size, longer than the "
                               "%4 in it has, and runs over %5")
                    .arg(capitalised(element.name), inchesText(element.x), inchesText(box.width()),
                         inchesText(element.fitWidth), followingText(page, element)));
        }
        // The clear band holds the MICR line; what reaches off the check is named as lying outside it.
        if (isMicr(element) || box.bottom() <= bandTop + kTolerance ||
            box.bottom() > checkHeightInches + kTolerance || box.right() <= 0 ||
            box.left() >= PageBounds::kCheckWidthInches)
            continue;
        // With the band beginning at 2.875, a box from 2.7 to 2.95 reaches into it, while one
        // beginning at 2.9 lies in it.
        const QString where =
            box.top() >= bandTop - kTolerance
                ? QStringLiteral("lies in %1").arg(band)
                : QStringLiteral("reaches %1 in, into %2").arg(inchesText(box.bottom()), band);
        add(element, QStringLiteral("%1 at %2 in from the top %3")
                         .arg(capitalised(element.name), inchesText(box.top()), where));
    }
    return found;
}

} // namespace

QString PageBounds::inchesText(double inches)
{
    QString text = QString::number(inches, 'f', 2);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QRectF PageBounds::extent(const PageElement& element)
{
    if (element.kind == PageElement::Kind::Line) {
        // Normalized, so a line drawn right to left or upwards still has a width and height of
        // zero or more, as the edge tests expect.
        return QRectF(QPointF(element.x, element.y), QPointF(element.toX, element.toY)).normalized();
    }
    if (element.text.isEmpty())
        return QRectF(element.x, element.y, 0, 0);
    const MeasuredFace& measured = measuredFace(element.face);
    const QFontMetricsF& metrics = measured.metrics;
    const double width = metrics.horizontalAdvance(element.text) / kMeasureDpi;
    // The factor is worked out from the full-size width; below 1 the text is measured again in the
    // smaller font instead of scaling the width. The result may still exceed the fit width, which
    // is what unreadableIn() looks for.
    const double factor = CheckPainter::sizeFactor(element, width);
    if (factor < 1.0) {
        // Drawn smaller on the face's baseline: as high as the face, as wide as the smaller size.
        QFont font = measured.font;
        font.setPointSizeF(font.pointSizeF() * factor);
        return QRectF(element.x, element.y,
                      QFontMetricsF(font, &measureDevice()).horizontalAdvance(element.text) / kMeasureDpi,
                      (metrics.ascent() + metrics.descent()) / kMeasureDpi);
    }
    return QRectF(element.x, element.y, width, (metrics.ascent() + metrics.descent()) / kMeasureDpi);
}

// No offset is applied: this judges the layout on the check itself, wherever the printer then puts
// it.
QList<PageBounds::Finding> PageBounds::outsideCheck(const CheckPage& page, double checkHeightInches)
{
    return outside(page, extents(page), checkArea(checkHeightInches), {}, QStringLiteral("the check"));
}

QList<PageBounds::Finding> PageBounds::outsidePrintableArea(const CheckPage& page,
                                                            const QRectF& printableInches,
                                                            const QString& printerName,
                                                            const PrinterOffset& offset)
{
    return outside(page, extents(page), printableInches, offset.inches(),
                   QStringLiteral("the printable area of %1").arg(printerName));
}

// The place in the list decides the slot, so the checks must come in the order they are printed.
QList<PageBounds::Finding> PageBounds::findings(const QList<CheckPage>& checks, const QRectF& printableInches,
                                                const QString& printerName, const PrinterOffset& offset,
                                                const SheetLayout& layout)
{
    QList<Finding> found;
    for (int i = 0; i < checks.size(); ++i)
        found += findingsOf(checks[i], i, printableInches, printerName, offset, layout);
    return found;
}

QList<PageBounds::Finding> PageBounds::findingsOf(const CheckPage& check, int index,
                                                  const QRectF& printableInches, const QString& printerName,
                                                  const PrinterOffset& offset, const SheetLayout& layout)
{
    const QString where = QStringLiteral("the printable area of %1").arg(printerName);
    const int slot = layout.slotOf(index);
    // The offset and the slot's distance down the sheet add up. In a slot 7 in down, an element at
    // 1.2 in with an offset of 0.1 is tested at 8.3 in.
    const QPointF shift = offset.inches() + QPointF(0, layout.slotOffsetInches(slot));
    const QList<QRectF> boxes = extents(check);
    QList<Finding> found = outside(check, boxes, printableInches, shift, where);
    if (layout.perSheet > 1) {
        // The slot is named before the two calls below add their findings, as those are measured
        // from the top of the check and not of the sheet. The message is filled in last, so a % in
        // it is not taken for a placeholder.
        for (Finding& finding : found)
            finding.message = QStringLiteral("Slot %1: %2").arg(slot).arg(finding.message);
    }
    found += outside(check, boxes, checkArea(layout.checkHeightInches()), {}, QStringLiteral("the check"));
    found += unreadableIn(check, boxes, layout.checkHeightInches());
    return found;
}

QList<PageBounds::Finding> PageBounds::unreadable(const CheckPage& page, double checkHeightInches)
{
    return unreadableIn(page, extents(page), checkHeightInches);
}

bool PageBounds::anyUnreadable(const QList<Finding>& findings)
{
    return std::any_of(findings.cbegin(), findings.cend(),
                       [](const Finding& finding) { return finding.kind == Finding::Kind::Unreadable; });
}

// Findings are sorted into two lists by kind, and a message that several checks share appears once
// in its list. A section without messages is left out; with no findings at all, only the closing
// question remains.
QString PageBounds::question(const QList<Finding>& findings)
{
    QStringList offPaper;
    QStringList unreadable;
    for (const Finding& finding : findings)
        (finding.kind == Finding::Kind::Unreadable ? unreadable : offPaper).append(finding.message + u'.');
    offPaper.removeDuplicates();
    unreadable.removeDuplicates();
    QString text;
    if (!offPaper.isEmpty())
        text += QStringLiteral("Some of the check would not be printed where it belongs:\n\n%1\n\n")
                    .arg(offPaper.join(u'\n'));
    if (!unreadable.isEmpty())
        text += QStringLiteral("A bank could not read the check as it would be printed:\n\n%1\n\n")
                    .arg(unreadable.join(u'\n'));
    return text + QStringLiteral("Print anyway?");
}

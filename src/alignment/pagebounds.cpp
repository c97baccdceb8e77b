#include "alignment/pagebounds.h"

#include "page/checkpainter.h"

#include <array>
#include <optional>
#include <QFontMetricsF>
#include <QImage>

namespace {

constexpr int kMeasureDpi = 1200;

// A paint device at the resolution the check is printed at, for the fonts' measures.
const QImage& measureDevice()
{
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
    for (qsizetype i = 0; i < page.elements.size(); ++i) {
        const PageElement& element = page.elements[i];
        if (element.kind == PageElement::Kind::Text && element.text.isEmpty())
            continue;
        const QRectF box = boxes[i].translated(shift);
        // `at` is the element's place on the axis, `reach` its far side there.
        const auto across = [&](double at, double reach, double edge, const char* ends, const char* axis) {
            const QString axisText = QString::fromLatin1(axis);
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
        return QRectF(QPointF(element.x, element.y), QPointF(element.toX, element.toY)).normalized();
    }
    if (element.text.isEmpty())
        return QRectF(element.x, element.y, 0, 0);
    const MeasuredFace& measured = measuredFace(element.face);
    const QFontMetricsF& metrics = measured.metrics;
    const double width = metrics.horizontalAdvance(element.text) / kMeasureDpi;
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

QList<PageBounds::Finding> PageBounds::findings(const QList<CheckPage>& checks, const QRectF& printableInches,
                                                const QString& printerName, const PrinterOffset& offset,
                                                const SheetLayout& layout)
{
    const QString where = QStringLiteral("the printable area of %1").arg(printerName);
    QList<Finding> found;
    for (int i = 0; i < checks.size(); ++i) {
        const int slot = layout.slotOf(i);
        const QPointF shift = offset.inches() + QPointF(0, layout.slotOffsetInches(slot));
        const QList<QRectF> boxes = extents(checks[i]);
        QList<Finding> onPaper = outside(checks[i], boxes, printableInches, shift, where);
        if (layout.perSheet > 1) {
            for (Finding& finding : onPaper)
                finding.message = QStringLiteral("Slot %1: %2").arg(slot).arg(finding.message);
        }
        found += onPaper;
        found +=
            outside(checks[i], boxes, checkArea(layout.checkHeightInches()), {}, QStringLiteral("the check"));
    }
    return found;
}

QString PageBounds::question(const QList<Finding>& findings)
{
    QStringList lines;
    for (const Finding& finding : findings)
        lines.append(finding.message + u'.');
    lines.removeDuplicates();
    return QStringLiteral("Some of the check would not be printed where it belongs:\n\n%1\n\nPrint anyway?")
        .arg(lines.join(u'\n'));
}

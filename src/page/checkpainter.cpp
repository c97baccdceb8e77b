#include "page/checkpainter.h"

#include "page/micrfont.h"
#include "page/printfailure.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

void CheckPainter::paint(QPainter& painter, const CheckPage& page)
{
    const QPaintDevice* device = painter.device();
    paint(painter, page, device->logicalDpiX(), device->logicalDpiY());
}

QFont CheckPainter::font(PageElement::Face face, double dotsPerInchY, int deviceDpiY)
{
    QFont font;
    switch (face) {
    case PageElement::Face::Sans8:
    case PageElement::Face::Label6:
        font = QFont(QStringLiteral("MS Sans Serif"));
        font.setPointSizeF(face == PageElement::Face::Sans8 ? 8 : 6);
        break;
    case PageElement::Face::Times10:
        font = QFont(QStringLiteral("Times New Roman"));
        font.setPointSizeF(10);
        break;
    case PageElement::Face::Micr12:
        font = MicrFont::checkFont();
        break;
    case PageElement::Face::TitleBold16:
    case PageElement::Face::HeadingBold11:
        font = QFont(QStringLiteral("Times New Roman"));
        font.setPointSizeF(face == PageElement::Face::TitleBold16 ? 16 : 11);
        break;
    }
    // Only the order form's headings are bold; the MICR line never is.
    font.setBold(face == PageElement::Face::TitleBold16 || face == PageElement::Face::HeadingBold11);
    font.setItalic(false);
    font.setUnderline(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The texts are printed character for character: no ligatures, which would also keep a PDF's text
    // from being read back.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    // Point sizes are resolved at the device's resolution; a different drawing resolution scales them.
    if (deviceDpiY > 0 && dotsPerInchY != deviceDpiY)
        font.setPointSizeF(font.pointSizeF() * dotsPerInchY / deviceDpiY);
    return font;
}

double CheckPainter::sizeFactor(const PageElement& element, double widthInches)
{
    if (element.fitWidth <= 0 || widthInches <= element.fitWidth)
        return 1.0;
    // A hair less than the exact ratio: text widths do not shrink exactly with the point size.
    return std::max(kSmallestFactor, element.fitWidth / widthInches * 0.99);
}

void CheckPainter::paint(QPainter& painter, const CheckPage& page, double dotsPerInchX, double dotsPerInchY)
{
    painter.save();
    painter.setPen(QPen());
    const int deviceDpiY = painter.device()->logicalDpiY();
    QFont faces[PageElement::kFaceCount];
    double ascents[PageElement::kFaceCount];
    for (int i = 0; i < PageElement::kFaceCount; ++i) {
        faces[i] = font(static_cast<PageElement::Face>(i), dotsPerInchY, deviceDpiY);
        ascents[i] = QFontMetricsF(faces[i], painter.device()).ascent();
    }

    for (const PageElement& element : page.elements) {
        const QPointF at(element.x * dotsPerInchX, element.y * dotsPerInchY);
        if (element.kind == PageElement::Kind::Line) {
            painter.drawLine(at, QPointF(element.toX * dotsPerInchX, element.toY * dotsPerInchY));
            continue;
        }
        if (element.text.isEmpty())
            continue;
        const int face = static_cast<int>(element.face);
        QFont font = faces[face];
        if (element.fitWidth > 0) {
            const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(element.text);
            const double factor = sizeFactor(element, width / dotsPerInchX);
            if (factor < 1.0)
                font.setPointSizeF(font.pointSizeF() * factor);
        }
        painter.setFont(font);
        // A smaller size keeps the face's baseline, so the words still stand on their line.
        painter.drawText(at + QPointF(0, ascents[face]), element.text);
    }
    painter.restore();
}

void CheckPainter::paintMoved(QPainter& painter, const CheckPage& page, QPointF inches)
{
    painter.save();
    const QPaintDevice* device = painter.device();
    painter.translate(inches.x() * device->logicalDpiX(), inches.y() * device->logicalDpiY());
    paint(painter, page);
    painter.restore();
}

PageSource PageSource::of(const QList<CheckPage>& pages)
{
    return {int(pages.size()), [pages](int index) { return pages.at(index); }};
}

Status CheckPainter::paintPages(QPagedPaintDevice& device, const QList<CheckPage>& pages, QPointF inches,
                                const Progress& progress)
{
    return paintPages(device, PageSource::of(pages), inches, progress);
}

Status CheckPainter::paintPages(QPagedPaintDevice& device, const PageSource& pages, QPointF inches,
                                const Progress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return PrintFailure::printerFailed(QStringLiteral("The document could not be started."));
    for (int i = 0; i < pages.count; ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return PrintFailure::printerFailed(QStringLiteral("A new page could not be started."));
        }
        const CheckPage page = pages.page(i);
        if (!page.complete()) {
            painter.end();
            return failed(page.failure->message());
        }
        paintMoved(painter, page, inches);
        if (progress && !progress(i + 1, pages.count)) {
            painter.end();
            return failed(PrintFailure::cancelledMessage());
        }
    }
    if (!painter.end())
        return PrintFailure::printerFailed(QStringLiteral("The document could not be finished."));
    return succeeded();
}

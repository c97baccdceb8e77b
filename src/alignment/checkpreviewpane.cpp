/*
 * Draws a live picture of one check and marks in red what misses the check or the printable area.
 * Each setter stores its input and calls rebuild(), which lays the page out anew, collects the
 * findings, writes them into the tooltip and asks for a repaint. paintEvent() draws the page and
 * findings kept from the last rebuild, so a new input shows only once rebuild() has run.
 */
#include "alignment/checkpreviewpane.h"

#include "alignment/printers.h"
#include "formats/checkformatwindow.h"
#include "page/checkpagebuilder.h"
#include "page/checkpainter.h"

#include <algorithm>
#include <QPainter>
#include <QPrinterInfo>

CheckPreviewPane::CheckPreviewPane(QWidget* parent) : QWidget(parent), m_texts(sampleTexts())
{
    setObjectName(QStringLiteral("CheckPreviewPane"));
    setToolTip(QStringLiteral("The check as these positions place it, with sample texts"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without a default printer, or when its area cannot be had, m_printable stays empty and
    // rebuild() tests against the check alone.
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        const Result<PrintableArea> area = Printers::printableArea(QString());
        if (area) {
            m_printerName = area->name;
            m_printable = area->inches;
        }
    }
    rebuild();
}

void CheckPreviewPane::setOffset(const PrinterOffset& offset)
{
    m_offset = offset;
    rebuild();
}

void CheckPreviewPane::setPrintableArea(const std::optional<QRectF>& inches, const QString& printerName)
{
    m_printable = inches;
    m_printerName = printerName;
    rebuild();
}

CheckPreviewPane* CheckPreviewPane::install(CheckFormatWindow& window)
{
    auto* pane = new CheckPreviewPane(&window);
    pane->setFormat(window.shownFormat());
    // The pane is the connection's context, so the lambda no longer runs once the pane is gone.
    connect(&window, &CheckFormatWindow::boxesEdited, pane,
            [pane, &window] { pane->setFormat(window.shownFormat()); });
    window.addPane(pane);
    return pane;
}

CheckTexts CheckPreviewPane::sampleTexts()
{
    return CheckTexts::sample();
}

void CheckPreviewPane::setFormat(const CheckFormat& format)
{
    m_format = format;
    rebuild();
}

void CheckPreviewPane::setTexts(const CheckTexts& texts)
{
    m_texts = texts;
    rebuild();
}

void CheckPreviewPane::rebuild()
{
    m_page = CheckPageBuilder::build(m_format, m_texts, QLocale(), DraftOptions::inDataFolder());
    // The offset counts only against the printable area; the check's edges are tested with the
    // elements unmoved. An element past both gets a finding from each.
    m_outside = m_printable ? PageBounds::outsidePrintableArea(m_page, *m_printable, m_printerName, m_offset)
                            : QList<PageBounds::Finding>();
    m_outside += PageBounds::outsideCheck(m_page);
    QStringList why;
    for (const PageBounds::Finding& finding : m_outside)
        why.append(finding.message + u'.');
    why.removeDuplicates();
    setToolTip(why.isEmpty() ? QStringLiteral("The check as these positions place it, with sample texts")
                             : QStringLiteral("The check as these positions place it, with sample texts. In "
                                              "red:\n") +
                                   why.join(u'\n'));
    update();
}

QSize CheckPreviewPane::sizeHint() const
{
    const int width = 520;
    return {width, heightForWidth(width)};
}

int CheckPreviewPane::heightForWidth(int width) const
{
    // At the hinted width of 520 this is 520 * 3.75 / 8.5 = 229.4, so 229 pixels.
    return qRound(width * kHeightInches / kWidthInches);
}

void CheckPreviewPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double dpi = width() / kWidthInches;
    const QRectF paper(0, 0, width() - 1, qMin<double>(height() - 1, kHeightInches * dpi));
    painter.fillRect(paper, Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(paper);
    // Set before the translation below, so the clip stays with the paper while the check moves.
    painter.setClipRect(paper);
    if (!m_offset.isZero()) {
        // Where the stock lies; the printed check moves against it.
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
        painter.drawRect(
            QRectF(0, 0, PageBounds::kCheckWidthInches * dpi, PageBounds::kCheckHeightInches * dpi));
    }
    painter.save();
    painter.translate(m_offset.xInches() * dpi, m_offset.yInches() * dpi);
    CheckPainter::paint(painter, m_page, dpi, dpi);
    // Elements that would miss the paper: their boxes in red, kept inside the pane so that even one far
    // off the page shows at the edge it crosses.
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    // The painter is moved by the offset, so the paper is moved back by as much to stand in the
    // same frame: 0.1 in at 60 pixels an inch puts its left edge at -6, and the margin makes that
    // -5.
    const QRectF inside =
        paper.translated(-m_offset.xInches() * dpi, -m_offset.yInches() * dpi).adjusted(1, 1, -1, -1);
    for (const PageElement& element : m_page.elements) {
        const bool outside =
            std::any_of(m_outside.cbegin(), m_outside.cend(),
                        [&](const PageBounds::Finding& f) { return f.element == element.name; });
        if (!outside)
            continue;
        const QRectF r = PageBounds::extent(element);
        // A level or upright line has no height or width; two pixels keep its box visible.
        QRectF shown(r.left() * dpi, r.top() * dpi, std::max(r.width() * dpi, 2.0),
                     std::max(r.height() * dpi, 2.0));
        // std::clamp needs its upper bound no lower than its lower one. A box wider than the paper
        // would break that, so std::max pins it to the left edge and the intersection below trims
        // the rest.
        shown.moveLeft(
            std::clamp(shown.left(), inside.left(), std::max(inside.left(), inside.right() - shown.width())));
        shown.moveTop(
            std::clamp(shown.top(), inside.top(), std::max(inside.top(), inside.bottom() - shown.height())));
        painter.drawRect(shown.intersected(inside));
    }
    painter.restore();
    if (!m_page.complete()) {
        // The check number position cannot be read: say so where the page stops.
        painter.setPen(Qt::red);
        painter.drawText(paper.adjusted(6, 6, -6, -6), Qt::AlignBottom | Qt::AlignLeft | Qt::TextWordWrap,
                         m_page.failure->description);
    }
}

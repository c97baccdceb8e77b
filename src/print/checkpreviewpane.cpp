/*
 * Draws a live picture of the check for a format being edited. A change of format or texts
 * rebuilds the page with CheckPageBuilder and schedules a repaint, and painting scales that stored
 * page to the width of the pane. The page is thus built once per change, not once per paint.
 */
#include "print/checkpreviewpane.h"

#include "formats/checkformatwindow.h"
#include "print/checkpagebuilder.h"
#include "print/checkpainter.h"

#include <QPainter>

CheckPreviewPane::CheckPreviewPane(QWidget* parent) : QWidget(parent), m_texts(sampleTexts())
{
    setObjectName(QStringLiteral("CheckPreviewPane"));
    setToolTip(QStringLiteral("The check as these positions place it, with sample texts"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rebuild();
}

CheckPreviewPane* CheckPreviewPane::install(CheckFormatWindow& window)
{
    auto* pane = new CheckPreviewPane(&window);
    // Shows the current format at once, since the signal connected next reports later edits only.
    pane->setFormat(window.shownFormat());
    // The pane is the connection's context object, so the lambda is no longer called once the pane
    // is gone. The captured window is both sender and parent of the pane.
    connect(&window, &CheckFormatWindow::boxesEdited, pane,
            [pane, &window] { pane->setFormat(window.shownFormat()); });
    window.addPane(pane);
    return pane;
}

CheckTexts CheckPreviewPane::sampleTexts()
{
    CheckTexts texts;
    texts.address[0] = QStringLiteral("Sample Client Ltd.");
    texts.address[1] = QStringLiteral("100 Main Street");
    texts.address[2] = QStringLiteral("Springfield, ST 12345");
    texts.address[3] = QStringLiteral("(555) 555-0100");
    texts.bank[0] = QStringLiteral("First Sample Bank");
    texts.bank[1] = QStringLiteral("1 Bank Plaza");
    texts.bank[2] = QStringLiteral("Springfield, ST 12345");
    texts.branch = QStringLiteral("12-345/678");
    texts.checknumber = QStringLiteral("1001");
    texts.checkdate = QStringLiteral("01/02/2025");
    texts.payee = QStringLiteral("Sample Payee Inc.");
    texts.amount = QStringLiteral("$123.45");
    texts.longhand = QStringLiteral("One Hundred Twenty  Three and 45/100");
    texts.memo1 = QStringLiteral("Memo line 1");
    texts.memo2 = QStringLiteral("Memo line 2");
    texts.sig1 = QStringLiteral("Authorized signature");
    texts.sig2 = QStringLiteral("Second signature");
    texts.transit = QStringLiteral("123456789");
    texts.account = QStringLiteral("123456");
    return texts;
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

// Everything that changes m_format or m_texts after construction ends here, which keeps m_page in
// step with them. update() only queues the repaint.
void CheckPreviewPane::rebuild()
{
    m_page = CheckPageBuilder::build(m_format, m_texts);
    update();
}

QSize CheckPreviewPane::sizeHint() const
{
    const int width = 520;
    return {width, heightForWidth(width)};
}

int CheckPreviewPane::heightForWidth(int width) const
{
    // Keeps the proportions of the strip shown: a width of 520 gives 520 * 3.75 / 8.5 = 229.4,
    // rounded to 229.
    return qRound(width * kHeightInches / kWidthInches);
}

void CheckPreviewPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scale comes from the width alone: 520 pixels over 8.5 in make about 61.2 pixels per
    // inch, used in both directions.
    const double dpi = width() / kWidthInches;
    // One pixel is left free at the right and bottom for the frame, whose outline is drawn just
    // past the rectangle. A pane lower than the strip cuts the paper short instead of squeezing
    // it.
    const QRectF paper(0, 0, width() - 1, qMin<double>(height() - 1, kHeightInches * dpi));
    painter.fillRect(paper, Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(paper);
    // Positions further down than the strip are legal on the page, so the clip keeps them from
    // being drawn outside the paper.
    painter.setClipRect(paper);
    CheckPainter::paint(painter, m_page, dpi, dpi);
    if (!m_page.complete()) {
        // The check number position cannot be read: say so where the page stops.
        painter.setPen(Qt::red);
        painter.drawText(paper.adjusted(6, 6, -6, -6), Qt::AlignBottom | Qt::AlignLeft | Qt::TextWordWrap,
                         m_page.failure->description);
    }
}

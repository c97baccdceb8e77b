#include "alignment/printeralignmentwindow.h"

#include "alignment/alignmenttestpage.h"
#include "alignment/checkpreviewpane.h"
#include "alignment/inchoffsetbox.h"
#include "alignment/pagebounds.h"
#include "alignment/printeralignmentfile.h"
#include "alignment/printers.h"
#include "common/messageport.h"
#include "formats/checkformatfile.h"

#include <cmath>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QDoubleSpinBox* offsetBox(const QString& name, const QString& accessibleName)
{
    auto* box = new InchOffsetBox;
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    // Held in hundredths of an inch.
    box->setRange(-PrinterOffset::kLimitHundredths / 100.0, PrinterOffset::kLimitHundredths / 100.0);
    box->setSingleStep(0.01);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" in"));
    box->setKeyboardTracking(true);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return box;
}

// The height of one check of the stock, held in hundredths of an inch, from 2.50 in to the check of a
// stock of three checks a letter sheet. A value outside them is refused with a message and the box keeps
// what it held.
QDoubleSpinBox* makeCheckHeightBox()
{
    auto* box = new InchOffsetBox;
    box->setObjectName(QStringLiteral("CheckHeight"));
    box->setAccessibleName(QStringLiteral("Check height"));
    box->setRange(SheetLayout::kLeastCheckHeight / 100.0, SheetLayout::kMostCheckHeight / 100.0);
    box->setSingleStep(0.01);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" in"));
    box->setValue(SheetLayout::kDefaultCheckHeight / 100.0);
    box->setKeyboardTracking(true);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    box->setToolTip(QStringLiteral("How high one check of the stock is, %1 to %2 in: the second check of a "
                                   "sheet prints this much below the first, the third twice as much")
                        .arg(SheetLayout::checkHeightText(SheetLayout::kLeastCheckHeight),
                             SheetLayout::checkHeightText(SheetLayout::kMostCheckHeight)));
    return box;
}

int hundredths(const QDoubleSpinBox* box)
{
    return int(std::lround(box->value() * 100));
}
} // namespace

PrinterAlignmentWindow::PrinterAlignmentWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterAlignmentWindow"));
    setWindowTitle(QStringLiteral("Printer Alignment"));

    m_printer = new QComboBox;
    m_printer->setObjectName(QStringLiteral("PrinterChoice"));
    m_printer->setAccessibleName(QStringLiteral("Printer"));
    Printers::offerPrinters(*m_printer);
    m_horizontal = offsetBox(QStringLiteral("HorizontalOffset"), QStringLiteral("Horizontal offset"));
    m_vertical = offsetBox(QStringLiteral("VerticalOffset"), QStringLiteral("Vertical offset"));
    m_checkHeight = makeCheckHeightBox();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), m_printer);
    form->addRow(QStringLiteral("&Horizontal offset (right is +):"), m_horizontal);
    form->addRow(QStringLiteral("&Vertical offset (down is +):"), m_vertical);
    form->addRow(QStringLiteral("Check h&eight (%1 to %2):")
                     .arg(SheetLayout::checkHeightText(SheetLayout::kLeastCheckHeight),
                          SheetLayout::checkHeightText(SheetLayout::kMostCheckHeight)),
                 m_checkHeight);

    m_preview = new CheckPreviewPane;
    m_preview->setObjectName(QStringLiteral("AlignmentPreview"));
    const Result<CheckFormat> format = CheckFormatFile::readFirstFormat();
    if (format)
        m_preview->setFormat(format.value());

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("AlignmentStatus"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The messages take a space of their own, six whole lines high, and scroll when they need more: the
    // buttons below never move as a warning comes and goes, and no line shows cut in half. The most
    // important message comes first (showStatus).
    auto* statusArea = new QScrollArea;
    statusArea->setObjectName(QStringLiteral("AlignmentStatusArea"));
    statusArea->setWidget(m_status);
    statusArea->setWidgetResizable(true);
    statusArea->setFrameShape(QFrame::NoFrame);
    // Tab goes from box to box, never to the scrolling area itself.
    statusArea->setFocusPolicy(Qt::NoFocus);
    statusArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statusArea->setFixedHeight(kStatusLines * m_status->fontMetrics().lineSpacing());
    statusArea->viewport()->setAutoFillBackground(false);
    m_status->setAutoFillBackground(false);

    auto* buttons = new QDialogButtonBox;
    QPushButton* testPage =
        buttons->addButton(QStringLiteral("Print &Test Page"), QDialogButtonBox::ActionRole);
    testPage->setObjectName(QStringLiteral("PrintTestPage"));
    QPushButton* saveButton = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ApplyRole);
    saveButton->setObjectName(QStringLiteral("SaveOffsets"));
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseAlignment"));
    connect(testPage, &QPushButton::clicked, this, [this] { printTestPage(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview);
    layout->addWidget(statusArea);
    layout->addWidget(buttons);

    connect(m_printer, &QComboBox::currentTextChanged, this, &PrinterAlignmentWindow::printerChosen);
    connect(m_horizontal, &QDoubleSpinBox::valueChanged, this, &PrinterAlignmentWindow::offsetEdited);
    connect(m_vertical, &QDoubleSpinBox::valueChanged, this, &PrinterAlignmentWindow::offsetEdited);
    connect(m_checkHeight->findChild<QLineEdit*>(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_checkHeightTyped = text; });
    connect(m_checkHeight, &QDoubleSpinBox::editingFinished, this,
            &PrinterAlignmentWindow::checkHeightEdited);

    printerChosen();
    if (m_printer->count() == 0) {
        m_note = QStringLiteral("No printer is installed: install one to set its offsets.");
        for (QWidget* w : std::initializer_list<QWidget*>{m_printer, m_horizontal, m_vertical, m_checkHeight,
                                                          testPage, saveButton})
            w->setEnabled(false);
    }
    if (!format)
        m_note = format.error();
    showStatus();
}

PrinterAlignmentWindow::~PrinterAlignmentWindow()
{
    // The window hides as it goes, which ends the editing of a box that has the focus: nothing of this
    // window may answer then.
    m_checkHeight->disconnect(this);
}

PrinterOffset PrinterAlignmentWindow::shownOffset() const
{
    // A value typed but not yet confirmed counts: buttons and menus that take no focus leave it typed.
    m_horizontal->interpretText();
    m_vertical->interpretText();
    return {hundredths(m_horizontal), hundredths(m_vertical)};
}

PrinterAlignment PrinterAlignmentWindow::shownAlignment() const
{
    m_checkHeight->interpretText();
    return {shownOffset(), hundredths(m_checkHeight)};
}

void PrinterAlignmentWindow::checkHeightEdited()
{
    QString typed = m_checkHeightTyped.trimmed();
    m_checkHeightTyped.clear();
    if (typed.endsWith(m_checkHeight->suffix().trimmed()))
        typed = typed.chopped(m_checkHeight->suffix().trimmed().size()).trimmed();
    const bool refused = !typed.isEmpty() && !SheetLayout::parseCheckHeight(typed);
    m_checkHeightNote = refused ? SheetLayout::checkHeightRefusal(typed) +
                                      QStringLiteral(" The check height stays %1 in.")
                                          .arg(SheetLayout::checkHeightText(hundredths(m_checkHeight)))
                                : QString();
    showStatus();
}

void PrinterAlignmentWindow::printerChosen()
{
    if (!m_shownPrinter.isEmpty() && unsavedChanges()) {
        MessagePort::Message question;
        question.text = QStringLiteral("Save the changed offsets of %1?").arg(m_shownPrinter);
        question.buttons = MessagePort::Buttons::YesNo;
        question.icon = MessagePort::Icon::Question;
        if (MessagePort::instance().ask(this, question) == MessagePort::Answer::Yes) {
            const Status stored =
                PrinterAlignmentFile::inDataFolder().storeAlignment(m_shownPrinter, shownAlignment());
            if (!stored)
                MessagePort::inform(this, stored.error());
        }
    }
    m_shownPrinter = m_printer->currentText();
    const Result<PrinterAlignment> alignment =
        PrinterAlignmentFile::inDataFolder().alignmentFor(m_shownPrinter);
    m_fileReadable = alignment.ok();
    m_note.clear();
    m_checkHeightNote.clear();
    if (!alignment) {
        MessagePort::inform(this, alignment.error());
        m_note = alignment.error();
    }
    m_saved = alignment ? alignment.value() : PrinterAlignment{};
    const QSignalBlocker blockHorizontal(m_horizontal);
    const QSignalBlocker blockVertical(m_vertical);
    m_horizontal->setValue(m_saved.offset.xInches());
    m_vertical->setValue(m_saved.offset.yInches());
    m_checkHeight->setValue(m_saved.checkHeightHundredths / 100.0);
    m_paperNote.clear();
    if (!m_shownPrinter.isEmpty()) {
        const Result<PrintableArea> area = Printers::printableArea(m_shownPrinter);
        if (area) {
            m_preview->setPrintableArea(area->inches, m_shownPrinter);
            m_paperNote = paperTooSmall(area->inches.size(), area->paperInches, m_shownPrinter);
        }
    }
    offsetEdited();
}

QString PrinterAlignmentWindow::paperTooSmall(const QSizeF& printableInches, const QSizeF& paperInches,
                                              const QString& printerName)
{
    // Checks and the test page print at their true size, never scaled: the MICR line must keep its
    // standard size for a bank's reader, and the rulers must measure true inches.
    constexpr double kRounding = 0.005;
    const bool narrower = printableInches.width() + kRounding < PageBounds::kCheckWidthInches;
    const bool shorter = printableInches.height() + kRounding < PageBounds::kCheckHeightInches;
    if (!narrower && !shorter)
        return {};
    const QString side = narrower ? QStringLiteral("wide") : QStringLiteral("high");
    const double printable = narrower ? printableInches.width() : printableInches.height();
    const double check = narrower ? PageBounds::kCheckWidthInches : PageBounds::kCheckHeightInches;
    const QString cutOff =
        QStringLiteral("The check does not fit the paper of %1: it can print %2 in %3, the check is %4 in "
                       "%3. Checks and the test page print at their true size, so their %5 part is cut off")
            .arg(printerName, PageBounds::inchesText(printable), side, PageBounds::inchesText(check),
                 narrower ? QStringLiteral("right") : QStringLiteral("lower"));
    // Larger paper helps only where the paper itself is smaller than the check; else the printer's
    // margins take what is missing.
    const double paper = narrower ? paperInches.width() : paperInches.height();
    if (paper + kRounding >= check) {
        return cutOff + QStringLiteral(": its margins take %1 in of the paper's %2 in. Set %3 to print to the "
                                       "paper's edge (borderless) if it can, or keep the check's elements "
                                       "inside what it prints (the preview marks the others in red).")
                            .arg(PageBounds::inchesText(paper - printable), PageBounds::inchesText(paper),
                                 printerName);
    }
    return cutOff + QStringLiteral("; set %1 to letter-size paper (8.5 by 11 in).").arg(printerName);
}

void PrinterAlignmentWindow::showStatus()
{
    // Most important first: what the preview marks in red (a check printed so loses those elements),
    // then a paper too small for the check, a check height refused, and what a button or the file said.
    QStringList parts;
    for (const QString* part : {&m_outsideNote, &m_paperNote, &m_checkHeightNote, &m_note}) {
        if (!part->isEmpty())
            parts.append(*part);
    }
    m_status->setText(parts.join(QStringLiteral("\n")));
}

void PrinterAlignmentWindow::offsetEdited()
{
    m_preview->setOffset({hundredths(m_horizontal), hundredths(m_vertical)});
    // What the offsets push off the paper is said below the preview, where it is marked in red.
    QStringList outside;
    for (const PageBounds::Finding& finding : m_preview->outsideElements())
        outside.append(finding.message + u'.');
    outside.removeDuplicates();
    // Said for as long as the preview marks something in red, whatever else the window says.
    m_outsideNote =
        outside.isEmpty() ? QString() : QStringLiteral("In red, off the paper:\n") + outside.join(u'\n');
    showStatus();
}

bool PrinterAlignmentWindow::unsavedChanges() const
{
    return m_fileReadable && shownAlignment() != m_saved;
}

bool PrinterAlignmentWindow::save()
{
    if (m_shownPrinter.isEmpty())
        return false;
    const PrinterAlignment alignment = shownAlignment();
    const Status stored = PrinterAlignmentFile::inDataFolder().storeAlignment(m_shownPrinter, alignment);
    if (!stored) {
        MessagePort::inform(this, stored.error());
        return false;
    }
    m_saved = alignment;
    m_note = QStringLiteral("Offsets of %1 saved: %2 in across, %3 in down.")
                 .arg(m_shownPrinter, PrinterOffset::inchesText(alignment.offset.xHundredths),
                      PrinterOffset::inchesText(alignment.offset.yHundredths));
    if (alignment.checkHeightHundredths != SheetLayout::kDefaultCheckHeight)
        m_note += QStringLiteral(" Checks %1 in high.")
                      .arg(SheetLayout::checkHeightText(alignment.checkHeightHundredths));
    showStatus();
    return true;
}

bool PrinterAlignmentWindow::printTestPage()
{
    // The page is painted like a check: the printer's saved offsets move it.
    if (!save())
        return false;
    const Result<CheckFormat> format = CheckFormatFile::readFirstFormat();
    if (!format) {
        MessagePort::inform(this, format.error());
        return false;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_shownPrinter);
    if (info.isNull()) {
        MessagePort::inform(this, QStringLiteral("There is no printer named \"%1\".").arg(m_shownPrinter));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Checkwright alignment test page"));
    // The test page lies on the paper the printer holds, as its checks do.
    Printers::usePrintersPaper(printer);
    // The rulers reach across all the printer can print, which may begin outside the page's laid-out
    // rectangle, and measure from the paper's edges.
    const Result<PrintableArea> printable = Printers::printableArea(printer);
    if (!printable) {
        MessagePort::inform(this, printable.error());
        return false;
    }
    const QPointF pageOrigin = Printers::pageOrigin(printer);
    const QRectF area = printable->inches.translated(pageOrigin);
    if (const QString tooSmall = paperTooSmall(area.size(), printable->paperInches, m_shownPrinter); !tooSmall.isEmpty()) {
        MessagePort::Message question;
        question.text = tooSmall + QStringLiteral("\n\nPrint the test page anyway?");
        question.buttons = MessagePort::Buttons::YesNo;
        question.icon = MessagePort::Icon::Exclamation;
        question.defaultAnswer = MessagePort::Answer::No;
        if (MessagePort::instance().ask(this, question) != MessagePort::Answer::Yes)
            return false;
    }
    const CheckPage page = AlignmentTestPage::build(format.value(), area, pageOrigin, m_shownPrinter,
                                                    m_saved.offset, m_saved.checkHeightHundredths,
                                                    printable->paperInches);
    const Result<int> printed = Printers::send(printer, {page});
    if (!printed) {
        MessagePort::inform(this, printed.error());
        return false;
    }
    m_note = QStringLiteral("The test page went to %1. Hold it over a sheet of check stock against the "
                            "light and read the offsets off the rulers.")
                 .arg(m_shownPrinter);
    showStatus();
    return true;
}

void PrinterAlignmentWindow::done(int result)
{
    if (unsavedChanges()) {
        MessagePort::Message question;
        question.text = QStringLiteral("Save the changed offsets of %1?").arg(m_shownPrinter);
        question.buttons = MessagePort::Buttons::YesNo;
        question.icon = MessagePort::Icon::Question;
        if (MessagePort::instance().ask(this, question) == MessagePort::Answer::Yes && !save())
            return; // the offsets stay shown: nothing typed is lost
    }
    QDialog::done(result);
}

/*
 * Edits the offsets of one printer at a time, shows their effect in a preview and prints a test
 * page with them. m_shownPrinter names the printer whose offsets are in the boxes, m_saved holds
 * what the file has for it, and m_fileReadable says whether that could be read; unsavedChanges()
 * compares the boxes with them. Choosing another printer or closing the window asks about unsaved
 * changes first. An edit goes through offsetEdited() to the preview and the status line, and
 * reaches the file through store() alone.
 */
#include "print/printeralignmentwindow.h"

#include "common/messageport.h"
#include "print/alignmenttestpage.h"
#include "print/checkpreviewpane.h"
#include "print/checkprintjob.h"
#include "print/printeralignmentfile.h"

#include <cmath>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The box is made without a parent; the window owns it once the form it is added to becomes part
// of the window's layout.
QDoubleSpinBox* offsetBox(const QString& name, const QString& accessibleName)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    // Shown and typed in the user's locale (a decimal comma where it has one), held in hundredths.
    box->setRange(-PrinterOffset::kLimitHundredths / 100.0, PrinterOffset::kLimitHundredths / 100.0);
    box->setSingleStep(0.01);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" in"));
    // Has valueChanged sent while the user types, so the preview follows without waiting for
    // Enter.
    box->setKeyboardTracking(true);
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return box;
}

// Rounds instead of cutting off, as a box holds a binary fraction: 0.29 * 100 comes out just below
// 29, which a plain cast would turn into 28.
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
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    // findText() gives -1 when there is no default printer or it is not in the list; the first
    // printer then stays chosen.
    const int defaultIndex = m_printer->findText(QPrinterInfo::defaultPrinterName());
    if (defaultIndex >= 0)
        m_printer->setCurrentIndex(defaultIndex);
    m_horizontal = offsetBox(QStringLiteral("HorizontalOffset"), QStringLiteral("Horizontal offset"));
    m_vertical = offsetBox(QStringLiteral("VerticalOffset"), QStringLiteral("Vertical offset"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), m_printer);
    form->addRow(QStringLiteral("&Horizontal offset (right is +):"), m_horizontal);
    form->addRow(QStringLiteral("&Vertical offset (down is +):"), m_vertical);

    m_preview = new CheckPreviewPane;
    m_preview->setObjectName(QStringLiteral("AlignmentPreview"));
    const Result<CheckFormat> format = CheckDocument::readFirstFormat();
    if (format)
        m_preview->setFormat(format.value());

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("AlignmentStatus"));
    m_status->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    QPushButton* testPage =
        buttons->addButton(QStringLiteral("Print &Test Page"), QDialogButtonBox::ActionRole);
    testPage->setObjectName(QStringLiteral("PrintTestPage"));
    // The apply role leaves the window open after saving, so more printers can be set.
    QPushButton* saveButton = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ApplyRole);
    saveButton->setObjectName(QStringLiteral("SaveOffsets"));
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseAlignment"));
    connect(testPage, &QPushButton::clicked, this, [this] { printTestPage(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // reject() ends in done(), as Escape and the title bar's close button do, so the question
    // about unsaved offsets stands there once for all of them.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // Connected after the boxes are filled, so that filling them does not run the handlers while
    // the window is half built. printerChosen() is called once by hand below for the first
    // printer.
    connect(m_printer, &QComboBox::currentTextChanged, this, &PrinterAlignmentWindow::printerChosen);
    connect(m_horizontal, &QDoubleSpinBox::valueChanged, this, &PrinterAlignmentWindow::offsetEdited);
    connect(m_vertical, &QDoubleSpinBox::valueChanged, this, &PrinterAlignmentWindow::offsetEdited);

    // The current text is empty here, and so m_shownPrinter stays empty, which save() and
    // printerChosen() test for.
    if (m_printer->count() == 0) {
        m_status->setText(QStringLiteral("No printer is installed: install one to set its offsets."));
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_printer, m_horizontal, m_vertical, testPage, saveButton})
            w->setEnabled(false);
    }
    printerChosen();
    // Written last because printerChosen() above may write the status line too.
    if (!format)
        m_status->setText(format.error());
}

// interpretText() can send valueChanged, so a call of this const method may run offsetEdited().
PrinterOffset PrinterAlignmentWindow::shownOffset() const
{
    // A value typed but not yet confirmed counts: buttons and menus that take no focus leave it typed.
    m_horizontal->interpretText();
    m_vertical->interpretText();
    return {hundredths(m_horizontal), hundredths(m_vertical)};
}

// The list has already moved on when this runs, but m_shownPrinter and the boxes still belong to
// the printer just left. Its changes must therefore be offered for saving before either is
// overwritten.
void PrinterAlignmentWindow::printerChosen()
{
    if (!m_shownPrinter.isEmpty() && unsavedChanges()) {
        MessagePort::Message question;
        question.text = QStringLiteral("Save the changed offsets of %1?").arg(m_shownPrinter);
        question.buttons = MessagePort::Buttons::YesNo;
        question.icon = MessagePort::Icon::Question;
        if (MessagePort::instance().ask(this, question) == MessagePort::Answer::Yes) {
            // Stored under m_shownPrinter, not the list's current text, which is already the new
            // printer.
            const Status stored = PrinterAlignmentFile::inDataFolder().store(m_shownPrinter, shownOffset());
            if (!stored)
                MessagePort::inform(this, stored.error());
        }
    }
    m_shownPrinter = m_printer->currentText();
    const Result<PrinterOffset> offset = PrinterAlignmentFile::inDataFolder().offsetFor(m_shownPrinter);
    // False keeps unsavedChanges() from offering a save that store() would refuse, since it reads
    // the same file first.
    m_fileReadable = offset.ok();
    if (!offset) {
        MessagePort::inform(this, offset.error());
        m_status->setText(offset.error());
    }
    m_saved = offset ? offset.value() : PrinterOffset{};
    // Without the blockers the first setValue() would run offsetEdited() with the new horizontal
    // and the old printer's vertical offset. It is called once at the end instead, when both
    // values and the printable area are set.
    const QSignalBlocker blockHorizontal(m_horizontal);
    const QSignalBlocker blockVertical(m_vertical);
    m_horizontal->setValue(m_saved.xInches());
    m_vertical->setValue(m_saved.yInches());
    if (!m_shownPrinter.isEmpty()) {
        const Result<CheckPrintJob::PrintableArea> area =
            CheckPrintJob::printableArea(CheckPrintJob::Destination::printer(m_shownPrinter));
        if (area)
            m_preview->setPrintableArea(area->inches, m_shownPrinter);
    }
    offsetEdited();
}

void PrinterAlignmentWindow::offsetEdited()
{
    // Reads the boxes without shownOffset(), whose interpretText() would rewrite a number the user
    // is still typing.
    m_preview->setOffset({hundredths(m_horizontal), hundredths(m_vertical)});
    // What the offsets push off the paper is said below the preview, where it is marked in red.
    QStringList outside;
    for (const PageBounds::Finding& finding : m_preview->outsideElements())
        outside.append(finding.message + u'.');
    // Several findings can carry the same message; it is shown once.
    outside.removeDuplicates();
    // The test below knows this text by its first words, "In red", and clears just that: a note
    // about a save or a file failure stays. Both texts must be changed together.
    if (!outside.isEmpty())
        m_status->setText(QStringLiteral("In red, off the paper:\n") + outside.join(u'\n'));
    else if (m_status->text().startsWith(QStringLiteral("In red")))
        m_status->clear();
}

bool PrinterAlignmentWindow::unsavedChanges() const
{
    // Compared in whole hundredths, so no rounding noise counts as a change: 0.12 shown against
    // 0.10 saved is 12 against 10.
    return m_fileReadable && shownOffset() != m_saved;
}

bool PrinterAlignmentWindow::save()
{
    if (m_shownPrinter.isEmpty())
        return false;
    const PrinterOffset offset = shownOffset();
    const Status stored = PrinterAlignmentFile::inDataFolder().store(m_shownPrinter, offset);
    if (!stored) {
        MessagePort::inform(this, stored.error());
        return false;
    }
    // Moved on only after the store succeeded; after a failure the offsets still count as unsaved
    // and closing asks again.
    m_saved = offset;
    m_status->setText(QStringLiteral("Offsets of %1 saved: %2 in across, %3 in down.")
                          .arg(m_shownPrinter, PrinterOffset::inchesText(offset.xHundredths),
                               PrinterOffset::inchesText(offset.yHundredths)));
    return true;
}

bool PrinterAlignmentWindow::printTestPage()
{
    // The page is painted like a check: the printer's saved offsets move it.
    if (!save())
        return false;
    const Result<CheckFormat> format = CheckDocument::readFirstFormat();
    if (!format) {
        MessagePort::inform(this, format.error());
        return false;
    }
    // The list was filled when the window opened, so the chosen printer may be gone by now.
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_shownPrinter);
    if (info.isNull()) {
        MessagePort::inform(this, QStringLiteral("There is no printer named \"%1\".").arg(m_shownPrinter));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Checkwright alignment test page"));
    const QSizeF area = printer.pageLayout().paintRect(QPageLayout::Inch).size();
    // After the save() above m_saved equals what the boxes showed, so the page states the offsets
    // it is printed with.
    const CheckPage page = AlignmentTestPage::build(format.value(), area, m_shownPrinter, m_saved);
    const Status printed = CheckPrintJob::paintPages(printer, {page});
    if (!printed) {
        MessagePort::inform(this, printed.error());
        return false;
    }
    m_status->setText(
        QStringLiteral("The test page went to %1. Hold it over a sheet of check stock against the "
                       "light and read the offsets off the rulers.")
            .arg(m_shownPrinter));
    return true;
}

// "No" drops the changes and closes. "Yes" closes only if the save succeeds: returning without
// QDialog::done() keeps the window open.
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

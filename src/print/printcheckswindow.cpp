#include "print/printcheckswindow.h"

#include "alignment/printers.h"
#include "common/messageport.h"
#include "common/money.h"
#include "common/screenfit.h"
#include "print/checkpreviewdialog.h"
#include "print/checkprintjob.h"
#include "print/sendprogress.h"
#include "store/clientstore.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The most clients a find hands to the window.
constexpr int kMostFound = 100000;

// Print Checks' answers to the sending path: a check with a concern is left out and listed with its
// reason, except a check printed before when "Print again" is ticked; elements off the paper are asked
// about in a message box.
class ListingQuestions : public SendQuestions
{
public:
    ListingQuestions(QWidget* parent, bool printAgain) : m_parent(parent), m_printAgain(printAgain) {}
    bool sendAnyway(Concern concern, const CheckToSend&, const QString&) override
    {
        // The tick waives just the two concerns about repeated printing. An incomplete check,
        // wrong bank numbers or a refused amount stays out whether or not the box is ticked.
        return m_printAgain && (concern == Concern::PrintedBefore || concern == Concern::SameInThisRun);
    }
    bool sendOffPage(const QList<PageBounds::Finding>& findings) override
    {
        MessagePort::Message message;
        message.text = PageBounds::question(findings);
        message.icon = MessagePort::Icon::Exclamation;
        message.buttons = MessagePort::Buttons::YesNo;
        // No is the default and the comparison below accepts nothing but Yes, so pressing Enter
        // without reading the question does not send checks that run off the paper.
        message.defaultAnswer = MessagePort::Answer::No;
        return MessagePort::instance().ask(m_parent, message) == MessagePort::Answer::Yes;
    }

private:
    QWidget* m_parent;
    // The tick as it was when the object was built; one object answers for one composing or one
    // run.
    bool m_printAgain;
};
} // namespace

PrintChecksWindow::PrintChecksWindow(Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)),
      m_choice(new RecordChoiceBox(
          {QStringLiteral("Which checks"), QStringLiteral("&All records"), QStringLiteral("Records fro&m"),
           QStringLiteral("&Not yet printed (not in the print register)"), QStringLiteral("BatchFindText")},
          m_services.store, this)),
      m_reprint(new QCheckBox(QStringLiteral("Print a&gain checks printed before"), this)),
      m_perSheet(new QSpinBox(this)), m_startAt(new QSpinBox(this)), m_summary(new QLabel(this)),
      m_refused(new QListWidget(this)), m_printer(new QComboBox(this)), m_progress(new QProgressBar(this)),
      m_preview(new QPushButton(QStringLiteral("Pre&view..."), this)),
      m_print(new QPushButton(QStringLiteral("&Print"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_close(new QPushButton(QStringLiteral("&Close"), this)),
      m_sending(new SendProgress(m_progress, m_cancel, this)),
      m_count({QStringLiteral("checks"), [this] { countChoice(); },
               [this](const QString& line) { m_summary->setText(line); }, [this] { return isVisible(); },
               [this] { QDialog::reject(); }})
{
    setObjectName(QStringLiteral("PrintChecksWindow"));
    setWindowTitle(QStringLiteral("Print Checks"));
    m_reprint->setObjectName(QStringLiteral("Reprint"));
    m_perSheet->setObjectName(QStringLiteral("PerSheet"));
    m_perSheet->setAccessibleName(QStringLiteral("Checks per sheet"));
    m_perSheet->setRange(1, SheetLayout::kMostPerSheet);
    m_perSheet->setToolTip(QStringLiteral("Checks on one sheet of check stock, one below the other; each "
                                          "further check lies one check height (Printer Alignment) lower"));
    m_startAt->setObjectName(QStringLiteral("StartAt"));
    m_startAt->setAccessibleName(QStringLiteral("First sheet starts at slot"));
    m_startAt->setRange(1, 1);
    m_startAt->setEnabled(false);
    m_startAt->setToolTip(QStringLiteral("The slot the first check takes on the first sheet, to use up a "
                                         "partly used sheet; the later sheets begin in slot 1"));
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_refused->setObjectName(QStringLiteral("Refused"));
    m_refused->setAccessibleName(QStringLiteral("Records not printed"));
    m_printer->setObjectName(QStringLiteral("Printer"));
    m_printer->setAccessibleName(QStringLiteral("Printer"));
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_print->setObjectName(QStringLiteral("Print"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_close->setObjectName(QStringLiteral("Close"));

    if (m_services.store) {
        const Result<int> count = m_services.store->count();
        if (count)
            m_recordCount = count.value();
        else
            m_openError = count.error();
    }

    m_choice->setRecordCount(m_recordCount);
    m_choice->grid()->addWidget(m_reprint, m_choice->grid()->rowCount(), 0, 1, 4);

    Printers::offerPrinters(*m_printer);

    auto* printerRow = new QFormLayout;
    printerRow->addRow(QStringLiteral("Printe&r:"), m_printer);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(m_perSheet);
    auto* startAtLabel = new QLabel(QStringLiteral("first sheet starts at &slot"), this);
    startAtLabel->setBuddy(m_startAt);
    sheetRow->addWidget(startAtLabel);
    sheetRow->addWidget(m_startAt);
    sheetRow->addStretch(1);
    // A row of several boxes gets no buddy from the form: the label names the first box itself, so
    // that its Alt+H reaches it.
    auto* perSheetLabel = new QLabel(QStringLiteral("Checks per s&heet:"), this);
    perSheetLabel->setBuddy(m_perSheet);
    printerRow->addRow(perSheetLabel, sheetRow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_preview);
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_choice);
    layout->addWidget(m_summary);
    layout->addWidget(new QLabel(QStringLiteral("Not printed:"), this));
    layout->addWidget(m_refused, 1);
    layout->addLayout(printerRow);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(ScreenFit::fitted(QSize(560, 480), screen()));

    const auto changed = [this] { refresh(); };
    connect(m_choice, &RecordChoiceBox::changed, this, changed);
    connect(m_reprint, &QCheckBox::toggled, this, changed);
    connect(m_perSheet, &QSpinBox::valueChanged, this, &PrintChecksWindow::perSheetChanged);
    connect(m_startAt, &QSpinBox::valueChanged, this, changed);
    connect(m_print, &QPushButton::clicked, this, &PrintChecksWindow::printChecks);
    connect(m_preview, &QPushButton::clicked, this, &PrintChecksWindow::previewChecks);
    connect(m_sending, &SendProgress::busyChanged, this, &PrintChecksWindow::setBusy);
    connect(m_sending, &SendProgress::pageSent, this, &PrintChecksWindow::pagePrinted);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // A large table is counted once the window is shown, so that it answers while the records are read.
    m_print->setEnabled(false);
    m_preview->setEnabled(false);
    m_count.countFirst(m_recordCount, this);
}

PrintChecksWindow::Choice PrintChecksWindow::currentChoice() const
{
    return m_choice->choice();
}

void PrintChecksWindow::choose(Choice choice)
{
    m_choice->choose(choice);
}

void PrintChecksWindow::setRange(int from, int to)
{
    m_choice->setRange(from, to);
}

void PrintChecksWindow::setFindText(const QString& text)
{
    m_choice->setFindText(text);
}

Result<CheckSource> PrintChecksWindow::chosenChecks()
{
    const Result<QList<RecordChoice::Record>> records = m_choice->chosenRecords(kMostFound);
    if (!records)
        return Result<CheckSource>::failure(records.error());
    // The records' numbers and keys only: each check is made when it is composed.
    const auto chosen = std::make_shared<const QList<RecordChoice::Record>>(records.value());
    CheckSource checks;
    checks.count = int(chosen->size());
    checks.check = [chosen](int index) {
        const RecordChoice::Record& record = chosen->at(index);
        return CheckToSend::stored(record.number, record.key);
    };
    return Result<CheckSource>::success(std::move(checks));
}

void PrintChecksWindow::refresh()
{
    // What is printed now is counted again once it is sent.
    if (isPrinting())
        return;
    // A change while the choice is counted stops that count, which begins again with the change.
    m_count.recount();
}

void PrintChecksWindow::countChoice()
{
    // A new choice starts with an empty progress bar.
    m_sending->show(0, 1);
    m_composed = {};
    m_readyNumbers.clear();
    m_printedBefore = 0;
    m_refused->clear();
    const auto unavailable = [this](const QString& why) {
        m_summary->setText(why);
        m_print->setEnabled(false);
        m_preview->setEnabled(false);
    };
    m_print->setEnabled(false);
    m_preview->setEnabled(false);
    if (!m_services.store)
        return unavailable(QStringLiteral("The client database is not open."));
    if (!m_openError.isEmpty())
        return unavailable(m_openError);
    ListingQuestions questions(this, m_reprint->isChecked());
    CheckSender sender(*m_services.store, questions, senderSettings());
    const Result<CheckSource> checks = chosenChecks();
    if (!checks)
        return unavailable(checks.error());
    // Many records are counted with the window answering: the summary says how far the count has got,
    // and a change of the choice or Close stops it.
    const auto counting = [this](int done, int total) { return m_count.proceed(done, total); };
    QList<int> readyNumbers;
    const Result<CheckSender::Composed> composed =
        sender.countReady(checks.value(), counting, [&readyNumbers](int number) { readyNumbers.append(number); });
    if (!composed)
        return unavailable(composed.error());
    m_composed = composed.value();
    m_readyNumbers = std::move(readyNumbers);
    // "Not yet printed" leaves the checks printed before out quietly; every other choice lists them.
    const bool notYetPrinted = currentChoice() == Choice::NotYetSent;
    int listed = 0;
    for (const CheckSender::LeftOut& left : m_composed.leftOut) {
        if (notYetPrinted && (left.concern == SendQuestions::Concern::PrintedBefore ||
                              left.concern == SendQuestions::Concern::Deposited)) {
            ++m_printedBefore;
            continue;
        }
        ++listed;
        const QString client = left.check.client();
        m_refused->addItem(
            QStringLiteral("# %1 %2: %3")
                .arg(left.check.number)
                .arg(client.isEmpty() ? QString() : QStringLiteral("(%1)").arg(client), left.reason));
    }
    const int ready = m_composed.readyCount;
    QString summary = QStringLiteral("%1 %2").arg(ready).arg(ready == 1 ? QStringLiteral("check")
                                                                        : QStringLiteral("checks"));
    if (m_perSheet->value() > 1) {
        const int sheets = SheetLayout{m_perSheet->value(), m_startAt->value()}.sheetCount(ready);
        summary += QStringLiteral(" on %1 %2")
                       .arg(sheets)
                       .arg(sheets == 1 ? QStringLiteral("sheet") : QStringLiteral("sheets"));
    }
    summary += QStringLiteral(", total %1").arg(Money::currencyText(m_composed.totalCents));
    if (listed > 0)
        summary += QStringLiteral("; %1 not printed (listed below)").arg(listed);
    if (m_printedBefore > 0)
        summary += QStringLiteral("; %1 printed before").arg(m_printedBefore);
    m_summary->setText(summary + QLatin1Char('.'));
    m_print->setEnabled(ready > 0 && m_printer->count() > 0);
    m_preview->setEnabled(ready > 0);
}

void PrintChecksWindow::perSheetChanged()
{
    // The first sheet may begin in any slot the sheet has; a later slot is kept while the sheet has it.
    const QSignalBlocker composedOnce(m_startAt);
    // Lowering the maximum also lowers a slot beyond it: going from three checks a sheet to two
    // turns slot 3 into slot 2. With the box's signal blocked, that change does not cause a
    // refresh of its own.
    m_startAt->setMaximum(m_perSheet->value());
    m_startAt->setEnabled(m_perSheet->value() > 1);
    refresh();
}

// Used by refresh() and send() alike, so the checks listed and the checks sent are composed with
// the same format file and sheet layout.
CheckSender::Settings PrintChecksWindow::senderSettings() const
{
    CheckSender::Settings settings{m_services.formatPath};
    settings.perSheet = m_perSheet->value();
    settings.startAt = m_startAt->value();
    return settings;
}

void PrintChecksWindow::setBusy(bool busy)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_choice, m_reprint, m_perSheet, m_printer, m_preview,
                                                           m_print, m_close})
        widget->setEnabled(!busy);
    m_startAt->setEnabled(!busy && m_perSheet->value() > 1);
}

void PrintChecksWindow::previewChecks()
{
    if (m_composed.readyCount == 0 || !m_services.store)
        return;
    // The pages are made for the preview only; the count of the choice keeps none.
    const Result<CheckSource> checks = chosenChecks();
    if (!checks) {
        MessagePort::inform(this, checks.error());
        return;
    }
    ListingQuestions questions(this, m_reprint->isChecked());
    const Result<CheckSender::Composed> composed =
        CheckSender(*m_services.store, questions, senderSettings()).compose(checks.value());
    if (!composed) {
        MessagePort::inform(this, composed.error());
        return;
    }
    QList<CheckPage> pages;
    pages.reserve(composed->ready.size());
    for (const CheckSender::Ready& ready : composed->ready)
        pages.append(ready.page);
    // The sheets as the printer chosen lays them, with the height of its stock's checks.
    SheetLayout layout{m_perSheet->value(), m_startAt->value()};
    if (!m_printer->currentText().isEmpty()) {
        const Result<PrintableArea> area =
            CheckPrintJob::printableArea(CheckPrintJob::Destination::printer(m_printer->currentText()));
        if (area)
            layout.checkHeightHundredths = area->checkHeightHundredths;
    }
    CheckPreviewDialog preview(CheckPreviewDialog::previewPrinter(), layout.sheets(pages), this);
    // The preview's Print sends the chosen checks through the same path as Print.
    preview.setPrintHandler([this](QPrinter& printer) {
        const std::unique_ptr<CheckOutput> output = CheckPrintJob::output(printer);
        return send(*output);
    });
    preview.exec();
}

void PrintChecksWindow::printChecks()
{
    if (isPrinting())
        return;
    if (m_composed.readyCount == 0) {
        MessagePort::inform(this, QStringLiteral("There are no checks to print."));
        return;
    }
    const QString printer = m_printer->currentText();
    if (printer.isEmpty()) {
        MessagePort::inform(this, Printers::noPrinterMessage());
        return;
    }
    const std::unique_ptr<CheckOutput> output =
        CheckPrintJob::output(CheckPrintJob::Destination::printer(printer));
    send(*output);
}

bool PrintChecksWindow::send(CheckOutput& output)
{
    if (isPrinting() || !m_services.store)
        return false;
    const Result<CheckSource> checks = chosenChecks();
    if (!checks) {
        MessagePort::inform(this, checks.error());
        return false;
    }
    m_sending->begin(std::max(1, m_composed.readyCount));
    CheckSender::Progress progress;
    progress.sending = [this](int done, int total) { return m_sending->pageDone(done, total); };
    // What another program printed since the list was made is left out now: the choice is composed
    // again under the printing lock.
    ListingQuestions questions(this, m_reprint->isChecked());
    CheckSender sender(*m_services.store, questions, senderSettings());
    const Result<CheckSender::Sent> sent = sender.send(checks.value(), output, progress);
    const bool cancelled = m_sending->end();
    // The choice is composed again (what was just printed is left out of "not yet printed"); the bar
    // shows the batch done until the next choice.
    refresh();
    if (sent && sent->count > 0)
        m_sending->show(sent->count, sent->count);
    if (cancelled) {
        MessagePort::inform(this, PrintFailure::cancelledMessage());
        return false;
    }
    if (!sent) {
        MessagePort::inform(this, sent.error());
        return false;
    }
    if (sent->gaveUp)
        return false;
    if (sent->count == 0) {
        MessagePort::inform(this, QStringLiteral("There are no checks to print."));
        return false;
    }
    MessagePort::inform(this, CheckSender::sentMessage(sent.value()));
    return true;
}

bool PrintChecksWindow::isPrinting() const
{
    return m_sending->isSending();
}

void PrintChecksWindow::cancelPrinting()
{
    m_sending->cancel();
}

void PrintChecksWindow::reject()
{
    // Escape or the close box while printing cancels the printing; the window stays. While the choice
    // is counted, the count stops and the window closes.
    if (m_sending->cancelInsteadOfClosing())
        return;
    m_count.close();
}

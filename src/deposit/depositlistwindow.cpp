/*
 * Lets the user tick checks and send their deposit list to a printer or into a PDF. refresh()
 * loads the checks that can be deposited into the model, and a change of ticks leads to
 * showSummary(), which sets the summary text and the buttons. Printing and saving differ only in
 * the output they make; both end in send(), which passes the ticked ids to a DepositSender while
 * m_sending follows the progress and takes a cancel. When the sender returns, the table is loaded
 * again whatever the outcome.
 */
#include "deposit/depositlistwindow.h"

#include "alignment/printers.h"
#include "common/messageport.h"
#include "common/money.h"
#include "common/screenfit.h"
#include "deposit/settledmarksfiller.h"
#include "print/checkoutput.h"
#include "print/checkprintjob.h"
#include "print/savefilechooser.h"
#include "print/sendprogress.h"
#include "register/registerentrymodel.h"
#include "store/clientstore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using Column = RegisterEntryModel::Column;
// The table shows its columns in this order.
const QList<Column> kColumns = {Column::PrintedOn, Column::CheckNumber,   Column::Client,
                                Column::Transit,   Column::MaskedAccount, Column::Amount};
// The index of Column::Client in kColumns; it has to follow when that order changes, or another
// column is stretched.
constexpr int kClientColumn = 2;

QString cancelledMessage()
{
    return QStringLiteral(
        "The deposit list was cancelled: nothing was sent, and no check is marked deposited.");
}
} // namespace

// The SendProgress is given the progress bar and the Cancel button, so those two members must be
// declared, and so created, before it. The widgets get this window as parent, which deletes them
// with it.
DepositListWindow::DepositListWindow(ClientStore& store, DepositSender::Settings settings, QWidget* parent)
    : QDialog(parent), m_store(store), m_settings(std::move(settings)),
      m_checks(new RegisterEntryModel(kColumns, this)), m_table(new QTableView(this)),
      m_summary(new QLabel(this)), m_selectAll(new QPushButton(QStringLiteral("Select &All"), this)),
      m_selectNone(new QPushButton(QStringLiteral("Select &None"), this)), m_printer(new QComboBox(this)),
      m_progress(new QProgressBar(this)), m_print(new QPushButton(QStringLiteral("&Print"), this)),
      m_savePdf(new QPushButton(QStringLiteral("Save as P&DF..."), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_close(new QPushButton(QStringLiteral("&Close"), this)),
      m_sending(new SendProgress(m_progress, m_cancel, this))
{
    setObjectName(QStringLiteral("DepositListWindow"));
    setWindowTitle(QStringLiteral("Deposit List"));
    m_table->setObjectName(QStringLiteral("DepositChecks"));
    m_table->setAccessibleName(QStringLiteral("Checks to deposit"));
    m_summary->setObjectName(QStringLiteral("DepositSummary"));
    m_selectAll->setObjectName(QStringLiteral("SelectAll"));
    m_selectNone->setObjectName(QStringLiteral("SelectNone"));
    m_printer->setObjectName(QStringLiteral("Printer"));
    m_printer->setAccessibleName(QStringLiteral("Printer"));
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_print->setObjectName(QStringLiteral("Print"));
    m_savePdf->setObjectName(QStringLiteral("SavePdf"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_close->setObjectName(QStringLiteral("Close"));

    m_checks->setTickable(true);
    m_checks->alignRight(Column::Amount);
    m_table->setModel(m_checks);
    // No editor opens on a cell. Check boxes do not depend on these triggers, because the view
    // passes clicks on them to the delegate.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(false);

    // The printer is chosen as Print Checks chooses it: the installed printers, the default one first.
    Printers::offerPrinters(*m_printer);
    auto* printerRow = new QFormLayout;
    printerRow->addRow(QStringLiteral("Printe&r:"), m_printer);

    auto* ticks = new QHBoxLayout;
    ticks->addWidget(m_selectAll);
    ticks->addWidget(m_selectNone);
    ticks->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_savePdf);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Checks printed, not void and not yet deposited:"), this));
    layout->addWidget(m_table, 1);
    layout->addLayout(ticks);
    layout->addWidget(m_summary);
    layout->addLayout(printerRow);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(ScreenFit::fitted(QSize(720, 480), screen()));

    connect(m_checks, &RegisterEntryModel::ticksChanged, this, &DepositListWindow::showSummary);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { setAllTicked(true); });
    connect(m_selectNone, &QPushButton::clicked, this, [this] { setAllTicked(false); });
    connect(m_print, &QPushButton::clicked, this, &DepositListWindow::printList);
    connect(m_savePdf, &QPushButton::clicked, this, &DepositListWindow::saveListAsPdf);
    connect(m_sending, &SendProgress::busyChanged, this, &DepositListWindow::setBusy);
    connect(m_sending, &SendProgress::pageSent, this, &DepositListWindow::pagePainted);
    // The Close button takes the same way out as Escape, through the reject() below.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The first load waits until the widgets, the model and the connections are in place, since it
    // ends in showSummary(), which uses them.
    refresh();
    // A register made before the settled marks gets them in the background; the lists are right meanwhile.
    m_settledMarks = std::make_unique<SettledMarksFiller>(m_store.location(), m_settings);
    m_settledMarks->start();
}

// Destroying the std::unique_ptr needs the full type of SettledMarksFiller, which is included
// here.
DepositListWindow::~DepositListWindow() = default;

void DepositListWindow::refresh()
{
    const Result<QList<PrintRegister::Entry>> checks = DepositSender(m_store, m_settings).depositable();
    // The error is kept because a failed read also leaves the table empty, which would otherwise
    // look like having nothing to deposit.
    m_readError = checks ? QString() : checks.error();
    m_checks->setEntries(checks ? checks.value() : QList<PrintRegister::Entry>());
    m_table->resizeColumnsToContents();
    // The client's name takes the room left.
    m_table->horizontalHeader()->setSectionResizeMode(kClientColumn, QHeaderView::Stretch);
    showSummary();
}

void DepositListWindow::setAllTicked(bool ticked)
{
    m_checks->setAllTicked(ticked);
}

const QList<PrintRegister::Entry>& DepositListWindow::checks() const
{
    return m_checks->entries();
}

QList<qint64> DepositListWindow::tickedIds() const
{
    return m_checks->tickedIds();
}

int DepositListWindow::tickedCount() const
{
    return m_checks->tickedCount();
}

qint64 DepositListWindow::tickedCents() const
{
    return m_checks->tickedCents();
}

void DepositListWindow::showSummary()
{
    const bool sending = isSending();
    const int ticked = m_checks->tickedCount();
    const int count = m_checks->rowCount();
    const bool sendable = ticked > 0 && !sending;
    // The error comes first: after a failed read the row count is 0 as well, and the second case
    // would hide the reason.
    if (!m_readError.isEmpty())
        m_summary->setText(m_readError);
    else if (count == 0)
        m_summary->setText(DepositSender::nothingToDepositMessage());
    else
        m_summary->setText(QStringLiteral("%1 of %2 checks ticked, total %3.")
                               .arg(ticked)
                               .arg(count)
                               .arg(Money::currencyText(m_checks->tickedCents())));
    // Only printing needs a printer, so a list can still be saved as PDF where none is installed.
    m_print->setEnabled(sendable && m_printer->count() > 0);
    m_savePdf->setEnabled(sendable);
    // With an empty table 0 < 0 is false, so this button is off there too.
    m_selectAll->setEnabled(!sending && ticked < count);
    m_selectNone->setEnabled(!sending && ticked > 0);
}

// The Cancel button is not touched here. The print, save and select buttons are left to
// showSummary(), which also looks at the ticks, so the end of a run does not turn on Print with
// nothing ticked.
void DepositListWindow::setBusy(bool busy)
{
    m_table->setEnabled(!busy);
    m_printer->setEnabled(!busy);
    m_close->setEnabled(!busy);
    showSummary();
}

void DepositListWindow::printList()
{
    const QString printer = m_printer->currentText();
    if (printer.isEmpty()) {
        MessagePort::inform(this, Printers::noPrinterMessage(DepositList::documentKind().what));
        return;
    }
    // The output belongs to this method and is only lent to send(), so it has to live until that
    // returns.
    const std::unique_ptr<CheckOutput> output =
        CheckPrintJob::output(CheckPrintJob::Destination::printer(printer), DepositList::documentKind());
    send(*output);
}

void DepositListWindow::saveListAsPdf()
{
    // The output starts without a path and gets it from the chooser set below.
    PdfCheckOutput output(QString(), {}, DepositList::documentKind());
    output.setPathChooser([this] {
        // If the next number cannot be read, only the suggested name suffers: "deposit-list.pdf"
        // instead of, say, "deposit-list-12.pdf". It is a suggestion, and no number is taken by it
        // here.
        const Result<int> number = PrintRegister(m_store).nextDepositNumber();
        const QString name = number ? QStringLiteral("deposit-list-%1.pdf").arg(number.value())
                                    : QStringLiteral("deposit-list.pdf");
        return SaveFileChooser::choose(this, QStringLiteral("Save Deposit List as PDF"), name,
                                       QStringLiteral("PDF documents (*.pdf)"));
    });
    send(output);
}

// True only when a list with at least one check was sent. A cancel, an error, a refusal or an
// empty result gives false.
bool DepositListWindow::send(CheckOutput& output)
{
    // The window still answers Cancel and Escape during a run, so a second call can arrive before
    // the first has returned; it is turned away.
    if (isSending())
        return false;
    // The ids are copied before the run, because refresh() replaces the model's entries
    // afterwards.
    const QList<qint64> ids = tickedIds();
    if (ids.isEmpty()) {
        MessagePort::inform(this, QStringLiteral("Tick the checks to deposit first."));
        return false;
    }
    // Every way on from here passes end() below; a return added in between would leave the window
    // busy.
    m_sending->begin(1);
    DepositSender::Hooks hooks;
    // Asks whether to go on without the checks left out. The question ends like "the other 3
    // checks, total $1,234.50?", and only Yes goes on.
    hooks.goOnWithout = [this](const QList<DepositSender::LeftOut>& leftOut, const DepositList& rest) {
        MessagePort::Message message;
        message.text = DepositSender::leftOutText(leftOut) +
                       QStringLiteral("\n\nSend the deposit list of the other %1?")
                           .arg(DepositList::countAndTotal(rest.count(), rest.totalCents()));
        message.icon = MessagePort::Icon::Exclamation;
        message.buttons = MessagePort::Buttons::YesNo;
        return MessagePort::instance().ask(this, message) == MessagePort::Answer::Yes;
    };
    hooks.progress = [this](int done, int total) { return m_sending->pageDone(done, total); };
    DepositSender sender(m_store, m_settings);
    const Result<DepositSender::Sent> sent = sender.send(ids, output, hooks);
    // This comes before refresh(), whose showSummary() asks isSending() when it decides which
    // buttons to turn on again.
    const bool cancelled = m_sending->end();
    // What was deposited leaves the list; what another program did meanwhile shows too.
    refresh();
    // Looked at before the result, so that a cancelled run gets this one message and not an error
    // as well.
    if (cancelled) {
        MessagePort::inform(this, cancelledMessage());
        return false;
    }
    if (!sent) {
        MessagePort::inform(this, sent.error());
        return false;
    }
    // Ends without a further message.
    if (sent->gaveUp)
        return false;
    // The run went through but no check remained on the list, so the user is told which were left
    // out and that nothing was sent.
    if (sent->list.count() == 0) {
        QString text = DepositSender::leftOutText(sent->leftOut);
        MessagePort::inform(this, text + QStringLiteral("\n\nNo deposit list was sent."));
        return false;
    }
    // Sets the bar to 1 of 1 before the message opens, so it stands full behind it.
    m_sending->show(1, 1);
    MessagePort::inform(this, DepositSender::sentMessage(sent->list, sent->placeText));
    return true;
}

bool DepositListWindow::isSending() const
{
    return m_sending->isSending();
}

void DepositListWindow::cancelSending()
{
    m_sending->cancel();
}

// The Close button is off during a run, but Escape and the close box still arrive here, as QDialog
// turns both into reject().
void DepositListWindow::reject()
{
    // Escape or the close box while sending cancels the list; the window stays.
    if (!m_sending->cancelInsteadOfClosing())
        QDialog::reject();
}

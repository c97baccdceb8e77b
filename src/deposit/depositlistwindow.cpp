#include "deposit/depositlistwindow.h"

#include "alignment/printers.h"
#include "common/clock.h"
#include "common/messageport.h"
#include "common/money.h"
#include "common/screenfit.h"
#include "print/checkoutput.h"
#include "print/checkprintjob.h"
#include "print/savefilechooser.h"
#include "print/sendprogress.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QStringList kHeader = {QStringLiteral("Printed"), QStringLiteral("Check #"), QStringLiteral("Client"),
                             QStringLiteral("Transit"), QStringLiteral("Account"), QStringLiteral("Amount")};
constexpr int kClientColumn = 2;
constexpr int kAmountColumn = 5;

QString cancelledMessage()
{
    return QStringLiteral(
        "The deposit list was cancelled: nothing was sent, and no check is marked deposited.");
}
} // namespace

DepositListWindow::DepositListWindow(ClientStore& store, DepositSender::Settings settings, QWidget* parent)
    : QDialog(parent), m_store(store), m_settings(std::move(settings)), m_table(new QTableWidget(this)),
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

    m_table->setColumnCount(int(kHeader.size()));
    m_table->setHorizontalHeaderLabels(kHeader);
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

    connect(m_table, &QTableWidget::itemChanged, this, &DepositListWindow::tickChanged);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { setAllTicked(true); });
    connect(m_selectNone, &QPushButton::clicked, this, [this] { setAllTicked(false); });
    connect(m_print, &QPushButton::clicked, this, &DepositListWindow::printList);
    connect(m_savePdf, &QPushButton::clicked, this, &DepositListWindow::saveListAsPdf);
    connect(m_sending, &SendProgress::busyChanged, this, &DepositListWindow::setBusy);
    connect(m_sending, &SendProgress::pageSent, this, &DepositListWindow::pagePainted);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

void DepositListWindow::refresh()
{
    const Result<QList<PrintRegister::Entry>> checks = DepositSender(m_store, m_settings).depositable();
    m_readError = checks ? QString() : checks.error();
    m_checks = checks ? checks.value() : QList<PrintRegister::Entry>();
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_checks.size()));
    for (int row = 0; row < m_checks.size(); ++row) {
        const PrintRegister::Entry& check = m_checks.at(row);
        const QStringList cells = {Clock::shortDate(check.printedAt.toLocalTime().date()),
                                   check.checknumber,
                                   check.client,
                                   check.transit,
                                   DepositList::maskedAccount(check.account),
                                   Money::shownAmount(check.amount)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (column == 0) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
            if (column == kAmountColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
    // The client's name takes the room left.
    m_table->horizontalHeader()->setSectionResizeMode(kClientColumn, QHeaderView::Stretch);
    m_ticked = QList<bool>(m_checks.size(), true);
    m_tickedCount = int(m_checks.size());
    m_tickedCents = 0;
    for (const PrintRegister::Entry& check : m_checks)
        m_tickedCents += DepositList::cents(check);
    showSummary();
}

void DepositListWindow::tickChanged(QTableWidgetItem* item)
{
    if (item->column() != 0 || item->row() >= m_ticked.size())
        return;
    const int row = item->row();
    const bool ticked = item->checkState() == Qt::Checked;
    if (m_ticked[row] == ticked)
        return;
    m_ticked[row] = ticked;
    const qint64 cents = DepositList::cents(m_checks.at(row));
    m_tickedCount += ticked ? 1 : -1;
    m_tickedCents += ticked ? cents : -cents;
    showSummary();
}

void DepositListWindow::setAllTicked(bool ticked)
{
    {
        const QSignalBlocker quiet(m_table);
        for (int row = 0; row < m_table->rowCount(); ++row)
            m_table->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_table->viewport()->update();
    m_ticked.fill(ticked);
    m_tickedCount = ticked ? int(m_checks.size()) : 0;
    m_tickedCents = 0;
    if (ticked) {
        for (const PrintRegister::Entry& check : m_checks)
            m_tickedCents += DepositList::cents(check);
    }
    showSummary();
}

QList<qint64> DepositListWindow::tickedIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_ticked.size(); ++row) {
        if (m_ticked.at(row))
            ids.append(m_checks.at(row).id);
    }
    return ids;
}

void DepositListWindow::showSummary()
{
    const bool sending = isSending();
    const bool sendable = m_tickedCount > 0 && !sending;
    if (!m_readError.isEmpty())
        m_summary->setText(m_readError);
    else if (m_checks.isEmpty())
        m_summary->setText(DepositSender::nothingToDepositMessage());
    else
        m_summary->setText(QStringLiteral("%1 of %2 checks ticked, total %3.")
                               .arg(m_tickedCount)
                               .arg(m_checks.size())
                               .arg(Money::currencyText(m_tickedCents)));
    m_print->setEnabled(sendable && m_printer->count() > 0);
    m_savePdf->setEnabled(sendable);
    m_selectAll->setEnabled(!sending && m_tickedCount < m_checks.size());
    m_selectNone->setEnabled(!sending && m_tickedCount > 0);
}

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
    const std::unique_ptr<CheckOutput> output =
        CheckPrintJob::output(CheckPrintJob::Destination::printer(printer), DepositList::documentKind());
    send(*output);
}

void DepositListWindow::saveListAsPdf()
{
    PdfCheckOutput output(QString(), {}, DepositList::documentKind());
    output.setPathChooser([this] {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        const Result<int> number = PrintRegister(m_store).nextDepositNumber();
        const QString name = number ? QStringLiteral("deposit-list-%1.pdf").arg(number.value())
                                    : QStringLiteral("deposit-list.pdf");
        return SaveFileChooser::choose(this, QStringLiteral("Save Deposit List as PDF"),
                                       QDir(folder).filePath(name), QStringLiteral("PDF documents (*.pdf)"));
    });
    send(output);
}

bool DepositListWindow::send(CheckOutput& output)
{
    if (isSending())
        return false;
    const QList<qint64> ids = tickedIds();
    if (ids.isEmpty()) {
        MessagePort::inform(this, QStringLiteral("Tick the checks to deposit first."));
        return false;
    }
    m_sending->begin(1);
    DepositSender::Hooks hooks;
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
    const bool cancelled = m_sending->end();
    // What was deposited leaves the list; what another program did meanwhile shows too.
    refresh();
    if (cancelled) {
        MessagePort::inform(this, cancelledMessage());
        return false;
    }
    if (!sent) {
        MessagePort::inform(this, sent.error());
        return false;
    }
    if (sent->gaveUp)
        return false;
    if (sent->list.count() == 0) {
        QString text = DepositSender::leftOutText(sent->leftOut);
        MessagePort::inform(this, text + QStringLiteral("\n\nNo deposit list was sent."));
        return false;
    }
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

void DepositListWindow::reject()
{
    // Escape or the close box while sending cancels the list; the window stays.
    if (!m_sending->cancelInsteadOfClosing())
        QDialog::reject();
}

/*
 * Lists print register entries through a set of filters and makes the chosen check void. A filter
 * change runs refresh(), which gets the matching entry numbers from m_register and hands them to
 * the table model, which reads the entries from the same register as the view needs them. Choosing
 * a row updates the void button, whose click runs voidChosenCheck(): it asks for a reason, takes
 * the printing lock, writes the change and refreshes the list.
 */
#include "register/printregisterwindow.h"

#include "common/clock.h"
#include "common/screenfit.h"
#include "register/registerentrymodel.h"
#include "register/voidcheckdialog.h"
#include "store/printinglock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using Column = RegisterEntryModel::Column;
// The order from left to right. Entry matters beyond its text: it is the column where the model
// still shows a number when a row's entry cannot be read.
const QList<Column> kColumns = {Column::Entry,  Column::PrintedAt, Column::Client,  Column::CheckNumber,
                                Column::Amount, Column::State,     Column::Transit, Column::Account,
                                Column::Payee,  Column::SentTo};
} // namespace

PrintRegisterWindow::PrintRegisterWindow(ClientStore& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_register(store), m_shown(new RegisterEntryModel(kColumns, this)),
      m_client(new QLineEdit(this)), m_checknumber(new QLineEdit(this)),
      m_useFrom(new QCheckBox(QStringLiteral("&From"), this)), m_from(new QDateEdit(this)),
      m_useTo(new QCheckBox(QStringLiteral("&To"), this)), m_to(new QDateEdit(this)),
      m_table(new QTableView(this)), m_status(new QLabel(this)),
      m_void(new QPushButton(QStringLiteral("&Void Check..."), this))
{
    setObjectName(QStringLiteral("PrintRegisterWindow"));
    setWindowTitle(QStringLiteral("Print Register"));
    m_client->setObjectName(QStringLiteral("RegisterClient"));
    m_client->setAccessibleName(QStringLiteral("Client"));
    m_checknumber->setObjectName(QStringLiteral("RegisterCheckNumber"));
    m_checknumber->setAccessibleName(QStringLiteral("Check number"));
    m_useFrom->setObjectName(QStringLiteral("RegisterUseFrom"));
    m_useTo->setObjectName(QStringLiteral("RegisterUseTo"));
    m_from->setObjectName(QStringLiteral("RegisterFrom"));
    m_to->setObjectName(QStringLiteral("RegisterTo"));
    m_from->setAccessibleName(QStringLiteral("Printed from"));
    m_to->setAccessibleName(QStringLiteral("Printed to"));
    m_table->setObjectName(QStringLiteral("RegisterTable"));
    m_status->setObjectName(QStringLiteral("RegisterStatus"));
    m_void->setObjectName(QStringLiteral("RegisterVoid"));
    m_void->setEnabled(false);
    // Both dates start at today and disabled, to match their unticked boxes; the toggled
    // connections below enable them.
    for (QDateEdit* date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDate(Clock::today());
        date->setDisplayFormat(Clock::shortDateFormat());
        date->setEnabled(false);
    }

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("&Client:"), this), 0, 0);
    filters->addWidget(m_client, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Check &#:"), this), 0, 2);
    filters->addWidget(m_checknumber, 0, 3);
    filters->addWidget(m_useFrom, 1, 0);
    filters->addWidget(m_from, 1, 1);
    filters->addWidget(m_useTo, 1, 2);
    filters->addWidget(m_to, 1, 3);
    // A label's shortcut letter moves the focus to its buddy. The labels are fetched back from
    // their grid cells, so moving one in the grid means changing its position here too.
    qobject_cast<QLabel*>(filters->itemAtPosition(0, 0)->widget())->setBuddy(m_client);
    qobject_cast<QLabel*>(filters->itemAtPosition(0, 2)->widget())->setBuddy(m_checknumber);

    // Void checks are listed greyed.
    m_shown->setVoidForeground(palette().color(QPalette::Disabled, QPalette::Text));
    // Must come before selectionModel() is connected below, because setModel() gives the view a
    // new selection model.
    m_table->setModel(m_shown);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setResizeContentsPrecision(RegisterEntryModel::kPageRows);

    // At most one row is selected, so chosenEntry() can take the first.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->addButton(m_void, QDialogButtonBox::ActionRole);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_void, &QPushButton::clicked, this, &PrintRegisterWindow::voidChosenCheck);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PrintRegisterWindow::updateVoidButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addWidget(close);
    // As wide as the register's columns need, where the screen has the room.
    resize(ScreenFit::fitted(QSize(860, 420), screen()));

    // Connected after the starting dates are set, so that setting them does not run refresh(); the
    // call at the end fills the table once.
    connect(m_client, &QLineEdit::textChanged, this, &PrintRegisterWindow::refresh);
    connect(m_checknumber, &QLineEdit::textChanged, this, &PrintRegisterWindow::refresh);
    connect(m_useFrom, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_useTo, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    connect(m_useFrom, &QCheckBox::toggled, this, &PrintRegisterWindow::refresh);
    connect(m_useTo, &QCheckBox::toggled, this, &PrintRegisterWindow::refresh);
    connect(m_from, &QDateEdit::dateChanged, this, &PrintRegisterWindow::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &PrintRegisterWindow::refresh);
    refresh();
}

void PrintRegisterWindow::refresh()
{
    PrintRegister::Filter filter;
    filter.client = m_client->text();
    filter.checknumber = m_checknumber->text();
    // A date counts while its box is ticked; otherwise that end of the filter keeps its default,
    // whatever the disabled date box shows.
    if (m_useFrom->isChecked())
        filter.from = m_from->date();
    if (m_useTo->isChecked())
        filter.to = m_to->date();
    // Only the numbers of the entries chosen are read here; the table reads the rows it shows.
    const Result<QList<qint64>> ids = m_register.entryIds(filter);
    // Taken before setEntryIds(), whose model reset clears the selection and replaces the rows
    // that the selected row number refers to.
    const std::optional<PrintRegister::Entry> chosen = chosenEntry();
    // A failed read empties the table, so rows of an earlier filter do not stand beside the error
    // message.
    m_shown->setEntryIds(m_register, ids ? ids.value() : QList<qint64>());
    // The model reset clears the selection without sending selectionChanged, so the button has to
    // be updated by hand.
    updateVoidButton();
    if (!ids) {
        m_status->setText(QStringLiteral("The print register cannot be read: %1").arg(ids.error()));
        return;
    }
    // The check chosen before stays chosen.
    if (const int row = chosen ? m_shown->rowOf(chosen->id) : -1; row >= 0)
        m_table->selectRow(row);
    // Fitted to the rows around those shown, never to every row of a long register.
    m_table->resizeColumnsToContents();
    const int count = int(ids.value().size());
    m_status->setText(count == 1 ? QStringLiteral("1 check.") : QStringLiteral("%1 checks.").arg(count));
}

std::optional<PrintRegister::Entry> PrintRegisterWindow::chosenEntry() const
{
    // selectedRows() lists rows selected across all their columns, which the SelectRows behaviour
    // set in the constructor provides.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return m_shown->entryAt(rows.constFirst().row());
}

void PrintRegisterWindow::updateVoidButton()
{
    // With nothing chosen, or a check in another state such as Void or Deposited, the button is
    // disabled.
    const std::optional<PrintRegister::Entry> chosen = chosenEntry();
    // A superseded print is still a check on paper: it may be made void.
    m_void->setEnabled(chosen && (chosen->state() == PrintRegister::Entry::State::Printed ||
                                  chosen->state() == PrintRegister::Entry::State::Superseded ||
                                  chosen->state() == PrintRegister::Entry::State::Sent));
}

void PrintRegisterWindow::voidChosenCheck()
{
    // A copy, so the id and the name stay usable after refresh() has reset the model.
    const std::optional<PrintRegister::Entry> chosen = chosenEntry();
    if (!chosen)
        return;
    VoidCheckDialog question(*chosen, this);
    if (question.exec() != QDialog::Accepted)
        return;
    // Held while the state changes, so that no deposit list of another program is being sent with it.
    const Result<std::shared_ptr<void>> lock = PrintingLock::take(m_store, kLockWaitMs);
    // Without the lock nothing is written: its error becomes the Status, so both ways of failing
    // reach the same warning.
    Status made = lock ? m_register.voidEntry(chosen->id, question.reason()) : failed(lock.error());
    // Comes before the messages because it writes the count into the status label, which would
    // replace the text set below. It runs after a failure too, so the list is read anew either
    // way.
    refresh();
    if (!made) {
        QMessageBox::warning(this, windowTitle(), made.error());
        return;
    }
    m_status->setText(QStringLiteral("%1 is void now.").arg(PrintRegister::entryName(*chosen)));
}

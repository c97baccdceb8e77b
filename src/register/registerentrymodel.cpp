/*
 * Feeds a table view with print register entries in one of two modes, told apart by whether
 * m_source is set. setEntries() holds whole entries with a tick for each; setEntryIds() holds
 * numbers, and entryOf() reads their pages through the source and keeps the latest used. Each of
 * the two clears the other's data inside a model reset, so the row count, the entries and the tick
 * column agree on the mode. data() gets its entry from entryOf() and its words from text() and
 * shownState().
 */
#include "register/registerentrymodel.h"

#include "common/clock.h"
#include "common/money.h"

#include <QLocale>

RegisterEntryModel::RegisterEntryModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RegisterEntryModel::setTickable(bool tickable)
{
    m_tickable = tickable;
}

void RegisterEntryModel::alignRight(Column column)
{
    m_alignedRight.append(column);
}

void RegisterEntryModel::setVoidForeground(const QBrush& brush)
{
    m_voidForeground = brush;
}

void RegisterEntryModel::setEntries(const QList<PrintRegister::Entry>& entries, bool ticked)
{
    beginResetModel();
    m_source = nullptr;
    m_ids.clear();
    m_pages.clear();
    m_pagesUsed.clear();
    m_entries = entries;
    // One tick for each row, in step with m_entries. ticksChanged() is not emitted here, so a
    // caller that shows the count or total has to read it again itself.
    m_ticked = QList<bool>(entries.size(), ticked);
    endResetModel();
}

// The source is kept as a pointer and read later, so it must live as long as the model shows these
// rows.
void RegisterEntryModel::setEntryIds(PrintRegister& source, QList<qint64> ids)
{
    beginResetModel();
    m_entries.clear();
    m_ticked.clear();
    m_source = &source;
    m_ids = std::move(ids);
    // Pages are keyed by row position, so those of the old list would give wrong entries for the
    // new one, or old states after a change in the register.
    m_pages.clear();
    m_pagesUsed.clear();
    endResetModel();
}

// The pointer leads into m_entries or a held page; use or copy it before the next call, which may
// drop that page.
const PrintRegister::Entry* RegisterEntryModel::entryOf(int row) const
{
    if (!readsOnDemand())
        return &m_entries.at(row);
    // Row 250 is on page 2, made of the numbers at positions 200 to 299, at offset 50. The last
    // page may be shorter.
    const int page = row / kPageRows;
    auto held = m_pages.find(page);
    if (held == m_pages.end()) {
        const QList<qint64> ids = m_ids.mid(qsizetype(page) * kPageRows, kPageRows);
        const Result<QHash<qint64, PrintRegister::Entry>> read = m_source->entriesById(ids);
        // Nothing is kept after a failed read, so the next request for the row tries again.
        if (!read)
            return nullptr;
        QList<PrintRegister::Entry> rows;
        rows.reserve(ids.size());
        for (const qint64 id : ids) {
            // A number absent from the result gets an empty entry carrying that number, which
            // keeps each row at its offset in the page.
            PrintRegister::Entry entry = read->value(id);
            entry.id = id;
            rows.append(std::move(entry));
        }
        // The front of m_pagesUsed is the page unused for longest. It goes before the insert,
        // since removing it afterwards could invalidate the iterator in held.
        if (m_pagesUsed.size() >= kPagesKept)
            m_pages.remove(m_pagesUsed.takeFirst());
        held = m_pages.insert(page, std::move(rows));
    } else {
        m_pagesUsed.removeOne(page);
    }
    // Puts the page last and lists each held page once: with 0, 1, 2 in the list, asking for 0
    // gives 1, 2, 0, and page 1 is the next to be dropped.
    m_pagesUsed.append(page);
    return &held->at(row % kPageRows);
}

PrintRegister::Entry RegisterEntryModel::entryAt(int row) const
{
    if (const PrintRegister::Entry* entry = entryOf(row))
        return *entry;
    PrintRegister::Entry unread;
    unread.id = m_ids.at(row);
    return unread;
}

int RegisterEntryModel::rowOf(qint64 id) const
{
    if (readsOnDemand())
        return int(m_ids.indexOf(id));
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id == id)
            return row;
    }
    return -1;
}

void RegisterEntryModel::setTicked(int row, bool ticked)
{
    if (m_ticked.at(row) == ticked)
        return;
    m_ticked[row] = ticked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    emit ticksChanged();
}

void RegisterEntryModel::setAllTicked(bool ticked)
{
    m_ticked.fill(ticked);
    // With no rows the last index would be row -1, which is no valid corner for dataChanged;
    // ticksChanged() is still sent.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    emit ticksChanged();
}

QList<qint64> RegisterEntryModel::tickedIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_ticked.at(row))
            ids.append(m_entries.at(row).id);
    }
    return ids;
}

int RegisterEntryModel::tickedCount() const
{
    return int(m_ticked.count(true));
}

qint64 RegisterEntryModel::tickedCents() const
{
    qint64 cents = 0;
    for (int row = 0; row < m_entries.size(); ++row) {
        // Summed in whole cents, so nothing is rounded: 34999 and 100 give 35099.
        if (m_ticked.at(row))
            cents += Money::centsFromStored(m_entries.at(row).amount).value_or(0);
    }
    return cents;
}

QString RegisterEntryModel::shownState(const PrintRegister::Entry& entry)
{
    switch (entry.state()) {
    case PrintRegister::Entry::State::Void:
        return entry.voidReason.isEmpty() ? QStringLiteral("Void")
                                          : QStringLiteral("Void: %1").arg(entry.voidReason);
    case PrintRegister::Entry::State::Deposited:
        return QStringLiteral("Deposited, list %1 of %2")
            .arg(entry.depositNumber)
            .arg(Clock::shortDate(entry.depositedAt.toLocalTime().date()));
    case PrintRegister::Entry::State::Superseded:
        return QStringLiteral("Superseded by entry %1").arg(entry.supersededBy);
    case PrintRegister::Entry::State::Sent:
    case PrintRegister::Entry::State::NotPrinted: {
        // "Sent, job 123", "Not printed: aborted by the printer"
        QString text = entry.stateText();
        text[0] = text[0].toUpper();
        return text;
    }
    // Leaves the switch for the return below. As there is no default label, a compiler can warn
    // when a new state is not handled.
    case PrintRegister::Entry::State::Printed:
        break;
    }
    return QStringLiteral("Printed");
}

QString RegisterEntryModel::text(const PrintRegister::Entry& entry, Column column) const
{
    switch (column) {
    case Column::Entry:
        return QString::number(entry.id);
    case Column::PrintedAt: {
        // Converted before the day is taken, since the day can differ: 02:00 UTC is 21:00 of the
        // day before at UTC-5.
        const QDateTime local = entry.printedAt.toLocalTime();
        return Clock::shortDate(local.date()) + QLatin1Char(' ') +
               QLocale().toString(local.time(), QLocale::ShortFormat);
    }
    case Column::PrintedOn:
        return Clock::shortDate(entry.printedAt.toLocalTime().date());
    case Column::Client:
        return entry.client;
    case Column::CheckNumber:
        return entry.checknumber;
    case Column::Amount:
        return Money::shownAmount(entry.amount);
    case Column::State:
        return shownState(entry);
    case Column::Transit:
        return entry.transit;
    case Column::Account:
        return entry.account;
    case Column::MaskedAccount:
        return PrintRegister::maskedAccount(entry.account);
    case Column::Payee:
        return entry.payee;
    case Column::SentTo:
        return entry.destination;
    }
    return {};
}

int RegisterEntryModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(readsOnDemand() ? m_ids.size() : m_entries.size());
}

int RegisterEntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RegisterEntryModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Column column = m_columns.at(index.column());
    // Answered without the entry, and roles not used here are turned away next, so that a view's
    // many queries do not read register pages needlessly.
    if (role == Qt::TextAlignmentRole && m_alignedRight.contains(column))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::CheckStateRole && role != Qt::ForegroundRole)
        return {};
    const PrintRegister::Entry* read = entryOf(index.row());
    // A null entry comes from the on-demand mode alone, so m_ids has the row. Its number is shown
    // under Entry and the other columns stay blank.
    if (!read)
        return role == Qt::DisplayRole && column == Column::Entry ? QString::number(m_ids.at(index.row()))
                                                                  : QVariant();
    const PrintRegister::Entry& entry = *read;
    switch (role) {
    case Qt::DisplayRole:
        return text(entry, column);
    case Qt::CheckStateRole:
        if (isTickColumn(index))
            return int(m_ticked.at(index.row()) ? Qt::Checked : Qt::Unchecked);
        break;
    case Qt::ForegroundRole:
        if (m_voidForeground.style() != Qt::NoBrush && entry.state() == PrintRegister::Entry::State::Void)
            return m_voidForeground;
        break;
    }
    return {};
}

QVariant RegisterEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (m_columns.at(section)) {
    case Column::Entry:
        return QStringLiteral("Entry");
    case Column::PrintedAt:
    case Column::PrintedOn:
        return QStringLiteral("Printed");
    case Column::Client:
        return QStringLiteral("Client");
    case Column::CheckNumber:
        return QStringLiteral("Check #");
    case Column::Amount:
        return QStringLiteral("Amount");
    case Column::State:
        return QStringLiteral("State");
    case Column::Transit:
        return QStringLiteral("Transit");
    case Column::Account:
    case Column::MaskedAccount:
        return QStringLiteral("Account");
    case Column::Payee:
        return QStringLiteral("Payee");
    case Column::SentTo:
        return QStringLiteral("Sent to");
    }
    return {};
}

Qt::ItemFlags RegisterEntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The checkable flag lets the view offer the tick and send the user's change to setData().
    return isTickColumn(index) ? flags | Qt::ItemIsUserCheckable : flags;
}

bool RegisterEntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !isTickColumn(index) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Only Checked sets the tick; a partly checked value clears it. The index check above keeps
    // the row within m_ticked.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

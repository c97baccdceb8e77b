#pragma once

#include "register/printregister.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QList>

// Entries of the print register as a table for a window's view: one row an entry, in the order given,
// in the columns the window chooses. The entries are either held whole (setEntries) or, for a register
// of any length, known by their numbers alone and read from the register a page of rows at a time as
// the view asks for them (setEntryIds). Where the window ticks rows (the deposit list's checks), the first
// column holds a tick and the model keeps the count and total of the ticked rows. Void rows can be shown
// in a colour of their own (the window's greyed text).
class RegisterEntryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The entry's columns, each with its header and text.
    enum class Column
    {
        Entry,         // "Entry": its number
        PrintedAt,     // "Printed": the local day and time
        PrintedOn,     // "Printed": the local day
        Client,        // "Client"
        CheckNumber,   // "Check #"
        Amount,        // "Amount": "$349.99"
        State,         // "State": shownState()
        Transit,       // "Transit"
        Account,       // "Account"
        MaskedAccount, // "Account": PrintRegister::maskedAccount()
        Payee,         // "Payee"
        SentTo         // "Sent to": the printer or the PDF file
    };

    explicit RegisterEntryModel(QList<Column> columns, QObject* parent = nullptr);

    // The first column holds a tick the user can set and take away.
    void setTickable(bool tickable);
    // The column's texts stand at its right edge.
    void alignRight(Column column);
    // The colour of the texts of void rows; none by default.
    void setVoidForeground(const QBrush& brush);

    // Shows these entries, all of them ticked or none.
    void setEntries(const QList<PrintRegister::Entry>& entries, bool ticked = true);
    const QList<PrintRegister::Entry>& entries() const { return m_entries; }

    // Shows the entries of these numbers in this order, read from `source` only as rows are asked for:
    // a page of kPageRows at a time, the last kPagesKept pages kept. Rows cannot be ticked then.
    void setEntryIds(PrintRegister& source, QList<qint64> ids);
    static constexpr int kPageRows = 100;
    static constexpr int kPagesKept = 20;
    // The entry of the row, whichever way the entries are held; only its number where it could not
    // be read (the register no longer holds it, or cannot be read).
    PrintRegister::Entry entryAt(int row) const;
    // The row of the entry of that number; -1 when none shows it.
    int rowOf(qint64 id) const;

    bool isTicked(int row) const { return m_ticked.at(row); }
    void setTicked(int row, bool ticked);
    void setAllTicked(bool ticked);
    // The register numbers of the ticked rows, in the order of the rows.
    QList<qint64> tickedIds() const;
    int tickedCount() const;
    // The total of the ticked rows' amounts; an amount that is no stored number counts nothing.
    qint64 tickedCents() const;

    // "Printed", "Void: torn in the printer" or "Deposited, list 3 of 12/16/2026"
    static QString shownState(const PrintRegister::Entry& entry);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A tick was set or taken away, by the user or by setTicked and setAllTicked.
    void ticksChanged();

private:
    QString text(const PrintRegister::Entry& entry, Column column) const;
    bool isTickColumn(const QModelIndex& index) const
    {
        return m_tickable && !readsOnDemand() && index.column() == 0;
    }

    QList<Column> m_columns;
    QList<Column> m_alignedRight;
    bool m_tickable = false;
    QBrush m_voidForeground;
    // The entry of the row held or read, or nothing when it could not be read.
    const PrintRegister::Entry* entryOf(int row) const;
    bool readsOnDemand() const { return m_source != nullptr; }

    QList<PrintRegister::Entry> m_entries;
    QList<bool> m_ticked;

    PrintRegister* m_source = nullptr;
    QList<qint64> m_ids;
    // The pages read, by page number, and the order they were last asked for (the latest last).
    mutable QHash<int, QList<PrintRegister::Entry>> m_pages;
    mutable QList<int> m_pagesUsed;
};

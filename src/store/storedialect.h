#pragma once

#include "store/storelocation.h"

#include <QString>
#include <QStringList>

// Every piece of SQL that differs between the engines the client store runs on (SQLite for check.mdb,
// PostgreSQL for a shared server) lives here; the store itself speaks only through these. A table or
// index that another part of the program keeps in the same database gets its engine's forms here too.
class StoreDialect
{
public:
    explicit StoreDialect(StoreLocation::Engine engine) : m_engine(engine) {}

    StoreLocation::Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == StoreLocation::Engine::PostgreSql; }

    // The Qt SQL driver and the Debian package that brings it.
    QString driverName() const;
    QString driverPackage() const;

    // The column that orders the table in the order its rows were added and addresses one row.
    QString keyColumn() const;
    // Makes the table with the given text columns and the key, when it is not there yet.
    QString createTable(const QString& table, const QStringList& textColumns) const;
    // Lists the table's columns: each row the column's name and its declared type; no rows when there is
    // no such table.
    QString tableColumns(const QString& table) const;
    // Would a column of this declared type store some texts differently from how they were written
    // (a number-like text kept as a number)?
    bool typeAltersText(const QString& declaredType) const;

    // Is the named table there? One bound value: the table's name.
    QString tableExists() const;
    // The definition of a column that numbers a table's rows in the order they were added.
    QString rowNumberColumn(const QString& name) const;
    // Is the named index there? One bound value: the index's name.
    QString indexExists() const;
    QString createIndex(const QString& name, const QString& table, const QString& expression) const;
    // A first address line in its comparison form (spaces trimmed, letters in lower case).
    QString firstLineForm() const;

    // Run first in the transaction that makes the table or its index: programs that start on an empty
    // database at the same moment make them one after the other. Empty where the write lock does it.
    QString schemaLock() const;
    // Run first in a transaction that changes a printed check's state (void, deposited): two programs
    // changing states at once do it one after the other, so that each sees the other's change. Empty
    // where the write lock does it.
    QString checkStateLock() const;
    // Starts a transaction that writes; SQLite's takes the write lock at once.
    QString beginWrite() const;
    // A write inside an open write, which can be taken back alone: begun, made part of the write
    // around it, and taken back.
    static QString savepoint(const QString& name);
    static QString releaseSavepoint(const QString& name);
    static QString rollbackToSavepoint(const QString& name);
    // Inserts one row and, on a server, hands back its key as the query's only value. The key is above
    // every key the table ever gave: SQLite would give the key after the highest one present, which
    // after a removal of the last row is the removed row's key, so the row's key is given explicitly,
    // above the highest key present and the highest one removed (lastKeyTable). A server's identity
    // column never gives a key twice.
    QString insertRow(const QString& table, const QStringList& columns) const;
    // The one-row table beside a table that keeps the highest key removed from it (or present when the
    // table was made), and the trigger that keeps it in the same write as every removal, whoever
    // removes: its statements, made where missing; none on a server. lastKeyPresent counts the
    // table and the trigger that are there (two when the mark is whole).
    static QString lastKeyTable(const QString& table);
    QStringList lastKeyDefinitions(const QString& table) const;
    QString lastKeyPresent(const QString& table) const;
    bool insertReturnsKey() const { return isServer(); }
    // Added to a SELECT of one row inside a write transaction: no other writer changes the row before
    // this transaction ends (SQLite's write lock already guarantees that).
    QString lockRowSuffix() const;

    // The find over its full-text index. On a server: how many clients match, counted to one more than
    // the most that are ranked (bound: the query, that most plus one), then the matching clients, best
    // first or in table order (bound: the query, once more for the rank, and the limit). On SQLite the
    // clients whose name holds every word (byName), then the matching clients (inTableOrder), both in
    // table order (bound: the query and the limit); each reads no more of its index than the page.
    struct FindIndexParts
    {
        QString table;     // the clients' table, named c in the statements
        QString index;     // SQLite: the FTS5 table over every column the find looks in
        QString nameIndex; // SQLite: the FTS5 table over the name alone
        QString vector;    // a server: the text-search vector of a row of c
        QString selected;  // the columns given back for each client
    };
    struct FindStatements
    {
        QString count;
        QString ranked;
        QString inTableOrder;
        QString byName;
    };
    FindStatements findStatements(const FindIndexParts& parts) const;

private:
    StoreLocation::Engine m_engine;
};

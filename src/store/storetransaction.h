#pragma once

#include "common/result.h"

#include <functional>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class ClientStore;
class QSqlError;
class StoreConnection;

// One write to the client database: begun in the constructor, taking the write lock with the store's
// wait for another program's (or the wait given), and rolled back when it goes without commit(). The
// statements of the write are made with query() and run inside it. A write that could not begin leaves
// began() failed with the reason; nothing runs inside it then.
//
// A write begun while another is open on the same store is a savepoint inside it: its commit makes it
// part of the write around it, which alone makes it last; its rollback takes back only what it wrote.
// Many records stored one by one (a mailbox's orders) thus go into the file in one transaction, each
// saved or refused on its own.
class StoreTransaction
{
public:
    explicit StoreTransaction(ClientStore& store);
    StoreTransaction(ClientStore& store, int waitMs);
    // For the store itself while it opens, before its statements are prepared.
    explicit StoreTransaction(StoreConnection& connection);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    const Status& began() const { return m_began; }
    bool isOpen() const { return m_open; }
    // Whether this write is a savepoint inside another.
    bool isNested() const { return !m_savepoint.isEmpty(); }

    // A statement to prepare and run inside this write.
    QSqlQuery query() const;
    // Runs the statements one after the other; the first that fails gives the database's reason.
    Status run(const QStringList& statements);
    // Makes the write last; a failure is the database's reason, and the write is then rolled back.
    Status commit();
    // Runs the statements, then commits.
    Status commit(const QStringList& statements);
    // Takes everything back now; nothing when it has ended already.
    void rollback();
    // A failed query's message, a lock reported as such.
    QString describe(const QSqlError& error) const;

private:
    Status begin(const std::function<Status()>& beginOutermost);
    void end();

    StoreConnection& m_connection;
    // Set by begin(), which initialises m_began: declared before it.
    QString m_savepoint; // the savepoint's name, for a write inside another
    bool m_open = false;
    Status m_began;
};

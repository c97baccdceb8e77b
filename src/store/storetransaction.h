#pragma once

#include "common/result.h"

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
    StoreConnection& m_connection;
    Status m_began;
    bool m_open = false;
};

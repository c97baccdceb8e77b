/*
 * Ties the lifetime of a database write to a C++ object, with real transactions outermost and
 * savepoints within. The connection holds the count of open writes, which every object on it
 * shares: begin() raises it and end() lowers it, once for each write that began. Because
 * savepoints stack, an inner write has to end before the one around it. A failed run() leaves the
 * write open, so the caller may still commit or roll back, and the destructor rolls back whatever
 * is left.
 */
#include "store/storetransaction.h"

#include "store/clientstore.h"
#include "store/storeconnection.h"
#include "store/storedialect.h"

#include <QSqlError>

StoreTransaction::StoreTransaction(ClientStore& store)
    : m_connection(*store.m_connection), m_began(begin([&store] { return store.beginWrite(); }))
{
}

StoreTransaction::StoreTransaction(ClientStore& store, int waitMs)
    : m_connection(*store.m_connection), m_began(begin([&store, waitMs] { return store.beginWrite(waitMs); }))
{
}

StoreTransaction::StoreTransaction(StoreConnection& connection)
    : m_connection(connection), m_began(begin([&connection] { return connection.beginWrite(); }))
{
}

// The outermost write takes the write lock; a write inside it is a savepoint named after its depth.
Status StoreTransaction::begin(const std::function<Status()>& beginOutermost)
{
    const int depth = m_connection.openWrites();
    if (depth > 0) {
        // With one write open the depth is 1 and the savepoint is write_2; one inside that is
        // write_3. Two writes that follow each other at the same depth reuse a name, the first
        // being released by then.
        m_savepoint = QStringLiteral("write_%1").arg(depth + 1);
        QSqlQuery query(m_connection.database());
        if (!query.exec(StoreDialect::savepoint(m_savepoint)))
            return failed(m_connection.failure(query));
    } else if (const Status began = beginOutermost(); !began) {
        return began;
    }
    // Reached only after the database accepted the start, so a failed begin leaves the count
    // unchanged and the destructor has nothing to undo.
    m_connection.setOpenWrites(depth + 1);
    m_open = true;
    return succeeded();
}

void StoreTransaction::end()
{
    m_open = false;
    m_connection.setOpenWrites(m_connection.openWrites() - 1);
}

StoreTransaction::~StoreTransaction()
{
    rollback();
}

QSqlQuery StoreTransaction::query() const
{
    return QSqlQuery(m_connection.database());
}

Status StoreTransaction::run(const QStringList& statements)
{
    // A closed write has two causes: it never began, and the original reason is given again, or it
    // was committed or rolled back earlier.
    if (!m_open)
        return failed(m_began.ok() ? QStringLiteral("The write has ended already.") : m_began.error());
    QSqlQuery query(m_connection.database());
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            const QString reason = m_connection.failure(query.lastError());
            query.finish();
            return failed(reason);
        }
    }
    return succeeded();
}

Status StoreTransaction::commit()
{
    if (!m_open)
        return failed(m_began.ok() ? QStringLiteral("The write has ended already.") : m_began.error());
    if (isNested()) {
        QSqlQuery release(m_connection.database());
        if (!release.exec(StoreDialect::releaseSavepoint(m_savepoint))) {
            const QString reason = m_connection.failure(release);
            rollback();
            return failed(reason);
        }
        end();
        return succeeded();
    }
    QSqlDatabase& db = m_connection.database();
    if (!db.commit()) {
        // Read before rollback(), which uses the same connection and may replace its last error.
        const QString reason = m_connection.failure(db.lastError());
        rollback();
        return failed(reason);
    }
    end();
    return succeeded();
}

Status StoreTransaction::commit(const QStringList& statements)
{
    // Returns with the write still open; nothing is undone until rollback() or the destructor.
    if (const Status ran = run(statements); !ran)
        return ran;
    return commit();
}

void StoreTransaction::rollback()
{
    if (!m_open)
        return;
    // Closing first makes a second call, such as the destructor's, return at once. The savepoint
    // name stays set, so isNested() still picks the right branch below.
    end();
    if (isNested()) {
        // Back to where the savepoint began, and the savepoint itself gone: the write around it goes on.
        QSqlQuery query(m_connection.database());
        query.exec(StoreDialect::rollbackToSavepoint(m_savepoint));
        // Rolling back to a savepoint leaves it defined, so it must also be released.
        query.exec(StoreDialect::releaseSavepoint(m_savepoint));
        return;
    }
    m_connection.database().rollback();
}

QString StoreTransaction::describe(const QSqlError& error) const
{
    return m_connection.failure(error);
}

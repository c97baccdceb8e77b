#include "store/storetransaction.h"

#include "store/clientstore.h"
#include "store/storeconnection.h"

#include <QSqlError>

StoreTransaction::StoreTransaction(ClientStore& store)
    : m_connection(*store.m_connection), m_began(store.beginWrite())
{
    m_open = m_began.ok();
}

StoreTransaction::StoreTransaction(ClientStore& store, int waitMs)
    : m_connection(*store.m_connection), m_began(store.beginWrite(waitMs))
{
    m_open = m_began.ok();
}

StoreTransaction::StoreTransaction(StoreConnection& connection)
    : m_connection(connection), m_began(connection.beginWrite())
{
    m_open = m_began.ok();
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
    QSqlDatabase& db = m_connection.database();
    if (!db.commit()) {
        const QString reason = m_connection.failure(db.lastError());
        rollback();
        return failed(reason);
    }
    m_open = false;
    return succeeded();
}

Status StoreTransaction::commit(const QStringList& statements)
{
    if (const Status ran = run(statements); !ran)
        return ran;
    return commit();
}

void StoreTransaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.database().rollback();
}

QString StoreTransaction::describe(const QSqlError& error) const
{
    return m_connection.failure(error);
}

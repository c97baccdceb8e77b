#include "store/printinglock.h"

#include "store/clientstore.h"
#include "store/storeconnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {
using Taken = Result<std::shared_ptr<void>>;

// A server's advisory lock on printing, let go when this goes.
struct ServerPrintingLock
{
    ServerPrintingLock(QSqlDatabase database, QString key) : db(std::move(database)), key(std::move(key)) {}
    ~ServerPrintingLock()
    {
        QSqlQuery release(db);
        release.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(key));
    }
    QSqlDatabase db;
    QString key;
};

Taken takeServerLock(ClientStore& store, const QSqlDatabase& db, int waitMs)
{
    // One key for every workstation's printing from this database (advisory locks are the database's
    // own), held by this program's session.
    const QString key = QStringLiteral("hashtext('checkwright printing')");
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(key)) || !query.next())
            return Taken::failure(store.describe(query.lastError()));
        if (query.value(0).toBool())
            break;
        if (deadline.hasExpired()) {
            return Taken::failure(QStringLiteral("Another workstation is printing checks from %1 right now. "
                                                 "Print again when it has finished.")
                                      .arg(store.where()));
        }
        QThread::msleep(20);
    }
    return Taken::success(std::make_shared<ServerPrintingLock>(db, key));
}
} // namespace

QString PrintingLock::lockFilePath(const QString& databasePath)
{
    // The file itself, whatever link or relative spelling led to it.
    const QFileInfo given(databasePath);
    const QString canonical = given.canonicalFilePath();
    const QFileInfo database(canonical.isEmpty() ? given.absoluteFilePath() : canonical);
    return database.absoluteDir().filePath(database.fileName() + QStringLiteral("-printing.lock"));
}

Result<std::shared_ptr<void>> PrintingLock::take(ClientStore& store, int waitMs)
{
    if (store.dialect().isServer())
        return takeServerLock(store, store.m_connection->database(), waitMs);
    auto lock = std::make_shared<QLockFile>(lockFilePath(store.path()));
    if (lock->tryLock(waitMs))
        return Taken::success(lock);
    if (lock->error() != QLockFile::LockFailedError)
        return Taken::success(std::make_shared<QLockFile>(QString()));
    return Taken::failure(QStringLiteral("Another program is printing checks from %1 right now. Print again "
                                         "when it has finished.")
                              .arg(QDir::toNativeSeparators(QFileInfo(store.path()).absoluteFilePath())));
}

/*
 * Ties the sending of checks to the print register: it turns check texts into register entries,
 * looks up earlier prints and supplies the lock that keeps two programs from printing at once. A
 * check is known by its transit, account and check number in both the lookup and the identity
 * text. The caller takes the lock first, then asks, sends and records, and drops it last.
 */
#include "print/printrecorder.h"

#include "common/money.h"
#include "records/clientstore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

PrintRegister::Entry PrintRecorder::entryFor(const CheckTexts& texts, const QString& destination)
{
    PrintRegister::Entry entry;
    // The first address line serves as the client's name, here and in the reprint question.
    entry.client = texts.address[0];
    entry.checknumber = texts.checknumber;
    entry.amount = Money::storedAmount(texts.amount);
    entry.transit = texts.transit;
    entry.account = texts.account;
    entry.payee = texts.payee;
    entry.destination = destination;
    return entry;
}

Result<std::optional<PrintRegister::Entry>> PrintRecorder::earlierPrint(const CheckTexts& texts)
{
    return m_register.lastPrintOf(texts.transit, texts.account, texts.checknumber);
}

QString PrintRecorder::reprintQuestion(const PrintRegister::Entry& earlier, const CheckTexts& texts)
{
    return PrintRegister::reprintQuestion(earlier, texts.checknumber, texts.address[0], texts.amount);
}

QString PrintRecorder::checkIdentity(const CheckTexts& texts)
{
    return PrintRegister::identity(texts.transit, texts.account, texts.checknumber);
}

Status PrintRecorder::record(const QList<CheckTexts>& sent, const QString& destination)
{
    QList<PrintRegister::Entry> entries;
    entries.reserve(sent.size());
    for (const CheckTexts& texts : sent)
        entries.append(entryFor(texts, destination));
    return m_register.record(entries);
}

namespace {
// A server's advisory lock on printing, let go when this goes.
struct ServerPrintingLock
{
    // The handle is a copy that shares the store's connection. PostgreSQL ties an advisory lock to
    // its session, so the unlock has to run on the connection that took it.
    ServerPrintingLock(QSqlDatabase database, QString key) : db(std::move(database)), key(std::move(key)) {}
    ~ServerPrintingLock()
    {
        QSqlQuery release(db);
        release.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(key));
    }
    QSqlDatabase db;
    QString key;
};
} // namespace

// Returns a token whose destruction frees the lock; shared_ptr<void> still runs the real type's
// destructor. A null result means no lock, and `reason` may itself be null when the caller wants
// no text.
std::shared_ptr<void> PrintRecorder::lockPrinting(ClientStore& store, int waitMs, QString* reason)
{
    if (store.dialect().isServer()) {
        // One key for every workstation's printing from this database, held by this program's session.
        const QString key = QStringLiteral("hashtext('checkwright printing')");
        QSqlDatabase db = store.database();
        QDeadlineTimer deadline(waitMs);
        for (;;) {
            QSqlQuery query(db);
            // pg_try_advisory_lock answers at once instead of blocking, so the waiting is done by
            // this loop. A session that already holds the key gets it again, and each grant needs
            // its own unlock.
            if (!query.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(key)) || !query.next()) {
                if (reason)
                    *reason = store.describe(query.lastError());
                return nullptr;
            }
            if (query.value(0).toBool())
                break;
            // Tested after the attempt, so a wait of 0 still tries once.
            if (deadline.hasExpired()) {
                if (reason) {
                    *reason =
                        QStringLiteral("Another workstation is printing checks from %1 right now. Print "
                                       "again when it has finished.")
                            .arg(store.where());
                }
                return nullptr;
            }
            QThread::msleep(20);
        }
        return std::make_shared<ServerPrintingLock>(db, key);
    }
    const QFileInfo database(store.path());
    // The lock file's name is the database's file name plus a suffix, in the same folder, so
    // programs using the same database file meet at the same lock.
    auto lock = std::make_shared<QLockFile>(
        database.absoluteDir().filePath(database.fileName() + QStringLiteral("-printing.lock")));
    if (lock->tryLock(waitMs))
        return lock;
    // Only LockFailedError means another holder. With other errors, such as a folder that cannot
    // be written, the caller gets a non-null token that locks nothing, so printing goes on.
    if (lock->error() != QLockFile::LockFailedError)
        return std::make_shared<QLockFile>(QString());
    if (reason) {
        *reason = QStringLiteral("Another program is printing checks from %1 right now. Print again when it "
                                 "has finished.")
                      .arg(QDir::toNativeSeparators(database.absoluteFilePath()));
    }
    return nullptr;
}

#include "print/printrecorder.h"

#include "common/money.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

PrintRegister::Entry PrintRecorder::entryFor(const CheckTexts& texts, const QString& destination)
{
    PrintRegister::Entry entry;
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

std::shared_ptr<QLockFile> PrintRecorder::lockPrinting(const QString& databasePath, int waitMs,
                                                       QString* reason)
{
    const QFileInfo database(databasePath);
    auto lock = std::make_shared<QLockFile>(
        database.absoluteDir().filePath(database.fileName() + QStringLiteral("-printing.lock")));
    if (lock->tryLock(waitMs))
        return lock;
    if (lock->error() != QLockFile::LockFailedError)
        return std::make_shared<QLockFile>(QString());
    if (reason) {
        *reason = QStringLiteral("Another program is printing checks from %1 right now. Print again when it "
                                 "has finished.")
                      .arg(QDir::toNativeSeparators(database.absoluteFilePath()));
    }
    return nullptr;
}

/*
 * Keeps the ACH details of each debit in two tables beside the print register, and gives them back
 * by register entry id. A file is written in two steps: nextModifier picks the first file ID
 * modifier the day has free, and record stores the file and its debits under it, inside the
 * caller's transaction. Reading works before any file was written: tablesExist is asked first, and
 * missing tables count as no files and no debits. csvColumns builds on debits to add the ACH
 * columns to the print register's export.
 */
#include "ach/achregister.h"

#include "ach/nachafile.h"
#include "store/clientstore.h"
#include "store/storetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kFileTable = QStringLiteral("achfile");
const QString kDebitTable = QStringLiteral("achentry");
} // namespace

// Asking for achentry alone is enough: record creates achfile before it, in the same run of
// statements, so where achentry exists achfile does too.
Result<bool> AchRegister::tablesExist()
{
    return m_store.hasTable(kDebitTable);
}

// This only looks and reserves nothing. Two callers asking at the same time would get the same
// character, so a caller that goes on to record must hold other writers off in between.
Result<QChar> AchRegister::nextModifier(const QDate& day)
{
    using R = Result<QChar>;
    const Result<bool> present = tablesExist();
    if (!present)
        return R::failure(present.error());
    // Gathers the day's modifiers in one string. If it ends up as "AB", the loop below answers C;
    // with no tables it stays empty and the answer is A. A gap is filled first: "AC" gives B.
    QString used;
    if (present.value()) {
        QSqlQuery query = m_store.query();
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT modifier FROM %1 WHERE filedate = ?").arg(kFileTable));
        query.bindValue(0, day.toString(Qt::ISODate));
        if (!query.exec())
            return R::failure(m_store.describe(query.lastError()));
        while (query.next())
            used += query.value(0).toString();
        query.finish();
    }
    for (const QChar modifier : NachaFile::modifiers()) {
        if (!used.contains(modifier))
            return R::success(modifier);
    }
    return R::failure(QStringLiteral("%1 ACH files were written on %2 already, as many as one day's file ID "
                                     "modifiers (A to Z, 0 to 9) tell apart.")
                          .arg(NachaFile::modifiers().size())
                          .arg(day.toString(Qt::ISODate)));
}

// Nothing is committed here. After a failure some rows may already be inserted in the open
// transaction, so the caller must give that transaction up and not commit it.
Status AchRegister::record(StoreTransaction& write, const QDate& day, QChar modifier,
                           const QString& destination, const QList<Debit>& debits)
{
    // The unique pair of day and modifier refuses a second file under the same ID, and the unique
    // entryid refuses a second debit for one register entry. Either one shows up as a failed
    // insert below.
    QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (filedate TEXT NOT NULL, modifier TEXT NOT NULL, "
                       "destination TEXT, UNIQUE (filedate, modifier))")
            .arg(kFileTable),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (entryid BIGINT NOT NULL UNIQUE, trace TEXT NOT NULL, "
                       "sec TEXT, effective TEXT, filedate TEXT, modifier TEXT)")
            .arg(kDebitTable),
    };
    // Where the database's dialect has a schema lock, it must be the first statement, so that it
    // is held before the tables are looked for and created.
    if (const QString lock = m_store.dialect().schemaLock(); !lock.isEmpty())
        statements.prepend(lock);
    if (const Status made = write.run(statements); !made)
        return made;
    const QString fileDate = day.toString(Qt::ISODate);
    QSqlQuery file = write.query();
    file.prepare(
        QStringLiteral("INSERT INTO %1 (filedate, modifier, destination) VALUES (?, ?, ?)").arg(kFileTable));
    file.bindValue(0, fileDate);
    file.bindValue(1, QString(modifier));
    file.bindValue(2, destination);
    if (!file.exec())
        return failed(write.describe(file.lastError()));
    file.finish();
    QSqlQuery insert = write.query();
    insert.prepare(
        QStringLiteral(
            "INSERT INTO %1 (entryid, trace, sec, effective, filedate, modifier) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(kDebitTable));
    // One prepared statement serves all debits, so every value is bound again for each row.
    for (const Debit& debit : debits) {
        insert.bindValue(0, debit.entryId);
        insert.bindValue(1, debit.traceNumber);
        insert.bindValue(2, debit.sec);
        insert.bindValue(3, debit.effective.toString(Qt::ISODate));
        // The file's day and modifier come from the parameters, not from the debit's own fileDate
        // and modifier, so each debit row matches the achfile row inserted above.
        insert.bindValue(4, fileDate);
        insert.bindValue(5, QString(modifier));
        if (!insert.exec())
            return failed(write.describe(insert.lastError()));
    }
    insert.finish();
    return succeeded();
}

Result<QHash<qint64, AchRegister::Debit>> AchRegister::debits()
{
    using R = Result<QHash<qint64, Debit>>;
    const Result<bool> present = tablesExist();
    if (!present)
        return R::failure(present.error());
    QHash<qint64, Debit> kept;
    if (!present.value())
        return R::success(kept);
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT entryid, trace, sec, effective, filedate, modifier FROM %1")
                        .arg(kDebitTable)))
        return R::failure(m_store.describe(query.lastError()));
    while (query.next()) {
        Debit debit;
        debit.entryId = query.value(0).toLongLong();
        debit.traceNumber = query.value(1).toString();
        debit.sec = query.value(2).toString();
        debit.effective = QDate::fromString(query.value(3).toString(), Qt::ISODate);
        debit.fileDate = QDate::fromString(query.value(4).toString(), Qt::ISODate);
        const QString modifier = query.value(5).toString();
        // An empty text has no first character to take, so it becomes a null QChar.
        debit.modifier = modifier.isEmpty() ? QChar() : modifier[0];
        kept.insert(debit.entryId, debit);
    }
    // next() returns false at the end of the rows and also when reading breaks off. Only the error
    // tells the two apart, and a partial list must not pass for all the debits.
    if (query.lastError().isValid())
        return R::failure(m_store.describe(query.lastError()));
    return R::success(kept);
}

Result<PrintRegister::CsvColumns> AchRegister::csvColumns()
{
    using R = Result<PrintRegister::CsvColumns>;
    Result<QHash<qint64, Debit>> kept = debits();
    if (!kept)
        return R::failure(kept.error());
    PrintRegister::CsvColumns columns;
    // Without debits the columns keep no header and no function, so the export looks as it does
    // without ACH.
    if (kept->isEmpty())
        return R::success(columns);
    columns.header = {QStringLiteral("achsec"), QStringLiteral("achtrace"), QStringLiteral("acheffective"),
                      QStringLiteral("achfileid")};
    // The function takes the hash over and owns it, so it can be called after this method has
    // returned. It must give four fields in the header's order for every entry, empty ones for a
    // check, or the CSV rows would shift. The last field reads like "2024-03-05 A".
    columns.fields = [debits = std::move(kept.value())](const PrintRegister::Entry& entry) -> QStringList {
        const auto found = debits.constFind(entry.id);
        if (found == debits.cend())
            return {QString(), QString(), QString(), QString()};
        return {found->sec, found->traceNumber, found->effective.toString(Qt::ISODate),
                found->fileDate.toString(Qt::ISODate) + u' ' + found->modifier};
    };
    return R::success(columns);
}

#include "register/printregister.h"

#include "common/money.h"
#include "records/banknumbers.h"
#include "common/csvwriter.h"
#include "records/wordstarts.h"
#include "store/clientstore.h"

#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kTable = QStringLiteral("printregister");
const QString kIndex = QStringLiteral("printregister_check");
const QString kColumns =
    QStringLiteral("printedat, client, checknumber, amount, transit, account, payee, destination");

// Times are kept in UTC in ISO 8601 ("2026-12-16T09:41:07.250Z"), which sorts as text in time order.
QString storedTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

PrintRegister::Entry entryFrom(const QSqlQuery& query)
{
    PrintRegister::Entry entry;
    entry.printedAt = QDateTime::fromString(query.value(0).toString(), Qt::ISODateWithMs).toLocalTime();
    entry.client = query.value(1).toString();
    entry.checknumber = query.value(2).toString();
    entry.amount = query.value(3).toString();
    entry.transit = query.value(4).toString();
    entry.account = query.value(5).toString();
    entry.payee = query.value(6).toString();
    entry.destination = query.value(7).toString();
    return entry;
}

QString startOf(const QDate& day)
{
    return storedTime(day.startOfDay());
}
} // namespace

Result<bool> PrintRegister::exists()
{
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(m_store.dialect().tableExists());
    query.bindValue(0, kTable);
    if (!query.exec())
        return Result<bool>::failure(m_store.describe(query.lastError()));
    const bool found = query.next();
    query.finish();
    return Result<bool>::success(found);
}

Status PrintRegister::prepare()
{
    const Result<bool> present = exists();
    if (!present)
        return failed(present.error());
    if (present.value())
        return succeeded();
    const auto cannotMake = [this](const QString& reason) {
        return failed(
            QStringLiteral("The print register cannot be made in %1: %2").arg(m_store.where(), reason));
    };
    if (const Status began = m_store.beginWriting(); !began)
        return cannotMake(began.error());
    QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, printedat TEXT NOT NULL, "
                       "client TEXT, checknumber TEXT, amount TEXT, transit TEXT, account TEXT, payee TEXT, "
                       "destination TEXT)")
            .arg(kTable, m_store.dialect().rowNumberColumn(QStringLiteral("id"))),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (transit, account, checknumber)")
            .arg(kIndex, kTable),
    };
    // Workstations starting their first print at the same moment make the table one after the other.
    if (const QString lock = m_store.dialect().schemaLock(); !lock.isEmpty())
        statements.prepend(lock);
    if (const Status made = m_store.commitStatements(statements); !made)
        return cannotMake(made.error());
    return succeeded();
}

std::optional<QString> PrintRegister::insert(const QList<Entry>& entries)
{
    QSqlQuery query(m_store.database());
    query.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(kTable, kColumns));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const Entry& entry : entries) {
        query.bindValue(0, storedTime(entry.printedAt.isValid() ? entry.printedAt : now));
        query.bindValue(1, entry.client.trimmed());
        query.bindValue(2, entry.checknumber.trimmed());
        query.bindValue(3, entry.amount.trimmed());
        query.bindValue(4, entry.transit.trimmed());
        query.bindValue(5, entry.account.trimmed());
        query.bindValue(6, entry.payee.trimmed());
        query.bindValue(7, entry.destination);
        if (!query.exec()) {
            const QString reason = m_store.describe(query.lastError());
            query.finish();
            return reason;
        }
    }
    query.finish();
    return std::nullopt;
}

Status PrintRegister::record(const QList<Entry>& entries)
{
    return write(entries, true);
}

Status PrintRegister::canRecord(const QList<Entry>& entries)
{
    return write(entries, false);
}

Status PrintRegister::write(const QList<Entry>& entries, bool keep)
{
    if (entries.isEmpty())
        return succeeded();
    if (const Status prepared = prepare(); !prepared)
        return prepared;
    const auto cannotRecord = [this](const QString& reason) {
        return failed(
            QStringLiteral("The print register in %1 cannot be written: %2").arg(m_store.where(), reason));
    };
    if (const Status began = m_store.beginWriting(); !began)
        return cannotRecord(began.error());
    QSqlDatabase db = m_store.database();
    if (const std::optional<QString> refused = insert(entries)) {
        db.rollback();
        return cannotRecord(*refused);
    }
    if (!keep) {
        db.rollback();
        return succeeded();
    }
    if (!db.commit()) {
        const QString reason = m_store.describe(db.lastError());
        db.rollback();
        return cannotRecord(reason);
    }
    return succeeded();
}

Result<QHash<QString, PrintRegister::Entry>> PrintRegister::latestPrints()
{
    using Latest = Result<QHash<QString, Entry>>;
    const Result<bool> present = exists();
    if (!present)
        return Latest::failure(present.error());
    QHash<QString, Entry> latest;
    if (!present.value())
        return Latest::success(latest);
    // Oldest first, so that a later printing of the same check replaces an earlier one.
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY printedat, id").arg(kColumns, kTable)))
        return Latest::failure(m_store.describe(query.lastError()));
    while (query.next()) {
        Entry entry = entryFrom(query);
        const QString key = identity(entry.transit, entry.account, entry.checknumber);
        if (!key.isEmpty())
            latest.insert(key, std::move(entry));
    }
    if (query.lastError().isValid())
        return Latest::failure(m_store.describe(query.lastError()));
    return Latest::success(std::move(latest));
}

Result<QList<PrintRegister::Entry>> PrintRegister::entries(const Filter& filter, bool oldestFirst)
{
    using Listed = Result<QList<Entry>>;
    const Result<bool> present = exists();
    if (!present)
        return Listed::failure(present.error());
    if (!present.value())
        return Listed::success({});
    QStringList conditions;
    QVariantList values;
    if (filter.from.isValid()) {
        conditions.append(QStringLiteral("printedat >= ?"));
        values.append(startOf(filter.from));
    }
    if (filter.to.isValid()) {
        conditions.append(QStringLiteral("printedat < ?"));
        values.append(startOf(filter.to.addDays(1)));
    }
    if (filter.since.isValid()) {
        conditions.append(QStringLiteral("printedat >= ?"));
        values.append(storedTime(filter.since));
    }
    const QString where = conditions.isEmpty()
                              ? QString()
                              : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QString order =
        oldestFirst ? QStringLiteral("printedat, id") : QStringLiteral("printedat DESC, id DESC");
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4").arg(kColumns, kTable, where, order));
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return Listed::failure(m_store.describe(query.lastError()));
    // Client and check number match as the find matches them, word starts with case and accents aside.
    QList<Entry> listed;
    while (query.next()) {
        Entry entry = entryFrom(query);
        if (WordStarts::matches(filter.client, entry.client) &&
            WordStarts::matches(filter.checknumber, entry.checknumber))
            listed.append(std::move(entry));
    }
    if (query.lastError().isValid())
        return Listed::failure(m_store.describe(query.lastError()));
    return Listed::success(std::move(listed));
}

QString PrintRegister::identity(const QString& transit, const QString& account, const QString& checknumber)
{
    const auto printed = [](const QString& value) { return BankNumbers::micrCharacters(value).remove(u' '); };
    const QString parts[] = {printed(transit), printed(account), printed(checknumber)};
    for (const QString& part : parts) {
        if (part.isEmpty())
            return QString();
    }
    return parts[0] + u'\n' + parts[1] + u'\n' + parts[2];
}

QStringList PrintRegister::csvHeader()
{
    return {QStringLiteral("printed"), QStringLiteral("client"),     QStringLiteral("checknumber"),
            QStringLiteral("amount"),  QStringLiteral("transit"),    QStringLiteral("account"),
            QStringLiteral("payee"),   QStringLiteral("destination")};
}

Status PrintRegister::writeCsv(QIODevice& out, const QDateTime& since, bool raw)
{
    Filter filter;
    filter.since = since;
    const Result<QList<Entry>> listed = entries(filter, true);
    if (!listed)
        return failed(
            QStringLiteral("Cannot read the print register of %1: %2").arg(m_store.where(), listed.error()));
    CsvWriter csv(out, raw ? CsvWriter::Cells::Raw : CsvWriter::Cells::Guarded);
    if (!csv.writeRow(csvHeader()))
        return failed(QStringLiteral("Cannot write the register: %1").arg(out.errorString()));
    for (const Entry& entry : listed.value()) {
        const QStringList fields = {
            entry.printedAt.toOffsetFromUtc(entry.printedAt.offsetFromUtc()).toString(Qt::ISODate),
            entry.client,
            entry.checknumber,
            entry.amount,
            entry.transit,
            entry.account,
            entry.payee,
            entry.destination};
        if (!csv.writeRow(fields))
            return failed(QStringLiteral("Cannot write the register: %1").arg(out.errorString()));
    }
    return succeeded();
}

/*
 * Builds the SQL for reading, adding, changing and removing a client record, and keeps the
 * prepared statements so that later calls reuse them. Most getters go through prepared(), which
 * fills a slot at its first use; the caller then binds the values and runs the query. The read by
 * key on an SQLite file and the first-line search on a server bypass Qt's queries and talk to
 * sqlite3 or libpq. Statements handed out belong to this object and are dead after drop(), which
 * has to run while the connection is still open.
 */
#include "store/recordstatements.h"

#include "store/storeconnection.h"

#include <algorithm>
#include <QSqlError>
#include <QVariant>
#include <sqlite3.h>

const QString RecordStatements::kTable = QStringLiteral("checkinformation");

RecordStatements::RecordStatements(StoreConnection& connection) : m_connection(connection)
{
    const QString key = m_connection.dialect().keyColumn();
    // Builds texts only; nothing is prepared here. The placeholders are filled by one arg() call,
    // so a % inside an inserted name would not be taken for a placeholder.
    m_selectByKey = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(selectColumns(), kTable, key);
    m_removeByKey = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, key);
    m_selectByFirstLine = QStringLiteral("SELECT address1 FROM %1 WHERE %2 = ?")
                              .arg(kTable, m_connection.dialect().firstLineForm());
    m_insertRow = m_connection.dialect().insertRow(kTable, ClientRecord::columnNames());
}

QString RecordStatements::selectColumns()
{
    // The order matters: readRow() and readByKey() use the field's number as the column's index in
    // the row.
    return ClientRecord::columnNames().join(QStringLiteral(", "));
}

// A column's value as the text Qt's driver gives for it: a number in Qt's own form, a blob as UTF-8.
QString RecordStatements::sqliteText(sqlite3_stmt* statement, int column)
{
    // The type is asked first, because the text calls below may convert the value and the type is
    // then no longer defined.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column)).toString();
    case SQLITE_BLOB:
        return QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    default: {
        // Most texts are plain ASCII: those are taken as SQLite holds them, the same characters without
        // its conversion to UTF-16 (an allocation and a copy of each text at every read).
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // Asked after sqlite3_column_text, so it is the length in UTF-8 bytes. An empty text
        // passes the ASCII test and becomes an empty string, while NULL above becomes a null one.
        const int size = sqlite3_column_bytes(statement, column);
        if (std::all_of(bytes, bytes + size, [](char byte) { return (byte & 0x80) == 0; }))
            return QString::fromLatin1(bytes, size);
        // The size comes in bytes and is halved: an é fails the ASCII test with its two UTF-8
        // bytes, then has 2 bytes in UTF-16, so 1 character. Both calls convert to UTF-16, so it
        // does not matter which argument is evaluated first.
        return QString(static_cast<const QChar*>(sqlite3_column_text16(statement, column)),
                       sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
    }
    }
}

void RecordStatements::drop()
{
    // Finalizing a null pointer does nothing, and the pointer is cleared afterwards, so drop() may
    // run again, as it does in the destructor.
    sqlite3_finalize(m_sqliteRead);
    m_sqliteRead = nullptr;
    m_readQuery.reset();
    m_lockQuery.reset();
    m_removeQuery.reset();
    m_insertQuery.reset();
    m_guardedRemoveQuery.reset();
    m_firstLinesQuery.reset();
    m_serverFirstLines.reset();
    m_updateQueries.clear();
    m_keptQueries.clear();
    // The map holds bare pointers, so clearing it would not release the statements.
    for (const auto& [text, statement] : m_keptSqlite)
        sqlite3_finalize(statement);
    m_keptSqlite.clear();
}

Status RecordStatements::prepare()
{
    // Statements of an earlier session must not survive into this one: prepared() would return the
    // old query without looking at the connection.
    drop();
    if (const Result<QSqlQuery*> read = this->read(); !read)
        return failed(read.error());
    return succeeded();
}

Result<QSqlQuery*> RecordStatements::prepared(std::optional<QSqlQuery>& kept, const QString& statement)
{
    // A filled slot is returned without comparing the text, so a slot must be given the same
    // statement at every call.
    if (kept)
        return Result<QSqlQuery*>::success(&*kept);
    kept.emplace(m_connection.database());
    kept->setForwardOnly(true);
    if (!kept->prepare(statement)) {
        // The reason is read from the query, so it is fetched before the slot is emptied. The
        // empty slot makes the next call try again instead of returning a query that was never
        // prepared.
        const QString reason = m_connection.failure(*kept);
        kept.reset();
        return Result<QSqlQuery*>::failure(reason);
    }
    return Result<QSqlQuery*>::success(&*kept);
}

Result<QSqlQuery*> RecordStatements::kept(const QString& statement)
{
    // A new text gets an empty slot here. Map entries do not move when others are added, so
    // pointers given out earlier stay valid until drop().
    return prepared(m_keptQueries[statement], statement);
}

Result<sqlite3_stmt*> RecordStatements::keptSqlite(const QString& statement)
{
    if (const auto found = m_keptSqlite.find(statement); found != m_keptSqlite.end())
        return Result<sqlite3_stmt*>::success(found->second);
    if (!m_connection.sqliteHandle())
        return Result<sqlite3_stmt*>::failure(QStringLiteral("the store is no SQLite file"));
    // Only a success is stored, so a failed statement is prepared again at the next call. The map
    // owns the statement: callers reset it but must not finalize it.
    const Result<sqlite3_stmt*> made = m_connection.sqlitePrepare(statement);
    if (made)
        m_keptSqlite.emplace(statement, made.value());
    return made;
}

Result<bool> RecordStatements::anyFirstLineInForm(const QString& form,
                                                  const std::function<bool(const QString&)>& matches)
{
    using Found = Result<bool>;
    // The SQL comparison narrows the rows to those with the same form; `matches` then decides on
    // the address line as stored, and the search ends at the first hit. `matches` must not call
    // this method again, since both would share one statement.
    if (m_connection.dialect().isServer()) {
        if (!m_serverFirstLines) {
            Result<std::unique_ptr<ServerStatement>> made =
                ServerStatement::prepare(m_connection, m_selectByFirstLine);
            if (!made)
                return Found::failure(made.error());
            m_serverFirstLines = std::move(made.value());
        }
        const Result<ServerStatement::Rows> rows = m_serverFirstLines->run({form});
        if (!rows)
            return Found::failure(rows.error());
        for (int row = 0; row < rows->count(); ++row) {
            if (matches(rows->text(row, 0)))
                return Found::success(true);
        }
        return Found::success(false);
    }
    const Result<QSqlQuery*> kept = prepared(m_firstLinesQuery, m_selectByFirstLine);
    if (!kept)
        return Found::failure(kept.error());
    QSqlQuery& query = *kept.value();
    query.bindValue(0, form);
    if (!query.exec())
        return Found::failure(m_connection.failure(query));
    while (query.next()) {
        if (matches(query.value(0).toString())) {
            // Leaving the loop early would keep the read open, and on an SQLite file its lock too.
            query.finish();
            return Found::success(true);
        }
    }
    // next() returns false both at the end of the rows and on a failure; only the last error tells
    // them apart.
    if (query.lastError().isValid())
        return Found::failure(m_connection.failure(query));
    query.finish();
    return Found::success(false);
}

Result<QSqlQuery*> RecordStatements::read()
{
    return prepared(m_readQuery, m_selectByKey);
}

Result<QSqlQuery*> RecordStatements::readLocked()
{
    return prepared(m_lockQuery, m_selectByKey + m_connection.dialect().lockRowSuffix());
}

Result<QSqlQuery*> RecordStatements::remove()
{
    return prepared(m_removeQuery, m_removeByKey);
}

Result<QSqlQuery*> RecordStatements::removeIfUnchanged()
{
    // Bind the key at position 0, then one value for each column in column order. No affected row
    // means that the record is gone or has changed.
    return prepared(m_guardedRemoveQuery, m_removeByKey + unchangedCondition());
}

Result<QSqlQuery*> RecordStatements::insert()
{
    return prepared(m_insertQuery, m_insertRow);
}

// "and every column still holds the value bound for it", for the statements that write a record only if
// it is as it was shown: a column without a value (NULL) is shown as an empty text.
QString RecordStatements::unchangedCondition() const
{
    // For address1 this adds " AND coalesce(address1, '') = ?". The value for an empty column has
    // to be bound as an empty text: a comparison with a bound NULL is never true.
    QString condition;
    for (const QString& column : ClientRecord::columnNames())
        condition += QStringLiteral(" AND coalesce(%1, '') = ?").arg(column);
    return condition;
}

Result<QSqlQuery*> RecordStatements::update(const ClientRecord::Changes& changes, bool guarded)
{
    // The set of fields is the cache key, one bit each: fields 0 and 3 give 0x9, guarded
    // 0x80000009. Field numbers must stay below 31, the guard's bit. The values are not part of
    // the key, and Changes has to iterate the same fields in the same order each time, or values
    // would be bound to the wrong columns.
    quint32 fields = guarded ? kGuardedBit : 0;
    QStringList assignments;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        fields |= quint32(1) << it.key();
        assignments.append(ClientRecord::columnName(it.key()) + QStringLiteral(" = ?"));
    }
    const auto found = m_updateQueries.find(fields);
    if (found != m_updateQueries.end())
        return Result<QSqlQuery*>::success(&found->second);
    // An empty set of changes still finds out whether the record is there.
    if (assignments.isEmpty())
        assignments.append(ClientRecord::columnName(ClientRecord::address1) + QStringLiteral(" = ") +
                           ClientRecord::columnName(ClientRecord::address1));
    // Prepared in a local query and stored only on success, so a failure leaves nothing in the
    // cache.
    QSqlQuery query(m_connection.database());
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                           .arg(kTable, assignments.join(QStringLiteral(", ")),
                                m_connection.dialect().keyColumn(),
                                guarded ? unchangedCondition() : QString())))
        return Result<QSqlQuery*>::failure(m_connection.failure(query));
    return Result<QSqlQuery*>::success(&m_updateQueries.emplace(fields, std::move(query)).first->second);
}

Result<QSqlQuery*> RecordStatements::boundUpdate(qint64 key, const ClientRecord::Changes& changes)
{
    const Result<QSqlQuery*> query = update(changes, false);
    if (!query)
        return query;
    // Positions follow the order of the assignments: two changes take 0 and 1 and the key 2.
    // Without changes the statement has no mark before the key, which then takes 0.
    int bound = 0;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        query.value()->bindValue(bound++, it.value());
    query.value()->bindValue(bound, key);
    return query;
}

Result<std::optional<ClientRecord>> RecordStatements::readRow(QSqlQuery& query, qint64 key)
{
    using Read = Result<std::optional<ClientRecord>>;
    query.bindValue(0, key);
    if (!query.exec()) {
        // finish() clears the query's last error, so the message is built before it.
        const QString message = m_connection.failure(query);
        query.finish();
        return Read::failure(message);
    }
    if (!query.next()) {
        // No row is either a missing record or a failed fetch; the error is looked at before
        // finish() clears it.
        const bool error = query.lastError().isValid();
        const QString message = error ? m_connection.failure(query) : QString();
        query.finish();
        if (error)
            return Read::failure(message);
        return Read::success(std::nullopt);
    }
    ClientRecord record;
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        record[field] = query.value(field).toString();
    query.finish();
    return Read::success(std::move(record));
}

Result<std::optional<ClientRecord>> RecordStatements::readByKey(qint64 key)
{
    using Read = Result<std::optional<ClientRecord>>;
    if (!m_connection.sqliteHandle()) {
        const Result<QSqlQuery*> query = read();
        if (!query)
            return Read::failure(query.error());
        return readRow(*query.value(), key);
    }
    if (!m_sqliteRead) {
        const Result<sqlite3_stmt*> prepared = m_connection.sqlitePrepare(m_selectByKey);
        if (!prepared)
            return Read::failure(prepared.error());
        m_sqliteRead = prepared.value();
    }
    // SQLite counts bound values from 1, Qt from 0. Binding is refused on a statement that has
    // been stepped and not reset, so each run must reach the reset below.
    sqlite3_bind_int64(m_sqliteRead, 1, key);
    const int stepped = sqlite3_step(m_sqliteRead);
    std::optional<ClientRecord> record;
    std::optional<QString> failure;
    if (stepped == SQLITE_ROW) {
        record.emplace();
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            (*record)[field] = sqliteText(m_sqliteRead, field);
    } else if (stepped != SQLITE_DONE) {
        // Taken before the reset, while the connection still holds this step's message. The code
        // decides the wording: 261 has the primary code 5 (261 & 0xff), so it is reported as a
        // locked database.
        failure = m_connection.sqliteFailure(stepped, "Unable to fetch row");
    }
    sqlite3_reset(m_sqliteRead); // ends the read, and with it the read lock on the file
    if (failure)
        return Read::failure(*failure);
    return Read::success(std::move(record));
}

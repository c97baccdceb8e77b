/*
 * Reads and writes the client table, in an SQLite file or on a database server, behind one set of
 * calls. Opening connects, prepares the schema and then the statements; a lost server connection
 * is later made anew before records are read or written. Changes run inside a StoreTransaction and
 * commit last, except for the single guarded statement that a server can run by itself. Guarded
 * changes compare the stored record with the one the caller was shown, and report a change or a
 * deletion instead of overwriting. On SQLite the long passes over the table step through its C
 * interface, elsewhere through QSqlQuery.
 */
#include "store/clientstore.h"

#include "common/text.h"
#include "store/storetransaction.h"

#include <algorithm>
#include <QSet>
#include <QSqlError>
#include <QVariant>
#include <sqlite3.h>

namespace {
const QString& kTable = RecordStatements::kTable;

// An empty text counts as ASCII. The test runs on UTF-16 units: a character outside the basic
// plane is stored as two surrogates, both far above 0x7f, so it fails here as well.
bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// Every field of a record, as a write of all of them.
ClientRecord::Changes allFieldsOf(const ClientRecord& record)
{
    // Lets insert() and insertAll() use checkStoredExactly(), which looks only at the fields
    // present in a Changes map.
    ClientRecord::Changes written;
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        written.insert(field, record[field]);
    return written;
}
} // namespace

// Members are initialised in the order the class declares them, so m_connection has to stay
// declared ahead of m_statements, which is built from the connection it points to.
ClientStore::ClientStore(std::unique_ptr<StoreConnection> connection)
    : m_connection(std::move(connection)), m_statements(*m_connection)
{
}

ClientStore::~ClientStore() = default;

// The failure read() gives for a key without a row. The writes do not use it: they report the same
// case as the outcome DeletedMeanwhile.
QString ClientStore::deletedMeanwhileMessage()
{
    return QStringLiteral("The client record is no longer in the database; another program deleted it.");
}

Result<std::unique_ptr<ClientStore>> ClientStore::open(const QString& path, Options options)
{
    return open(StoreLocation::file(path), options);
}

// The steps are the same on every engine: the connection, the table checked (or made), the statements
// prepared.
Result<std::unique_ptr<ClientStore>> ClientStore::open(const StoreLocation& location, Options options)
{
    using Opened = Result<std::unique_ptr<ClientStore>>;
    // A file location is built again from its path alone, so nothing else that the caller's
    // location carried reaches the connection.
    auto connection = std::make_unique<StoreConnection>(
        location.isServer() ? location : StoreLocation::file(location.path()));
    if (const Status opened = connection->open(options); !opened)
        return Opened::failure(opened.error());
    // From here the store owns the connection, so each failure below destroys both on its way out.
    std::unique_ptr<ClientStore> store(new ClientStore(std::move(connection)));
    // This comes before the statements are prepared, because they name the client table and it has
    // to exist by then.
    const Result<StoreSchema::NumericColumns> schema =
        StoreSchema::prepare(*store->m_connection, options.access);
    if (!schema)
        return Opened::failure(schema.error());
    // When this is empty, checkStoredExactly() has nothing to compare and a server may use the
    // one-statement writes.
    store->m_numericColumns = schema.value();
    if (const Status prepared = store->m_statements.prepare(); !prepared)
        return Opened::failure(prepared.error());
    return Opened::success(std::move(store));
}

QSqlQuery ClientStore::query() const
{
    return QSqlQuery(m_connection->database());
}

QString ClientStore::describe(const QSqlError& error)
{
    return m_connection->failure(error);
}

QString ClientStore::failure(const QSqlQuery& query)
{
    return m_connection->failure(query);
}

// Changes the lock wait for as long as this object lives: setLockWait() hands back the wait in
// force before, and the destructor sets that again. The store must outlive the object, and nested
// ones have to end in reverse order, or the wrong wait would remain.
ClientStore::ShortLockWait::ShortLockWait(ClientStore& store, int waitMs)
    : m_store(store), m_before(store.m_connection->setLockWait(waitMs))
{
}

ClientStore::ShortLockWait::~ShortLockWait()
{
    m_store.m_connection->setLockWait(m_before);
}

// A server whose connection broke is connected again before the next operation, its statements
// prepared afresh.
Status ClientStore::reconnectIfLost()
{
    if (!m_connection->isLost())
        return succeeded();
    // The old statements belong to the broken connection, so they are dropped before it is
    // replaced, and made again only once the new connection stands.
    m_statements.drop();
    if (const Status connected = m_connection->reconnect(); !connected)
        return connected;
    return m_statements.prepare();
}

Status ClientStore::beginWrite(std::optional<int> waitMs)
{
    // A transaction lives on one connection, so any reconnecting has to happen before it begins,
    // not inside it.
    if (const Status connected = reconnectIfLost(); !connected)
        return connected;
    return m_connection->beginWrite(waitMs);
}

// Reads back the written texts that sit in numeric columns, inside the open transaction: a text the
// column's type turned into a number that reads differently is refused.
Status ClientStore::checkStoredExactly(qint64 key, const ClientRecord::Changes& written)
{
    // The two lists grow in step, so one index finds both the field and its column name when the
    // message is put together.
    QList<ClientRecord::Field> fields;
    QStringList columns;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (m_numericColumns.contains(it.key())) {
            fields.append(it.key());
            columns.append(ClientRecord::columnName(it.key()));
        }
    }
    // Without a written numeric field no read is spent. A removal passes no changes and has to end
    // here, since its row is gone and reading it back would fail.
    if (fields.isEmpty())
        return succeeded();
    // The read goes over the connection that made the write, so it sees the row before the commit.
    // A failure returned from here keeps the caller from committing.
    const Result<QSqlQuery*> query = m_statements.read();
    if (!query)
        return failed(query.error());
    const Result<std::optional<ClientRecord>> stored = m_statements.readRow(*query.value(), key);
    if (!stored)
        return failed(stored.error());
    if (!stored.value())
        return failed(QStringLiteral("The stored client record could not be read back."));
    QStringList changed;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& kept = (*stored.value())[fields.at(i)];
        const QString& meant = written.value(fields.at(i));
        // For example, "007" written to an integer column is kept as 7 and reads back as "7", so
        // it is refused, while "12" reads back as "12" and passes. QString compares a null text
        // and an empty one as equal, so that difference alone is no change.
        if (kept != meant)
            changed.append(QStringLiteral("%1 (%2) \"%3\" as \"%4\"")
                               .arg(columns.at(i), m_numericColumns.value(fields.at(i)), meant, kept));
    }
    if (!changed.isEmpty()) {
        return failed(QStringLiteral("The client database %1 would not keep these values as "
                                     "they were written, because of the types of their columns: %2. Nothing "
                                     "was stored. Columns that hold such values need the type TEXT.")
                          .arg(where(), changed.join(QStringLiteral("; "))));
    }
    return succeeded();
}

// Without `after` this gives the key of each record, otherwise those above it. The key given is
// itself left out, so a caller can go on from the last key it has.
Result<QList<qint64>> ClientStore::keys(std::optional<qint64> after)
{
    return keysInOrder(after, std::nullopt, 0);
}

// Positions count from 1 and both ends are included. First 3 and last 5 become LIMIT 3 OFFSET 2;
// first -4 and last 2 become LIMIT 2 without an offset, because first is raised to 1. A range that
// is then empty, such as 1 to 0, gives an empty list without a query.
Result<QList<qint64>> ClientStore::keysOfPositions(int first, int last)
{
    first = std::max(first, 1);
    if (last < first)
        return Result<QList<qint64>>::success({});
    return keysInOrder(std::nullopt, last - first + 1, first - 1);
}

Result<QList<qint64>> ClientStore::keysInOrder(std::optional<qint64> after, std::optional<int> limit,
                                               int skip)
{
    QList<qint64> keys;
    // Room is made for as many keys as were asked for, though the table may hold fewer.
    if (limit)
        keys.reserve(*limit);
    if (const Status read = forEachKey(after, limit, skip,
                                       [&keys](qint64 key) {
                                           keys.append(key);
                                           return true;
                                       });
        !read)
        return Result<QList<qint64>>::failure(read.error());
    return Result<QList<qint64>>::success(std::move(keys));
}

// The one statement that reads keys: in table order, above a key, at most `limit` of them after
// skipping `skip`. The visitor returns false to stop.
Status ClientStore::forEachKey(std::optional<qint64> after, std::optional<int> limit, int skip,
                               const std::function<bool(qint64 key)>& visit)
{
    if (const Status connected = reconnectIfLost(); !connected)
        return connected;
    // The numbers are written into the text instead of being bound. They are integers and need no
    // quoting, and the one finished text serves both the SQLite pass and the QSqlQuery below.
    QString statement = QStringLiteral("SELECT %2 FROM %1").arg(kTable, dialect().keyColumn());
    if (after)
        statement += QStringLiteral(" WHERE %1 > %2").arg(dialect().keyColumn()).arg(*after);
    statement += QStringLiteral(" ORDER BY %1").arg(dialect().keyColumn());
    // SQLite reads a negative LIMIT as no limit at all, so it is raised to 0, which reads nothing.
    if (limit)
        statement += QStringLiteral(" LIMIT %1").arg(std::max(*limit, 0));
    // SQLite accepts OFFSET only after a LIMIT, so a caller that skips keys has to give a limit
    // too, as keysOfPositions() does.
    if (skip > 0)
        statement += QStringLiteral(" OFFSET %1").arg(skip);
    if (m_connection->sqliteHandle())
        return sqliteForEachKey(statement, visit);
    QSqlQuery query = this->query();
    // Forward-only spares Qt from caching the rows already passed, which counts when a pass runs
    // over the whole table.
    query.setForwardOnly(true);
    if (!query.exec(statement))
        return failed(failure(query));
    while (query.next()) {
        if (!visit(query.value(0).toLongLong())) {
            query.finish();
            return succeeded();
        }
    }
    // next() returns false both at the end of the rows and when fetching one fails. Without this
    // test a broken read would pass for a shorter table.
    if (query.lastError().isValid())
        return failed(failure(query));
    return succeeded();
}

// The keys through SQLite's own interface, the values and failures as through Qt's driver.
Status ClientStore::sqliteForEachKey(const QString& statement, const std::function<bool(qint64 key)>& visit)
{
    const Result<sqlite3_stmt*> made = m_connection->sqlitePrepare(statement);
    if (!made)
        return failed(made.error());
    sqlite3_stmt* prepared = made.value();
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW) {
        if (!visit(sqlite3_column_int64(prepared, 0))) {
            // A visitor that stops early is no failure, but `stepped` still holds SQLITE_ROW here,
            // which the test below would report as one.
            stepped = SQLITE_DONE;
            break;
        }
    }
    // Worded before sqlite3_finalize(), because a later SQLite call may replace the connection's
    // error message.
    const std::optional<QString> failure =
        stepped == SQLITE_DONE ? std::nullopt
                               : std::optional(m_connection->sqliteFailure(stepped, "Unable to fetch row"));
    sqlite3_finalize(prepared);
    if (failure)
        return failed(*failure);
    return succeeded();
}

// Finds the keys in one pass up to the highest position asked for, instead of one query for each
// position. With positions 2 and 5 in a table of 3 records, the pass runs under LIMIT 5, ends with
// count 3, and `keys` holds position 2 alone. When the highest position is found, count equals
// that position and says nothing about how many records follow.
Result<ClientStore::KeysAtPositions> ClientStore::keysAt(const QList<int>& positions)
{
    using Found = Result<KeysAtPositions>;
    KeysAtPositions found;
    if (positions.isEmpty())
        return Found::success(found);
    const int last = *std::max_element(positions.cbegin(), positions.cend());
    const QSet<int> wanted(positions.cbegin(), positions.cend());
    // Positions start at 1, so a request of negative positions only becomes LIMIT 0 and finds
    // nothing.
    if (const Status read = forEachKey(std::nullopt, std::max(last, 0), 0,
                                       [&](qint64 key) {
                                           ++found.count;
                                           if (wanted.contains(found.count))
                                               found.keys.insert(found.count, key);
                                           return true;
                                       });
        !read)
        return Found::failure(read.error());
    // Short of a position asked for, the pass has read every key: count is the number of records.
    return Found::success(std::move(found));
}

// A position is a key's rank in key order, so the pass has to start at the first record whichever
// keys are wanted. Keys that are not in the table are left out of the result, which may thus be
// smaller than the request.
Result<QHash<qint64, int>> ClientStore::positionsOf(const QList<qint64>& keys)
{
    using Found = Result<QHash<qint64, int>>;
    QHash<qint64, int> positions;
    if (keys.isEmpty())
        return Found::success(positions);
    const qint64 last = *std::max_element(keys.cbegin(), keys.cend());
    const QSet<qint64> wanted(keys.cbegin(), keys.cend());
    int position = 0;
    if (const Status read = forEachKey(std::nullopt, std::nullopt, 0,
                                       [&](qint64 key) {
                                           ++position;
                                           if (wanted.contains(key))
                                               positions.insert(key, position);
                                           // The keys come in rising order, so nothing wanted can
                                           // follow the highest one. With 10, 20 and 30 stored and
                                           // 20 and 25 wanted, 20 is noted as position 2, and 30,
                                           // not being below 25, ends the pass with 25 left out.
                                           return key < last;
                                       });
        !read)
        return Found::failure(read.error());
    return Found::success(std::move(positions));
}

Result<int> ClientStore::count()
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<int>::failure(connected.error());
    QSqlQuery query = this->query();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(kTable)) || !query.next())
        return Result<int>::failure(failure(query));
    const int records = query.value(0).toInt();
    query.finish();
    return Result<int>::success(records);
}

Result<ClientRecord> ClientStore::read(qint64 key)
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<ClientRecord>::failure(connected.error());
    const Result<std::optional<ClientRecord>> stored = m_statements.readByKey(key);
    if (!stored)
        return Result<ClientRecord>::failure(stored.error());
    if (!stored.value())
        return Result<ClientRecord>::failure(deletedMeanwhileMessage());
    return Result<ClientRecord>::success(*stored.value());
}

Result<qint64> ClientStore::insert(const ClientRecord& record)
{
    StoreTransaction write(*this);
    if (!write.began())
        return Result<qint64>::failure(write.began().error());
    const Result<QSqlQuery*> prepared = m_statements.insert();
    if (!prepared)
        return Result<qint64>::failure(prepared.error());
    QSqlQuery& query = *prepared.value();
    // A field's enum value is also the index of its placeholder, so the insert statement has to
    // list its columns in the order of ClientRecord::Field.
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        query.bindValue(field, record[field]);
    // Where the insert itself returns the key, it comes as a result row, so a missing row is as
    // much a failure as a failed statement. Elsewhere the driver's lastInsertId() gives the key.
    if (!query.exec() || (dialect().insertReturnsKey() && !query.next())) {
        // The message is taken before finish(), which can clear the query's error.
        const QString message = failure(query);
        query.finish();
        return Result<qint64>::failure(message);
    }
    // The key has to be read before finish() gives up the row that carries it.
    const qint64 key =
        dialect().insertReturnsKey() ? query.value(0).toLongLong() : query.lastInsertId().toLongLong();
    query.finish();
    if (const Status exact = checkStoredExactly(key, allFieldsOf(record)); !exact)
        return Result<qint64>::failure(exact.error());
    if (const Status committed = write.commit(); !committed)
        return Result<qint64>::failure(committed.error());
    return Result<qint64>::success(key);
}

// Runs a prepared change of one record inside the open transaction and commits it; a record that is no
// longer there (another program deleted it), or a written text that would not read back as it was
// written, undoes the transaction.
Result<ClientStore::WriteOutcome> ClientStore::commitChangeOfOneRecord(StoreTransaction& write,
                                                                       QSqlQuery& query, qint64 key,
                                                                       const ClientRecord::Changes& written)
{
    using Outcome = Result<WriteOutcome>;
    if (!query.exec()) {
        const QString message = failure(query);
        query.finish();
        return Outcome::failure(message);
    }
    // Read before finish(), because a query that is no longer active reports -1 affected rows.
    const bool found = query.numRowsAffected() > 0;
    query.finish();
    // A missing record is a successful Result with its own outcome, so callers have to look at the
    // outcome and not only test the Result for failure.
    if (!found)
        return Outcome::success(WriteOutcome::DeletedMeanwhile);
    if (const Status exact = checkStoredExactly(key, written); !exact)
        return Outcome::failure(exact.error());
    if (const Status committed = write.commit(); !committed)
        return Outcome::failure(committed.error());
    return Outcome::success(WriteOutcome::Written);
}

// Writes the given fields without comparing the stored record with what the user was shown, so
// another program's change to one of them is overwritten. updateMerging() is the form that
// compares first.
Result<ClientStore::WriteOutcome> ClientStore::update(qint64 key, const ClientRecord::Changes& changes)
{
    StoreTransaction write(*this);
    if (!write.began())
        return Result<WriteOutcome>::failure(write.began().error());
    const Result<QSqlQuery*> query = m_statements.boundUpdate(key, changes);
    if (!query)
        return Result<WriteOutcome>::failure(query.error());
    return commitChangeOfOneRecord(write, *query.value(), key, changes);
}

// Removes the record whatever it holds by now; removeIfUnchanged() compares it with the shown one
// first.
Result<ClientStore::WriteOutcome> ClientStore::remove(qint64 key)
{
    StoreTransaction write(*this);
    if (!write.began())
        return Result<WriteOutcome>::failure(write.began().error());
    const Result<QSqlQuery*> query = m_statements.remove();
    if (!query)
        return Result<WriteOutcome>::failure(query.error());
    query.value()->bindValue(0, key);
    return commitChangeOfOneRecord(write, *query.value(), key, {});
}
Result<bool> ClientStore::hasClientWithFirstLine(const QString& name)
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<bool>::failure(connected.error());
    // Both sides are trimmed and lower-cased by the same two calls, so a stored "SMITH " answers
    // to "Smith".
    const QString wanted = Text::trimSpaces(name).toLower();
    const auto isWanted = [&](const QString& line) { return Text::trimSpaces(line).toLower() == wanted; };
    if (isAscii(wanted)) {
        // The database lower-cases only ASCII letters, so for an ASCII name the indexed form finds every
        // candidate; each is confirmed with the program's own comparison. The statement is kept.
        return m_statements.anyFirstLineInForm(wanted, isWanted);
    }
    // For a name such as "Émile" the database's lower-casing leaves the É as it is, while
    // toLower() makes it é, so the indexed form could miss the record. Each first line is
    // therefore read and compared here until one matches.
    QSqlQuery query = this->query();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT address1 FROM %1").arg(kTable)))
        return Result<bool>::failure(failure(query));
    while (query.next()) {
        if (isWanted(query.value(0).toString())) {
            query.finish();
            return Result<bool>::success(true);
        }
    }
    if (query.lastError().isValid())
        return Result<bool>::failure(failure(query));
    return Result<bool>::success(false);
}

// Gives one line for each record in key order, with empty and repeated lines kept, so the line at
// index 0 belongs to the record at position 1.
Result<QStringList> ClientStore::allFirstAddressLines()
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<QStringList>::failure(connected.error());
    QSqlQuery query = this->query();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT address1 FROM %1 ORDER BY %2").arg(kTable, dialect().keyColumn())))
        return Result<QStringList>::failure(failure(query));
    QStringList lines;
    while (query.next())
        lines.append(query.value(0).toString());
    if (query.lastError().isValid())
        return Result<QStringList>::failure(failure(query));
    return Result<QStringList>::success(std::move(lines));
}

// Reads the next batch by key and not by offset: the caller passes the key of the last record it
// got. A record deleted between two batches therefore shifts nothing and makes no other record be
// skipped. Fewer than `count` records means that the end was reached.
Result<QList<ClientStore::KeyedRecord>> ClientStore::readAfter(qint64 key, int count)
{
    using Read = Result<QList<KeyedRecord>>;
    if (const Status connected = reconnectIfLost(); !connected)
        return Read::failure(connected.error());
    QSqlQuery query = this->query();
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 > ? ORDER BY %2 LIMIT ?")
                      .arg(RecordStatements::selectColumns(), dialect().keyColumn(), kTable));
    query.bindValue(0, key);
    query.bindValue(1, count);
    if (!query.exec())
        return Read::failure(failure(query));
    QList<KeyedRecord> records;
    while (query.next()) {
        KeyedRecord read;
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            read.record[field] = query.value(field).toString();
        // The key is selected after the record's columns, so its index is the number of fields.
        read.key = query.value(ClientRecord::kFieldCount).toLongLong();
        records.append(std::move(read));
    }
    if (query.lastError().isValid())
        return Read::failure(failure(query));
    return Read::success(std::move(records));
}

Status ClientStore::forEachRecord(const std::function<bool(const ClientRecord&)>& visit)
{
    if (const Status connected = reconnectIfLost(); !connected)
        return connected;
    const QString statement = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(RecordStatements::selectColumns(), kTable, dialect().keyColumn());
    if (m_connection->sqliteHandle())
        return sqliteForEachRecord(statement, visit);
    QSqlQuery query = this->query();
    query.setForwardOnly(true);
    if (!query.exec(statement))
        return failed(failure(query));
    // One record is filled again for each row, so a visitor that wants to keep it has to copy it.
    ClientRecord record;
    while (query.next()) {
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            record[field] = query.value(field).toString();
        if (!visit(record))
            return succeeded();
    }
    if (query.lastError().isValid())
        return failed(failure(query));
    return succeeded();
}

// Runs a statement that stays prepared from one call to the next, with `values` for its
// placeholders in order. It works on SQLite's own statements, so it serves SQLite stores only. The
// visitor cannot stop the read, so a caller that wants few rows has to limit them in the
// statement.
Status ClientStore::keptSqliteRows(const QString& statement, const QVariantList& values,
                                   const std::function<void(const QStringList& columns)>& visit)
{
    const Result<sqlite3_stmt*> kept = m_statements.keptSqlite(statement);
    if (!kept)
        return failed(kept.error());
    sqlite3_stmt* prepared = kept.value();
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& value = values.at(i);
        // A text is bound as text and anything else as a 64-bit integer, so `values` should hold
        // only texts and integers. SQLite numbers its placeholders from 1 and the list counts from
        // 0, hence i + 1.
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            // The length is given in bytes, two for each QChar, so "abc" is passed as 6.
            // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because `text` is
            // gone before the first step.
            sqlite3_bind_text16(prepared, i + 1, text.utf16(), int(text.size() * sizeof(QChar)),
                                SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(prepared, i + 1, value.toLongLong());
        }
    }
    const int columns = sqlite3_column_count(prepared);
    QStringList row;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW) {
        row.clear();
        for (int column = 0; column < columns; ++column)
            row.append(RecordStatements::sqliteText(prepared, column));
        visit(row);
    }
    // The result is settled before the reset, but returned after it: a failed read has to reset
    // the statement too, since SQLite refuses to bind new values to one still under way.
    const Status result = stepped == SQLITE_DONE
                              ? succeeded()
                              : failed(m_connection->sqliteFailure(stepped, "Unable to fetch row"));
    sqlite3_reset(prepared); // ends the read, and with it the read lock on the file
    return result;
}

// Every record through SQLite's own interface, the texts and failures as through Qt's driver.
Status ClientStore::sqliteForEachRecord(const QString& statement,
                                        const std::function<bool(const ClientRecord&)>& visit)
{
    // This statement is made for one pass, so it is finalized at the end and not reset for another
    // use. An early stop and a failed step both leave the loop and reach that call.
    const Result<sqlite3_stmt*> made = m_connection->sqlitePrepare(statement);
    if (!made)
        return failed(made.error());
    sqlite3_stmt* prepared = made.value();
    ClientRecord record;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(prepared)) == SQLITE_ROW) {
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            record[field] = RecordStatements::sqliteText(prepared, field);
        if (!visit(record)) {
            stepped = SQLITE_DONE;
            break;
        }
    }
    const Status result = stepped == SQLITE_DONE
                              ? succeeded()
                              : failed(m_connection->sqliteFailure(stepped, "Unable to fetch row"));
    sqlite3_finalize(prepared);
    return result;
}

// Writes the edits if the record is still as shown, and otherwise merges them with what is stored
// now. The short way needs a server, because SQLite takes its lock in mergeUnderLock(), and no
// numeric columns, because it reads nothing back. It also needs at least one edit, since an UPDATE
// has to set something.
Result<ClientStore::MergedWrite> ClientStore::updateMerging(qint64 key, const ClientRecord& shown,
                                                            const ClientRecord::Changes& edits)
{
    using Merged = Result<MergedWrite>;
    if (dialect().isServer() && m_numericColumns.isEmpty() && !edits.isEmpty()) {
        // The usual case, a record nobody changed meanwhile, is one statement on a server.
        const Result<GuardedWrite> direct = writeInOneStatement(key, shown, &edits);
        if (!direct)
            return Merged::failure(direct.error());
        // Only a record that was changed meanwhile goes on to the merge below. A deleted one is
        // final and is reported from here.
        if (direct->outcome != WriteOutcome::ChangedMeanwhile) {
            MergedWrite result;
            result.outcome = direct->outcome;
            result.stored = shown;
            // The statement matches only a record equal to the shown one, so the shown record also
            // stands in as the stored side of the merge.
            result.merge = RecordMerge(shown, edits, shown);
            return Merged::success(result);
        }
    }
    return mergeUnderLock(key, shown, edits);
}

// Begins a write, reads the record inside it and merges the edits with it; the merged edits are written
// and committed in the same transaction, every other way out rolls it back.
Result<ClientStore::MergedWrite> ClientStore::mergeUnderLock(qint64 key, const ClientRecord& shown,
                                                             const ClientRecord::Changes& edits)
{
    using Merged = Result<MergedWrite>;
    StoreTransaction transaction(*this);
    if (!transaction.began())
        return Merged::failure(transaction.began().error());
    // SQLite holds the write lock already, a server locks the row: nobody changes the record between
    // this read and the write.
    const Result<GuardedWrite> found = storedNow(m_statements.readLocked(), key);
    if (!found)
        return Merged::failure(found.error());
    MergedWrite result;
    if (found->outcome == WriteOutcome::DeletedMeanwhile) {
        result.outcome = WriteOutcome::DeletedMeanwhile;
        return Merged::success(result);
    }
    result.stored = found->stored;
    // The merge works from three sides: the record the user started from, the user's edits and the
    // record stored now.
    result.merge = RecordMerge(shown, edits, result.stored);
    // On a conflict nothing is written. The caller gets the stored record and the merge, from
    // which it can ask the user and try again.
    if (result.merge.hasConflicts()) {
        result.outcome = WriteOutcome::ChangedMeanwhile;
        return Merged::success(result);
    }
    const ClientRecord::Changes& written = result.merge.written();
    if (written.isEmpty())
        return Merged::success(result); // the stored record holds every edit already
    const Result<QSqlQuery*> query = m_statements.boundUpdate(key, written);
    if (!query)
        return Merged::failure(query.error());
    // Only the fields the merge left to write are passed on, so the read-back checks those and not
    // each edit.
    const Result<WriteOutcome> committed = commitChangeOfOneRecord(transaction, *query.value(), key, written);
    if (!committed)
        return Merged::failure(committed.error());
    result.outcome = committed.value();
    return Merged::success(result);
}

Result<ClientStore::GuardedWrite> ClientStore::removeIfUnchanged(qint64 key, const ClientRecord& shown)
{
    // Where this does not hold, the comparison is made in the program, on the texts as they are
    // read back from the table.
    if (dialect().isServer() && m_numericColumns.isEmpty())
        return writeInOneStatement(key, shown, nullptr);
    return writeIfUnchanged(key, shown, [&](StoreTransaction& write) {
        const Result<QSqlQuery*> query = m_statements.remove();
        if (!query)
            return Result<WriteOutcome>::failure(query.error());
        query.value()->bindValue(0, key);
        return commitChangeOfOneRecord(write, *query.value(), key, {});
    });
}

// On a server, the check and the change (or the removal, without changes) are one statement, which the
// server runs atomically: one exchange with the server instead of four. When it changes nothing, the
// record is read to tell a change from a removal.
Result<ClientStore::GuardedWrite> ClientStore::writeInOneStatement(qint64 key, const ClientRecord& shown,
                                                                   const ClientRecord::Changes* changes)
{
    using Guarded = Result<GuardedWrite>;
    if (const Status connected = reconnectIfLost(); !connected)
        return Guarded::failure(connected.error());
    // A null `changes` asks for the removal. The `true` asks update() for the form that also
    // compares the record with the shown one, whose values are bound below.
    const Result<QSqlQuery*> prepared =
        changes ? m_statements.update(*changes, true) : m_statements.removeIfUnchanged();
    if (!prepared)
        return Guarded::failure(prepared.error());
    QSqlQuery& query = *prepared.value();
    // The placeholders run in one sequence: the new values, the key, then each shown field. With
    // two changes the values take 0 and 1, the key 2, and the shown fields start at 3; for a
    // removal the key takes 0 and the fields start at 1. The changes have to be walked in the
    // order in which update() lists their columns.
    int bound = 0;
    if (changes) {
        for (auto it = changes->cbegin(); it != changes->cend(); ++it)
            query.bindValue(bound++, it.value());
    }
    query.bindValue(bound++, key);
    // Qt binds a null QString as SQL NULL, which an ordinary comparison never matches, so an empty
    // text is bound in its place.
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        query.bindValue(bound++, shown[field].isNull() ? QStringLiteral("") : shown[field]);
    if (!query.exec()) {
        const QString message = failure(query);
        query.finish();
        return Guarded::failure(message);
    }
    const int affected = query.numRowsAffected();
    query.finish();
    if (affected > 0)
        return Guarded::success(GuardedWrite());
    // The plain read is enough here, because no write follows that would need the row locked.
    return storedNow(m_statements.read(), key);
}

// What a guarded write found instead of the record it was shown: the record as stored now, or that it
// is gone.
Result<ClientStore::GuardedWrite> ClientStore::storedNow(const Result<QSqlQuery*>& reading, qint64 key)
{
    using Guarded = Result<GuardedWrite>;
    // Callers pass in the statement, locked or plain, as they got it, and a failure to get it is
    // handed on from here.
    if (!reading)
        return Guarded::failure(reading.error());
    const Result<std::optional<ClientRecord>> stored = m_statements.readRow(*reading.value(), key);
    if (!stored)
        return Guarded::failure(stored.error());
    GuardedWrite result;
    if (!stored.value()) {
        result.outcome = WriteOutcome::DeletedMeanwhile;
        return Guarded::success(result);
    }
    // This outcome says only that a record was found; nothing is compared here. writeIfUnchanged()
    // compares `stored` with the shown record itself, and mergeUnderLock() gives it to the merge.
    result.outcome = WriteOutcome::ChangedMeanwhile;
    result.stored = *stored.value();
    return Guarded::success(result);
}

// Begins a write, reads the record inside it and runs the write only when the record still holds what
// was shown; the write commits the transaction, every other way out rolls it back.
Result<ClientStore::GuardedWrite>
ClientStore::writeIfUnchanged(qint64 key, const ClientRecord& shown,
                              const std::function<Result<WriteOutcome>(StoreTransaction&)>& write)
{
    using Guarded = Result<GuardedWrite>;
    StoreTransaction transaction(*this);
    if (!transaction.began())
        return Guarded::failure(transaction.began().error());
    // Read inside the write transaction: SQLite holds the write lock already, a server locks the row, so
    // nobody changes it between this check and the write.
    Result<GuardedWrite> found = storedNow(m_statements.readLocked(), key);
    // The failure test has to come first, since value() is there only after a success. Each of the
    // three cases returns `found` as it is, and for a changed record that already carries the
    // right outcome and the stored record.
    if (!found || found.value().outcome == WriteOutcome::DeletedMeanwhile || found.value().stored != shown)
        return found;
    const Result<WriteOutcome> written = write(transaction);
    if (!written)
        return Guarded::failure(written.error());
    GuardedWrite result;
    result.outcome = written.value();
    // This is the record as it was before the write, equal to the shown one.
    result.stored = found.value().stored;
    return Guarded::success(result);
}

// Inserts the records that next() fills in until it returns false, all in one transaction. A
// failure in next(), in the insert or in the read-back therefore leaves none of them stored,
// however many went before.
Status ClientStore::insertAll(const std::function<Result<bool>(ClientRecord&)>& next,
                              const std::function<void(qint64 done)>& progress)
{
    StoreTransaction write(*this);
    if (!write.began())
        return write.began();
    QSqlQuery query = write.query();
    if (!query.prepare(m_statements.insertRow()))
        return failed(failure(query));
    // The same record is handed to next() each time, so next() has to set or clear each field, or
    // the text of the previous row is inserted again.
    ClientRecord record;
    qint64 done = 0;
    for (;;) {
        const Result<bool> more = next(record);
        if (!more)
            return failed(more.error());
        if (!more.value())
            break;
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            query.bindValue(field, record[field]);
        if (!query.exec())
            return failed(failure(query));
        // The key is needed only for the read-back below; -1 marks a returned row that did not
        // come.
        const qint64 key = dialect().insertReturnsKey() ? (query.next() ? query.value(0).toLongLong() : -1)
                                                        : query.lastInsertId().toLongLong();
        query.finish();
        // checkStoredExactly() would find nothing to do by itself, but this test also spares
        // building a map of all fields for each row of a long import.
        if (!m_numericColumns.isEmpty()) {
            if (const Status exact = checkStoredExactly(key, allFieldsOf(record)); !exact)
                return exact;
        }
        // Counts rows inserted but not yet committed, so a later failure still takes back rows
        // that progress() has reported.
        ++done;
        if (progress)
            progress(done);
    }
    return write.commit();
}

// The name is bound as a value and needs no quoting. The table exists if the query gives a row at
// all; what the row holds does not matter.
Result<bool> ClientStore::hasTable(const QString& table)
{
    QSqlQuery query = this->query();
    query.setForwardOnly(true);
    query.prepare(dialect().tableExists());
    query.bindValue(0, table);
    if (!query.exec())
        return Result<bool>::failure(describe(query.lastError()));
    const bool found = query.next();
    query.finish();
    return Result<bool>::success(found);
}

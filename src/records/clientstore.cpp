/*
 * Keeps the client records as rows of one SQLite table, reached through Qt SQL, with SQLite's
 * rowid as each record's key. open() vets the file, adds a connection of its own, checks or makes
 * the table and prepares the query that read() runs again for each key, so the other methods rely
 * on it having succeeded. insert(), update() and remove() each run in a transaction of their own
 * that is committed or rolled back before they return. Database errors become messages through
 * failure(), which also keeps the native number in m_lastErrorNumber. ClientRecord::columnNames()
 * fixes the column order, so a field's index serves as its column index throughout.
 */
#include "clientstore.h"

#include "text.h"

#include <atomic>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

namespace {
const QString kTable = QStringLiteral("checkinformation");

// The comparison form of a first address line: spaces trimmed, lower-cased. The index holds the same
// form, made by the database.
const QString kFirstLineForm = QStringLiteral("lower(trim(address1, ' '))");

// Qt keeps connections in a table by name, and adding one under a name in use replaces the older
// connection. The counter gives each store a different name ("checkwright-store-1", then "-2"),
// and being atomic it does so when stores are opened from several threads.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("checkwright-store-%1").arg(++counter);
}

QString folderOf(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// True for an empty text as well. The order import's duplicate check uses it to decide whether the
// database's own lower-casing can be relied on.
bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}
} // namespace

// Only notes the names; the connection is added and opened by open().
ClientStore::ClientStore(QString path, QString connectionName)
    : m_path(std::move(path)), m_connectionName(std::move(connectionName))
{
}

ClientStore::~ClientStore()
{
    // The order matters: the prepared query and m_db both refer to the connection, and Qt requires
    // that neither is left when removeDatabase() is called. Hence the query goes first, then m_db
    // is overwritten with an empty handle, and only then is the name removed.
    m_readQuery.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool ClientStore::looksLikeSqlite(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The length is given because the 16 bytes include the closing zero byte, which a plain C
    // string would drop. A file shorter than that yields fewer bytes and so does not match.
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(16) == magic;
}

// Checks that can be made without the engine come first, so that a file refused by them is never
// touched by it. On success the caller owns the store, which has its table and its read query
// ready.
Result<std::unique_ptr<ClientStore>> ClientStore::open(const QString& path, Options options)
{
    using Opened = Result<std::unique_ptr<ClientStore>>;
    const QFileInfo info(path);
    const QString name = fileNameOf(path);
    const QString folder = folderOf(path);
    // With write access a missing file is no error, since SQLite creates it on opening. An
    // existing file of 0 bytes is let through too: SQLite takes it as an empty database, and
    // prepareSchema() then makes the table.
    if (!info.exists()) {
        if (options.access == Access::ReadOnly)
            return Opened::failure(
                QStringLiteral("There is no client database %1 in the folder %2.").arg(name, folder));
    } else if (info.size() > 0 && !looksLikeSqlite(path)) {
        // An old database of another kind, or a damaged or foreign file: never opened by the engine, so
        // it cannot be changed.
        return Opened::failure(
            QStringLiteral("The file %1 in the folder %2 is not a client database that "
                           "Checkwright can read (it is not an SQLite database). The file "
                           "was left as it is. Move it out of that folder to start with an "
                           "empty database, or choose another data folder.")
                .arg(name, folder));
    }

    // From here on a failing return destroys the store, and its destructor closes and removes the
    // connection, so no failure path needs its own cleanup.
    std::unique_ptr<ClientStore> store(new ClientStore(path, nextConnectionName()));
    store->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->m_connectionName);
    if (!store->m_db.isValid())
        return Opened::failure(QStringLiteral("The SQLite driver of Qt SQL is not installed (Debian package "
                                              "libqt6sql6-sqlite), so %1 cannot be opened.")
                                   .arg(name));
    store->m_db.setDatabaseName(path);
    QString connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    if (options.access == Access::ReadOnly)
        connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // Qt reads the connect options only while opening, so they have to be set before open(). The
    // timeout is in milliseconds and says how long a statement waits for another connection's lock
    // before it fails.
    store->m_db.setConnectOptions(connectOptions);
    if (!store->m_db.open())
        return Opened::failure(QStringLiteral("The client database %1 in the folder %2 cannot be opened: %3")
                                   .arg(name, folder, store->m_db.lastError().text()));
    const Status schema = store->prepareSchema(options.access);
    if (!schema)
        return Opened::failure(schema.error());
    // Prepared after prepareSchema(), because preparing a SELECT fails while the table or one of
    // its columns does not exist. Keeping it spares read() from parsing the statement for each
    // record.
    store->m_readQuery.emplace(store->m_db);
    if (!store->m_readQuery->prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(store->selectColumns(), kTable)))
        return Opened::failure(store->failure(*store->m_readQuery));
    return Opened::success(std::move(store));
}

// Makes the table when the database has none, otherwise checks that it has every column a record
// needs. An existing table is never altered: a missing column ends in a failure that names it,
// while additional columns do no harm because the statements name theirs.
Status ClientStore::prepareSchema(Access access)
{
    const QString name = fileNameOf(m_path);
    const QString folder = folderOf(m_path);
    const QStringList tables = m_db.tables(QSql::Tables);
    if (m_db.lastError().isValid())
        return failed(
            QStringLiteral("The client database %1 in the folder %2 cannot be read: %3. The file was "
                           "left as it is.")
                .arg(name, folder, m_db.lastError().text()));
    bool haveTable = false;
    // SQLite treats table names without regard to case, so a table spelled "CheckInformation" is
    // the same one, and trying to create it again would fail.
    for (const QString& table : tables)
        haveTable = haveTable || table.compare(kTable, Qt::CaseInsensitive) == 0;

    if (!haveTable) {
        if (access == Access::ReadOnly)
            return failed(QStringLiteral("The client database %1 in the folder %2 holds no table %3.")
                              .arg(name, folder, kTable));
        QStringList columns;
        // No key column is declared, so the implicit rowid is the key. SQLite may give the rowid
        // of a deleted last record to a later one, so a key identifies a client only as long as
        // its row exists.
        for (const QString& column : ClientRecord::columnNames())
            columns.append(column + QStringLiteral(" TEXT"));
        QSqlQuery create(m_db);
        if (!create.exec(
                QStringLiteral("CREATE TABLE %1 (%2)").arg(kTable, columns.join(QStringLiteral(", ")))))
            return failed(QStringLiteral("The table %1 cannot be made in %2 in the folder %3: %4")
                              .arg(kTable, name, folder, create.lastError().text()));
    } else {
        const QSqlRecord present = m_db.record(kTable);
        QStringList missing;
        for (const QString& column : ClientRecord::columnNames()) {
            if (present.indexOf(column) < 0)
                missing.append(column);
        }
        if (!missing.isEmpty())
            return failed(QStringLiteral("The table %1 in the client database %2 in the folder %3 lacks the "
                                         "column(s) %4. The file was left as it is.")
                              .arg(kTable, name, folder, missing.join(QStringLiteral(", "))));
    }

    if (access == Access::ReadWrite) {
        // The duplicate check of the order import looks clients up by their first address line. A
        // database that cannot take the index (a read-only file) still answers, by a full pass.
        QSqlQuery index(m_db);
        // The result is deliberately not looked at, so a failure here does not stop the opening.
        // SQLite uses an index on an expression only for a query containing the same expression,
        // which is why this statement and hasClientWithFirstLine() share kFirstLineForm.
        index.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS checkinformation_firstline ON %1 (%2)")
                       .arg(kTable, kFirstLineForm));
    }
    return succeeded();
}

// read() and forEachRecord() take value i as field i, which holds only while the SELECT lists the
// columns in exactly this order.
QString ClientStore::selectColumns() const
{
    return ClientRecord::columnNames().join(QStringLiteral(", "));
}

// Besides building the message, this overwrites m_lastErrorNumber: a native code "5" is kept as 5,
// while an empty or non-numeric code becomes -1. Where a rollback follows, call it first, because
// a failing rollback replaces the connection's last error.
QString ClientStore::failure(const QSqlError& error)
{
    bool numeric = false;
    const int number = error.nativeErrorCode().toInt(&numeric);
    m_lastErrorNumber = numeric ? number : -1;
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

QString ClientStore::failure(const QSqlQuery& query)
{
    return failure(query.lastError());
}

// An empty table gives an empty list, not a failure. Rowid order is also the order of
// allFirstAddressLines() and forEachRecord(), so positions agree as long as the table is unchanged
// between the calls.
Result<QList<qint64>> ClientStore::keys()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(kTable)))
        return Result<QList<qint64>>::failure(failure(query));
    QList<qint64> keys;
    while (query.next())
        keys.append(query.value(0).toLongLong());
    // next() returns false both at the end of the rows and on an error. Without this check a read
    // broken off halfway would pass for a complete, shorter list.
    if (query.lastError().isValid())
        return Result<QList<qint64>>::failure(failure(query));
    return Result<QList<qint64>>::success(std::move(keys));
}

// Runs the shared prepared query, so each path after a successful exec() must finish it: a SELECT
// left active keeps its read lock and can hold up writers.
Result<ClientRecord> ClientStore::read(qint64 key)
{
    QSqlQuery& query = *m_readQuery;
    query.bindValue(0, key);
    if (!query.exec())
        return Result<ClientRecord>::failure(failure(query));
    if (!query.next()) {
        // The error is read before finish(), which clears it. No row and no error means that the
        // key is gone from the table.
        const bool error = query.lastError().isValid();
        const QString message = error ? failure(query)
                                      : QStringLiteral("The client record is no longer in the "
                                                       "database; another program deleted it.");
        query.finish();
        return Result<ClientRecord>::failure(message);
    }
    ClientRecord record;
    for (int i = 0; i < ClientRecord::kFieldCount; ++i)
        record[i] = query.value(i).toString();
    query.finish();
    return Result<ClientRecord>::success(std::move(record));
}

// Returns the rowid the database chose, which is the new record's key for read(), update() and
// remove().
Result<qint64> ClientStore::insert(const ClientRecord& record)
{
    if (!m_db.transaction())
        return Result<qint64>::failure(failure(m_db.lastError()));
    QSqlQuery query(m_db);
    QStringList marks;
    for (int i = 0; i < ClientRecord::kFieldCount; ++i)
        marks.append(QStringLiteral("?"));
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(kTable, selectColumns(), marks.join(QStringLiteral(", "))));
    // Values are bound, never put into the SQL text, so quotes in a name or address need no
    // escaping.
    for (int i = 0; i < ClientRecord::kFieldCount; ++i)
        query.bindValue(i, record[i]);
    if (!query.exec()) {
        const QString message = failure(query);
        m_db.rollback();
        return Result<qint64>::failure(message);
    }
    // Read before finish(), since the SQLite driver reports the inserted rowid only while the
    // query is active.
    const qint64 key = query.lastInsertId().toLongLong();
    query.finish();
    if (!m_db.commit()) {
        const QString message = failure(m_db.lastError());
        m_db.rollback();
        return Result<qint64>::failure(message);
    }
    return Result<qint64>::success(key);
}

// Runs a prepared change of one record inside the open transaction and commits it; a record that is no
// longer there (another program deleted it) undoes the transaction.
Status ClientStore::commitChangeOfOneRecord(QSqlQuery& query)
{
    if (!query.exec()) {
        const QString message = failure(query);
        m_db.rollback();
        return failed(message);
    }
    // SQLite counts the rows that matched, even when the new values equal the old ones, so 0 can
    // only mean that no row has this key.
    if (query.numRowsAffected() == 0) {
        m_db.rollback();
        // 0 marks that the database itself reported no error, unlike the native number or -1 left
        // by failure().
        m_lastErrorNumber = 0;
        return failed(
            QStringLiteral("The client record is no longer in the database; another program deleted "
                           "it."));
    }
    // Finishes the statement before the commit, so that it is no longer active when the
    // transaction ends.
    query.finish();
    if (!m_db.commit()) {
        const QString message = failure(m_db.lastError());
        m_db.rollback();
        return failed(message);
    }
    return succeeded();
}

// Writes only the fields in the map, keyed by field index, so changes another program made to
// other columns survive. Each index must be a valid position in columnNames().
Status ClientStore::update(qint64 key, const QMap<int, QString>& changes)
{
    if (!m_db.transaction())
        return failed(failure(m_db.lastError()));
    QSqlQuery query(m_db);
    QStringList assignments;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        assignments.append(ClientRecord::columnNames().at(it.key()) + QStringLiteral(" = ?"));
    // An empty set of changes still checks that the record is there.
    if (assignments.isEmpty())
        query.prepare(QStringLiteral("UPDATE %1 SET address1 = address1 WHERE rowid = ?").arg(kTable));
    else
        query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                          .arg(kTable, assignments.join(QStringLiteral(", "))));
    // A QMap iterates in key order, so this loop meets the fields in the same order as the one
    // that built the assignments. Changes to fields 2 and 5 are bound at 0 and 1 and the key at 2;
    // with no changes the key is bound at 0, the only mark.
    int bound = 0;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        query.bindValue(bound++, it.value());
    query.bindValue(bound, key);
    return commitChangeOfOneRecord(query);
}

Status ClientStore::remove(qint64 key)
{
    if (!m_db.transaction())
        return failed(failure(m_db.lastError()));
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(kTable));
    query.bindValue(0, key);
    return commitChangeOfOneRecord(query);
}

// Compares without regard to case or surrounding spaces, and stops at the first match.
Result<bool> ClientStore::hasClientWithFirstLine(const QString& name)
{
    const QString wanted = Text::trimSpaces(name).toLower();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (isAscii(wanted)) {
        // The database lower-cases only ASCII letters, so for an ASCII name the indexed form finds every
        // candidate; each is confirmed with the program's own comparison.
        query.prepare(QStringLiteral("SELECT address1 FROM %1 WHERE %2 = ?").arg(kTable, kFirstLineForm));
        query.bindValue(0, wanted);
    } else {
        // The database's lower() leaves a letter such as "Ä" as it is, while toLower() makes it
        // "ä", so a lookup by the indexed form could miss the client. All first lines are read and
        // compared below instead.
        query.prepare(QStringLiteral("SELECT address1 FROM %1").arg(kTable));
    }
    if (!query.exec())
        return Result<bool>::failure(failure(query));
    while (query.next()) {
        if (Text::trimSpaces(query.value(0).toString()).toLower() == wanted)
            return Result<bool>::success(true);
    }
    if (query.lastError().isValid())
        return Result<bool>::failure(failure(query));
    return Result<bool>::success(false);
}

// One entry per record, duplicates included; a NULL first line comes back as an empty text, so the
// entries still line up with the rows.
Result<QStringList> ClientStore::allFirstAddressLines()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT address1 FROM %1 ORDER BY rowid").arg(kTable)))
        return Result<QStringList>::failure(failure(query));
    QStringList lines;
    while (query.next())
        lines.append(query.value(0).toString());
    if (query.lastError().isValid())
        return Result<QStringList>::failure(failure(query));
    return Result<QStringList>::success(std::move(lines));
}

// Hands over the records in rowid order without holding the table in memory. A visitor that
// returns false ends the pass early, and that counts as success.
Status ClientStore::forEachRecord(const std::function<bool(const ClientRecord&)>& visit)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(selectColumns(), kTable)))
        return failed(failure(query));
    // One record is refilled for each row, with every field overwritten. The visitor's reference
    // is therefore good only during the call, and a visitor that wants to keep the record must
    // copy it.
    ClientRecord record;
    while (query.next()) {
        for (int i = 0; i < ClientRecord::kFieldCount; ++i)
            record[i] = query.value(i).toString();
        if (!visit(record))
            return succeeded();
    }
    if (query.lastError().isValid())
        return failed(failure(query));
    return succeeded();
}

#include "store/clientstore.h"

#include "common/text.h"

#include <atomic>
#include <libpq-fe.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QVariant>

namespace {
Q_LOGGING_CATEGORY(serverNotices, "checkwright.server")

// What the server says outside an answer (a notice, the connection ended by its administrator) goes to
// the program's log, where Qt's own notes go, instead of straight to standard error: a failure it
// causes is reported by the statement that meets it, in the program's words.
void logServerNotice(void*, const char* message)
{
    qCWarning(serverNotices, "%s", message);
}

void logServerNotices(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type by the struct behind libpq's typedef.
    const char* type = handle.isValid() ? handle.typeName() : nullptr;
    if (type && (qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0)) {
        if (PGconn* connection = *static_cast<PGconn* const*>(handle.constData()))
            PQsetNoticeProcessor(connection, &logServerNotice, nullptr);
    }
}
} // namespace

namespace {
const QString kTable = QStringLiteral("checkinformation");

// The comparison form of a first address line: spaces trimmed, lower-cased. The index holds the same
// form, made by the database.
const QString kFirstLineIndex = QStringLiteral("checkinformation_firstline");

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

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// The database file as an SQLite URI that opens it for reading and writing (only reading where the
// file is write-protected) and never creates it.
QString existingFileUri(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=rw");
}

// SQLite's result codes for a database or a table locked by another connection.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
// A hot journal that a connection may not roll back (the folder or the journal is write-protected).
constexpr int kSqliteReadonlyRollback = 776;
} // namespace

ClientStore::ClientStore(StoreLocation location, QString connectionName)
    : m_path(location.path()), m_location(std::move(location)), m_dialect(m_location.engine()),
      m_connectionName(std::move(connectionName))
{
    const QString key = m_dialect.keyColumn();
    m_selectByKey = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(selectColumns(), kTable, key);
    m_removeByKey = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, key);
    m_insertRow = m_dialect.insertRow(kTable, ClientRecord::columnNames());
}

QString ClientStore::deletedMeanwhileMessage()
{
    return QStringLiteral("The client record is no longer in the database; another program deleted it.");
}

QString ClientStore::where() const
{
    if (m_dialect.isServer())
        return m_location.serverName();
    return QStringLiteral("%1 in the folder %2").arg(fileNameOf(m_path), folderOf(m_path));
}

ClientStore::~ClientStore()
{
    dropPreparedStatements();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool ClientStore::looksLikeSqlite(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(16) == magic;
}

Result<std::unique_ptr<ClientStore>> ClientStore::open(const QString& path, Options options)
{
    using Opened = Result<std::unique_ptr<ClientStore>>;
    const QFileInfo info(path);
    const QString name = fileNameOf(path);
    const QString folder = folderOf(path);
    if (info.isDir()) {
        return Opened::failure(
            QStringLiteral("%1 is a folder, not a client database file. Name the "
                           "database file itself, such as %2.")
                .arg(QDir::toNativeSeparators(info.absoluteFilePath()),
                     QDir::toNativeSeparators(
                         QDir(info.absoluteFilePath()).filePath(QStringLiteral("check.mdb")))));
    }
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

    std::unique_ptr<ClientStore> store(new ClientStore(StoreLocation::file(path), nextConnectionName()));
    store->m_busyTimeoutMs = options.busyTimeoutMs;
    store->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->m_connectionName);
    if (!store->m_db.isValid())
        return Opened::failure(QStringLiteral("The SQLite driver of Qt SQL is not installed (Debian package "
                                              "libqt6sql6-sqlite), so %1 cannot be opened.")
                                   .arg(name));
    // Also a reading store opens the file for writing: SQLite rolls back a write that a killed program
    // left unfinished (its hot journal) only through a connection that may write. A reading store never
    // writes anything itself.
    QString connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    if (options.access == Access::ReadOnly) {
        store->m_db.setDatabaseName(existingFileUri(path));
        connectOptions += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        store->m_db.setDatabaseName(path);
    }
    store->m_db.setConnectOptions(connectOptions);
    if (!store->m_db.open())
        return Opened::failure(QStringLiteral("The client database %1 in the folder %2 cannot be opened: %3")
                                   .arg(name, folder, store->m_db.lastError().text()));
    return finishOpening(std::move(store), options.access);
}

void ClientStore::dropPreparedStatements()
{
    m_readQuery.reset();
    m_lockQuery.reset();
    m_removeQuery.reset();
    m_insertQuery.reset();
    m_guardedRemoveQuery.reset();
    m_updateQueries.clear();
}

// The reading statement is prepared at the opening, so that a table the program cannot read fails there;
// the writing ones at their first use.
Status ClientStore::prepareStatements()
{
    dropPreparedStatements();
    if (const Result<QSqlQuery*> read = prepared(m_readQuery, m_selectByKey); !read)
        return failed(read.error());
    return succeeded();
}

Result<QSqlQuery*> ClientStore::prepared(std::optional<QSqlQuery>& kept, const QString& statement)
{
    if (kept)
        return Result<QSqlQuery*>::success(&*kept);
    kept.emplace(m_db);
    kept->setForwardOnly(true);
    if (!kept->prepare(statement)) {
        const QString reason = failure(*kept);
        kept.reset();
        return Result<QSqlQuery*>::failure(reason);
    }
    return Result<QSqlQuery*>::success(&*kept);
}

// "and every column still holds the value bound for it", for the statements that write a record only if
// it is as it was shown: a column without a value (NULL) is shown as an empty text.
QString ClientStore::unchangedCondition() const
{
    QString condition;
    for (const QString& column : ClientRecord::columnNames())
        condition += QStringLiteral(" AND coalesce(%1, '') = ?").arg(column);
    return condition;
}

Result<QSqlQuery*> ClientStore::preparedUpdate(const ClientRecord::Changes& changes, bool guarded)
{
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
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                           .arg(kTable, assignments.join(QStringLiteral(", ")), m_dialect.keyColumn(),
                                guarded ? unchangedCondition() : QString())))
        return Result<QSqlQuery*>::failure(failure(query));
    return Result<QSqlQuery*>::success(&m_updateQueries.emplace(fields, std::move(query)).first->second);
}

Result<std::unique_ptr<ClientStore>> ClientStore::open(const StoreLocation& location, Options options)
{
    if (!location.isServer())
        return open(location.path(), options);
    return openServer(location, options);
}

namespace {
bool isLoginRefusal(const QString& reason)
{
    return reason.contains(QLatin1String("password authentication failed")) ||
           reason.contains(QLatin1String("no password supplied"));
}
} // namespace

// A failure of the server or of the way to it, named with the server (never the password) and what the
// user can do about it.
QString ClientStore::serverFailure(const QString& reason) const
{
    QString advice;
    if (isLoginRefusal(reason)) {
        advice = QStringLiteral("Check the password of the user %1: it belongs in the PostgreSQL password "
                                "file (~/.pgpass, or the file named by PGPASSFILE), or type it when "
                                "Checkwright asks for it.")
                     .arg(m_location.user().isEmpty() ? QStringLiteral("given") : m_location.user());
    } else if (reason.contains(QLatin1String("database")) &&
               reason.contains(QLatin1String("does not exist"))) {
        advice = QStringLiteral("Ask the server's administrator to create the database %1 (see \"Several "
                                "workstations\" in the README), or correct the URL in database.txt or "
                                "--database.")
                     .arg(m_location.database());
    } else if (reason.contains(QLatin1String("SSL"), Qt::CaseInsensitive)) {
        advice = QStringLiteral("The server and the sslmode of the database URL disagree about an encrypted "
                                "connection: turn SSL on at the server, or choose another sslmode in "
                                "database.txt.");
    } else {
        advice = QStringLiteral("Check that the server is running and reachable and that the database URL "
                                "names the right host and port, then try again.");
    }
    // The driver's text may run over several lines ("server closed the connection unexpectedly\n\tThis
    // probably means..."): one line reads as one message.
    QString text = reason.simplified();
    if (text.isEmpty())
        text = QStringLiteral("no answer");
    return QStringLiteral("The client database on %1 cannot be used: %2. %3")
        .arg(m_location.serverName(), text, advice);
}

// The steps after a connection stands, the same on every engine: the server's notices to the log, the
// table checked (or made), the statements prepared.
Result<std::unique_ptr<ClientStore>> ClientStore::finishOpening(std::unique_ptr<ClientStore> store, Access access)
{
    using Opened = Result<std::unique_ptr<ClientStore>>;
    logServerNotices(store->m_db);
    if (const Status schema = store->prepareSchema(access); !schema)
        return Opened::failure(schema.error());
    if (const Status prepared = store->prepareStatements(); !prepared)
        return Opened::failure(prepared.error());
    return Opened::success(std::move(store));
}

Result<std::unique_ptr<ClientStore>> ClientStore::openServer(const StoreLocation& location, Options options)
{
    using Opened = Result<std::unique_ptr<ClientStore>>;
    std::unique_ptr<ClientStore> store(new ClientStore(location, nextConnectionName()));
    store->m_busyTimeoutMs = options.busyTimeoutMs;
    store->m_db = QSqlDatabase::addDatabase(store->m_dialect.driverName(), store->m_connectionName);
    if (!store->m_db.isValid())
        return Opened::failure(
            QStringLiteral("The PostgreSQL driver of Qt SQL is not installed (Debian package "
                           "%1), so %2 cannot be used.")
                .arg(store->m_dialect.driverPackage(), location.serverName()));
    store->m_db.setHostName(location.host());
    store->m_db.setPort(location.port());
    store->m_db.setDatabaseName(location.database());
    store->m_db.setUserName(location.user());
    QStringList connectOptions{QStringLiteral("connect_timeout=10"),
                               QStringLiteral("application_name=checkwright")};
    if (!location.sslMode().isEmpty())
        connectOptions.append(QStringLiteral("sslmode=") + location.sslMode());
    store->m_db.setConnectOptions(connectOptions.join(QLatin1Char(';')));
    // A password typed earlier in this run is used again; else libpq looks in its password file. When
    // the server asks for a password that neither gives, the user is asked (three times at most).
    for (int attempt = 0;; ++attempt) {
        const std::optional<QString> password = StoreLocation::rememberedPassword(location);
        store->m_db.setPassword(password.value_or(QString()));
        if (store->m_db.open())
            break;
        const QString reason = store->m_db.lastError().databaseText().isEmpty()
                                   ? store->m_db.lastError().text()
                                   : store->m_db.lastError().databaseText();
        const StoreLocation::PasswordAsker& ask = StoreLocation::passwordAsker();
        if (!isLoginRefusal(reason) || !ask || attempt >= 3)
            return Opened::failure(store->serverFailure(reason));
        if (password)
            StoreLocation::forgetPassword(location);
        const std::optional<QString> typed =
            ask(location, password ? QStringLiteral("The server refused the password.") : QString());
        if (!typed)
            return Opened::failure(store->serverFailure(reason));
        StoreLocation::rememberPassword(location, *typed);
    }
    return finishOpening(std::move(store), options.access);
}

// After a failure on a server, asks it whether the connection still stands; a broken one is made again
// before the next operation, so that a server that comes back is used again without a restart.
Status ClientStore::reconnectIfLost()
{
    if (!m_dialect.isServer() || !m_connectionLost)
        return succeeded();
    dropPreparedStatements();
    m_db.close();
    if (!m_db.open())
        return failed(serverFailure(m_db.lastError().databaseText().isEmpty()
                                        ? m_db.lastError().text()
                                        : m_db.lastError().databaseText()));
    logServerNotices(m_db);
    m_connectionLost = false;
    return prepareStatements();
}

// The table's columns, lower-cased, with their declared types; empty when there is no table.
Result<QMap<QString, QString>> ClientStore::tableColumns()
{
    using Columns = Result<QMap<QString, QString>>;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    QMap<QString, QString> columns;
    if (query.exec(m_dialect.tableColumns(kTable))) {
        while (query.next())
            columns.insert(query.value(0).toString().toLower(), query.value(1).toString());
    }
    if (query.lastError().isValid()) {
        const QString reason = failure(query);
        if (isLock(query.lastError()) || m_dialect.isServer())
            return Columns::failure(reason);
        return Columns::failure(
            QStringLiteral("The client database %1 in the folder %2 cannot be read: %3. The file was "
                           "left as it is.")
                .arg(fileNameOf(m_path), folderOf(m_path), reason));
    }
    return Columns::success(std::move(columns));
}

Status ClientStore::prepareSchema(Access access)
{
    const QString name = fileNameOf(m_path);
    const QString folder = folderOf(m_path);
    const bool server = m_dialect.isServer();
    Result<QMap<QString, QString>> columns = tableColumns();
    if (!columns)
        return failed(columns.error());

    if (columns.value().isEmpty()) {
        if (access == Access::ReadOnly) {
            if (server)
                return failed(QStringLiteral("The client database on %1 holds no table %2.")
                                  .arg(m_location.serverName(), kTable));
            return failed(QStringLiteral("The client database %1 in the folder %2 holds no table %3.")
                              .arg(name, folder, kTable));
        }
        // Another program may make the table at the same moment: whoever takes the write lock first makes
        // it, the other finds it made.
        const auto cannotMake = [&](const QString& reason) {
            if (server)
                return failed(QStringLiteral("The table %1 cannot be made in the client database on %2: %3")
                                  .arg(kTable, m_location.serverName(), reason));
            return failed(QStringLiteral("The table %1 cannot be made in %2 in the folder %3: %4")
                              .arg(kTable, name, folder, reason));
        };
        if (const Status began = beginWrite(); !began)
            return cannotMake(began.error());
        QSqlQuery create(m_db);
        if (!m_dialect.schemaLock().isEmpty())
            create.exec(m_dialect.schemaLock());
        if (!create.exec(m_dialect.createTable(kTable, ClientRecord::columnNames()))) {
            const QString reason = failure(create);
            m_db.rollback();
            // A server lets two programs make the table at the same moment and refuses the later one:
            // the table the other program made is used.
            columns = tableColumns();
            if (!columns || columns.value().isEmpty())
                return cannotMake(reason);
        } else if (!m_db.commit()) {
            const QString reason = failure(m_db.lastError());
            m_db.rollback();
            return cannotMake(reason);
        } else {
            columns = tableColumns();
        }
        if (!columns)
            return failed(columns.error());
    }

    QStringList missing;
    m_numericColumns.clear();
    // On a server the key column is part of the table; SQLite's row id always is.
    if (server && !columns.value().contains(m_dialect.keyColumn()))
        missing.append(m_dialect.keyColumn());
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        const QString& column = ClientRecord::columnName(field);
        const auto found = columns.value().constFind(column);
        if (found == columns.value().cend())
            missing.append(column);
        else if (m_dialect.typeAltersText(found.value()))
            m_numericColumns.insert(field, found.value());
    }
    if (!missing.isEmpty()) {
        if (server)
            return failed(QStringLiteral("The table %1 in the client database on %2 lacks the column(s) %3. "
                                         "The table was left as it is; ask the server's administrator to "
                                         "add them, or use another database.")
                              .arg(kTable, m_location.serverName(), missing.join(QStringLiteral(", "))));
        return failed(QStringLiteral("The table %1 in the client database %2 in the folder %3 lacks the "
                                     "column(s) %4. The file was left as it is.")
                          .arg(kTable, name, folder, missing.join(QStringLiteral(", "))));
    }

    if (access == Access::ReadWrite) {
        // The duplicate check of the order import looks clients up by their first address line. A
        // database that cannot take the index (a read-only file, a lock held too long, a user who may
        // not make one) still answers, by a full pass.
        QSqlQuery present(m_db);
        present.prepare(m_dialect.indexExists());
        present.bindValue(0, kFirstLineIndex);
        const bool known = present.exec() && present.next();
        present.finish();
        if (!known && beginWrite()) {
            QSqlQuery index(m_db);
            if (!m_dialect.schemaLock().isEmpty())
                index.exec(m_dialect.schemaLock());
            if (index.exec(m_dialect.createIndex(kFirstLineIndex, kTable, m_dialect.firstLineForm())) &&
                m_db.commit())
                return succeeded();
            m_db.rollback();
        }
    }
    return succeeded();
}

QString ClientStore::selectColumns() const
{
    return ClientRecord::columnNames().join(QStringLiteral(", "));
}

bool ClientStore::isLock(const QSqlError& error) const
{
    if (m_dialect.isServer())
        return false; // a server makes writers wait for each other's rows itself
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff; // the primary code of an extended one
    return numeric && (code == kSqliteBusy || code == kSqliteLocked);
}

QString ClientStore::lockedMessage() const
{
    return QStringLiteral("The client database %1 in the folder %2 is locked by another program. Try "
                          "again when that program has finished its work.")
        .arg(fileNameOf(m_path), folderOf(m_path));
}

namespace {
// libpq's words for a connection that broke during the session (the server stopped or restarted, the
// network went away).
bool isConnectionLoss(const QString& text)
{
    static const char* const signs[] = {
        "server closed the connection",   "terminating connection", "no connection to the server",
        "could not receive data",         "could not send data",    "connection to server",
        "SSL connection has been closed", "connection not open",    "Connection refused"};
    for (const char* sign : signs) {
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
} // namespace

QString ClientStore::failure(const QSqlError& error)
{
    if (m_dialect.isServer()) {
        const QString text = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
        if (isConnectionLoss(text) || error.type() == QSqlError::ConnectionError || !m_db.isOpen()) {
            m_connectionLost = true;
            return serverFailure(text);
        }
        return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
    }
    bool numeric = false;
    const int number = error.nativeErrorCode().toInt(&numeric);
    if (isLock(error))
        return lockedMessage();
    if (numeric && number == kSqliteReadonlyRollback)
        return QStringLiteral("%1 holds a change that a program ended before finishing, which must be undone "
                              "first, and Checkwright may not write the file or the folder %2 to undo it. "
                              "Run Checkwright once as a user who may write there")
            .arg(fileNameOf(m_path), folderOf(m_path));
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

// Takes the write lock at the start of the transaction, waiting up to the busy timeout for another
// program's: two writers never meet half way, where SQLite would have to refuse one at once. SQLite's
// own wait looks for a free lock ever more rarely, at last every tenth of a second, so a program that
// writes without pause takes the lock again between two of its writes and the waiting one may never
// find it free. The lock is therefore asked for every millisecond until the timeout has passed.
Status ClientStore::commitStatements(const QStringList& statements)
{
    QSqlQuery query(m_db);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            const QString reason = failure(query.lastError());
            query.finish();
            m_db.rollback();
            return failed(reason);
        }
    }
    query.finish();
    if (!m_db.commit()) {
        const QString reason = failure(m_db.lastError());
        m_db.rollback();
        return failed(reason);
    }
    return succeeded();
}

int ClientStore::setLockWait(int waitMs)
{
    const int before = m_busyTimeoutMs;
    m_busyTimeoutMs = waitMs;
    if (!m_dialect.isServer()) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
    }
    return before;
}

Status ClientStore::beginWrite(std::optional<int> waitMs)
{
    if (const Status connected = reconnectIfLost(); !connected)
        return connected;
    if (m_dialect.isServer()) {
        QSqlQuery begin(m_db);
        if (!begin.exec(m_dialect.beginWrite()))
            return failed(failure(begin));
        return succeeded();
    }
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    const QDeadlineTimer deadline(waitMs.value_or(m_busyTimeoutMs));
    bool began = false;
    for (;;) {
        began = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (began || !isLock(query.lastError()) || deadline.hasExpired())
            break;
        QThread::msleep(1);
    }
    const QSqlError error = query.lastError();
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeoutMs));
    if (!began)
        return failed(failure(error));
    return succeeded();
}

// Reads back the written texts that sit in numeric columns, inside the open transaction: a text the
// column's type turned into a number that reads differently is refused.
Status ClientStore::checkStoredExactly(qint64 key, const ClientRecord::Changes& written)
{
    QList<ClientRecord::Field> fields;
    QStringList columns;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (m_numericColumns.contains(it.key())) {
            fields.append(it.key());
            columns.append(ClientRecord::columnName(it.key()));
        }
    }
    if (fields.isEmpty())
        return succeeded();
    QSqlQuery& query = *m_readQuery;
    query.bindValue(0, key);
    if (!query.exec() || !query.next()) {
        const QString reason = query.lastError().isValid()
                                   ? failure(query)
                                   : QStringLiteral("The stored client record could not be read back.");
        query.finish();
        return failed(reason);
    }
    QStringList changed;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString stored = query.value(fields.at(i)).toString();
        const QString& meant = written.value(fields.at(i));
        if (stored != meant)
            changed.append(QStringLiteral("%1 (%2) \"%3\" as \"%4\"")
                               .arg(columns.at(i), m_numericColumns.value(fields.at(i)), meant, stored));
    }
    query.finish();
    if (!changed.isEmpty()) {
        return failed(QStringLiteral("The client database %1 would not keep these values as "
                                     "they were written, because of the types of their columns: %2. Nothing "
                                     "was stored. Columns that hold such values need the type TEXT.")
                          .arg(where(), changed.join(QStringLiteral("; "))));
    }
    return succeeded();
}

QString ClientStore::failure(const QSqlQuery& query)
{
    return failure(query.lastError());
}

Result<QList<qint64>> ClientStore::keys()
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<QList<qint64>>::failure(connected.error());
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %2 FROM %1 ORDER BY %2").arg(kTable, m_dialect.keyColumn())))
        return Result<QList<qint64>>::failure(failure(query));
    QList<qint64> keys;
    while (query.next())
        keys.append(query.value(0).toLongLong());
    if (query.lastError().isValid())
        return Result<QList<qint64>>::failure(failure(query));
    return Result<QList<qint64>>::success(std::move(keys));
}

Result<ClientRecord> ClientStore::read(qint64 key)
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<ClientRecord>::failure(connected.error());
    QSqlQuery& query = *m_readQuery;
    query.bindValue(0, key);
    if (!query.exec())
        return Result<ClientRecord>::failure(failure(query));
    if (!query.next()) {
        const bool error = query.lastError().isValid();
        const QString message = error ? failure(query) : deletedMeanwhileMessage();
        query.finish();
        return Result<ClientRecord>::failure(message);
    }
    ClientRecord record;
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        record[field] = query.value(field).toString();
    query.finish();
    return Result<ClientRecord>::success(std::move(record));
}

Result<qint64> ClientStore::insert(const ClientRecord& record)
{
    if (const Status began = beginWrite(); !began)
        return Result<qint64>::failure(began.error());
    const Result<QSqlQuery*> prepared = this->prepared(m_insertQuery, m_insertRow);
    if (!prepared) {
        m_db.rollback();
        return Result<qint64>::failure(prepared.error());
    }
    QSqlQuery& query = *prepared.value();
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        query.bindValue(field, record[field]);
    if (!query.exec() || (m_dialect.insertReturnsKey() && !query.next())) {
        const QString message = failure(query);
        query.finish();
        m_db.rollback();
        return Result<qint64>::failure(message);
    }
    const qint64 key =
        m_dialect.insertReturnsKey() ? query.value(0).toLongLong() : query.lastInsertId().toLongLong();
    query.finish();
    ClientRecord::Changes written;
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        written.insert(field, record[field]);
    if (const Status exact = checkStoredExactly(key, written); !exact) {
        m_db.rollback();
        return Result<qint64>::failure(exact.error());
    }
    if (!m_db.commit()) {
        const QString message = failure(m_db.lastError());
        m_db.rollback();
        return Result<qint64>::failure(message);
    }
    return Result<qint64>::success(key);
}

// Runs a prepared change of one record inside the open transaction and commits it; a record that is no
// longer there (another program deleted it), or a written text that would not read back as it was
// written, undoes the transaction.
Result<ClientStore::WriteOutcome> ClientStore::commitChangeOfOneRecord(QSqlQuery& query, qint64 key,
                                                                       const ClientRecord::Changes& written)
{
    using Outcome = Result<WriteOutcome>;
    if (!query.exec()) {
        const QString message = failure(query);
        query.finish();
        m_db.rollback();
        return Outcome::failure(message);
    }
    if (query.numRowsAffected() == 0) {
        query.finish();
        m_db.rollback();
        return Outcome::success(WriteOutcome::DeletedMeanwhile);
    }
    query.finish();
    if (const Status exact = checkStoredExactly(key, written); !exact) {
        m_db.rollback();
        return Outcome::failure(exact.error());
    }
    if (!m_db.commit()) {
        const QString message = failure(m_db.lastError());
        m_db.rollback();
        return Outcome::failure(message);
    }
    return Outcome::success(WriteOutcome::Written);
}

// The kept update of the given fields, bound to these values and this record.
Result<QSqlQuery*> ClientStore::boundUpdate(qint64 key, const ClientRecord::Changes& changes)
{
    const Result<QSqlQuery*> query = preparedUpdate(changes, false);
    if (!query)
        return query;
    int bound = 0;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        query.value()->bindValue(bound++, it.value());
    query.value()->bindValue(bound, key);
    return query;
}

Result<ClientStore::WriteOutcome> ClientStore::update(qint64 key, const ClientRecord::Changes& changes)
{
    if (const Status began = beginWrite(); !began)
        return Result<WriteOutcome>::failure(began.error());
    const Result<QSqlQuery*> query = boundUpdate(key, changes);
    if (!query) {
        m_db.rollback();
        return Result<WriteOutcome>::failure(query.error());
    }
    return commitChangeOfOneRecord(*query.value(), key, changes);
}

Result<ClientStore::WriteOutcome> ClientStore::remove(qint64 key)
{
    if (const Status began = beginWrite(); !began)
        return Result<WriteOutcome>::failure(began.error());
    const Result<QSqlQuery*> query = prepared(m_removeQuery, m_removeByKey);
    if (!query) {
        m_db.rollback();
        return Result<WriteOutcome>::failure(query.error());
    }
    query.value()->bindValue(0, key);
    return commitChangeOfOneRecord(*query.value(), key, {});
}

Result<bool> ClientStore::hasClientWithFirstLine(const QString& name)
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<bool>::failure(connected.error());
    const QString wanted = Text::trimSpaces(name).toLower();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (isAscii(wanted)) {
        // The database lower-cases only ASCII letters, so for an ASCII name the indexed form finds every
        // candidate; each is confirmed with the program's own comparison.
        query.prepare(
            QStringLiteral("SELECT address1 FROM %1 WHERE %2 = ?").arg(kTable, m_dialect.firstLineForm()));
        query.bindValue(0, wanted);
    } else {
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

Result<QStringList> ClientStore::allFirstAddressLines()
{
    if (const Status connected = reconnectIfLost(); !connected)
        return Result<QStringList>::failure(connected.error());
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT address1 FROM %1 ORDER BY %2").arg(kTable, m_dialect.keyColumn())))
        return Result<QStringList>::failure(failure(query));
    QStringList lines;
    while (query.next())
        lines.append(query.value(0).toString());
    if (query.lastError().isValid())
        return Result<QStringList>::failure(failure(query));
    return Result<QStringList>::success(std::move(lines));
}

Result<QList<ClientStore::KeyedRecord>> ClientStore::readAfter(qint64 key, int count)
{
    using Read = Result<QList<KeyedRecord>>;
    if (const Status connected = reconnectIfLost(); !connected)
        return Read::failure(connected.error());
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 > ? ORDER BY %2 LIMIT ?")
                      .arg(selectColumns(), m_dialect.keyColumn(), kTable));
    query.bindValue(0, key);
    query.bindValue(1, count);
    if (!query.exec())
        return Read::failure(failure(query));
    QList<KeyedRecord> records;
    while (query.next()) {
        KeyedRecord read;
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            read.record[field] = query.value(field).toString();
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
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(selectColumns(), kTable, m_dialect.keyColumn())))
        return failed(failure(query));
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

Result<ClientStore::GuardedWrite> ClientStore::updateIfUnchanged(qint64 key, const ClientRecord& shown,
                                                                 const ClientRecord::Changes& changes)
{
    if (m_dialect.isServer() && m_numericColumns.isEmpty() && !changes.isEmpty())
        return writeInOneStatement(key, shown, &changes);
    return writeIfUnchanged(key, shown, [&]() {
        if (changes.isEmpty()) {
            m_db.rollback();
            return Result<WriteOutcome>::success(WriteOutcome::Written);
        }
        const Result<QSqlQuery*> query = boundUpdate(key, changes);
        if (!query) {
            m_db.rollback();
            return Result<WriteOutcome>::failure(query.error());
        }
        return commitChangeOfOneRecord(*query.value(), key, changes);
    });
}

Result<ClientStore::GuardedWrite> ClientStore::removeIfUnchanged(qint64 key, const ClientRecord& shown)
{
    if (m_dialect.isServer() && m_numericColumns.isEmpty())
        return writeInOneStatement(key, shown, nullptr);
    return writeIfUnchanged(key, shown, [&]() {
        const Result<QSqlQuery*> query = prepared(m_removeQuery, m_removeByKey);
        if (!query) {
            m_db.rollback();
            return Result<WriteOutcome>::failure(query.error());
        }
        query.value()->bindValue(0, key);
        return commitChangeOfOneRecord(*query.value(), key, {});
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
    const Result<QSqlQuery*> prepared =
        changes ? preparedUpdate(*changes, true)
                : this->prepared(m_guardedRemoveQuery, m_removeByKey + unchangedCondition());
    if (!prepared)
        return Guarded::failure(prepared.error());
    QSqlQuery& query = *prepared.value();
    int bound = 0;
    if (changes) {
        for (auto it = changes->cbegin(); it != changes->cend(); ++it)
            query.bindValue(bound++, it.value());
    }
    query.bindValue(bound++, key);
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        query.bindValue(bound++, shown[field].isNull() ? QStringLiteral("") : shown[field]);
    if (!query.exec()) {
        const QString message = failure(query);
        query.finish();
        return Guarded::failure(message);
    }
    const int affected = query.numRowsAffected();
    query.finish();
    GuardedWrite result;
    if (affected > 0)
        return Guarded::success(result);
    QSqlQuery& current = *m_readQuery;
    current.bindValue(0, key);
    if (!current.exec()) {
        const QString message = failure(current);
        current.finish();
        return Guarded::failure(message);
    }
    if (!current.next()) {
        const bool error = current.lastError().isValid();
        const QString message = error ? failure(current) : QString();
        current.finish();
        if (error)
            return Guarded::failure(message);
        result.outcome = WriteOutcome::DeletedMeanwhile;
        return Guarded::success(result);
    }
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        result.stored[field] = current.value(field).toString();
    current.finish();
    result.outcome = WriteOutcome::ChangedMeanwhile;
    return Guarded::success(result);
}

// Begins a write, reads the record inside it and runs the write only when the record still holds what
// was shown; the write commits the transaction, every other way out rolls it back.
Result<ClientStore::GuardedWrite>
ClientStore::writeIfUnchanged(qint64 key, const ClientRecord& shown,
                              const std::function<Result<WriteOutcome>()>& write)
{
    using Guarded = Result<GuardedWrite>;
    if (const Status began = beginWrite(); !began)
        return Guarded::failure(began.error());
    // Read inside the write transaction: SQLite holds the write lock already, a server locks the row, so
    // nobody changes it between this check and the write.
    const Result<QSqlQuery*> locking = prepared(m_lockQuery, m_selectByKey + m_dialect.lockRowSuffix());
    if (!locking) {
        m_db.rollback();
        return Guarded::failure(locking.error());
    }
    QSqlQuery& current = *locking.value();
    current.bindValue(0, key);
    if (!current.exec()) {
        const QString message = failure(current);
        m_db.rollback();
        return Guarded::failure(message);
    }
    GuardedWrite result;
    if (!current.next()) {
        const bool error = current.lastError().isValid();
        const QString message = error ? failure(current) : QString();
        current.finish();
        m_db.rollback();
        if (error)
            return Guarded::failure(message);
        result.outcome = WriteOutcome::DeletedMeanwhile;
        return Guarded::success(result);
    }
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        result.stored[field] = current.value(field).toString();
    current.finish();
    if (result.stored != shown) {
        m_db.rollback();
        result.outcome = WriteOutcome::ChangedMeanwhile;
        return Guarded::success(result);
    }
    const Result<WriteOutcome> written = write();
    if (!written)
        return Guarded::failure(written.error());
    result.outcome = written.value();
    return Guarded::success(result);
}

Status ClientStore::insertAll(const std::function<Result<bool>(ClientRecord&)>& next,
                              const std::function<void(qint64 done)>& progress)
{
    if (const Status began = beginWrite(); !began)
        return began;
    QSqlQuery query(m_db);
    if (!query.prepare(m_insertRow)) {
        const QString message = failure(query);
        m_db.rollback();
        return failed(message);
    }
    ClientRecord record;
    qint64 done = 0;
    for (;;) {
        const Result<bool> more = next(record);
        if (!more) {
            m_db.rollback();
            return failed(more.error());
        }
        if (!more.value())
            break;
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            query.bindValue(field, record[field]);
        if (!query.exec()) {
            const QString message = failure(query);
            m_db.rollback();
            return failed(message);
        }
        const qint64 key = m_dialect.insertReturnsKey() ? (query.next() ? query.value(0).toLongLong() : -1)
                                                        : query.lastInsertId().toLongLong();
        query.finish();
        if (!m_numericColumns.isEmpty()) {
            ClientRecord::Changes written;
            for (const ClientRecord::Field field : ClientRecord::kAllFields)
                written.insert(field, record[field]);
            if (const Status exact = checkStoredExactly(key, written); !exact) {
                m_db.rollback();
                return exact;
            }
        }
        ++done;
        if (progress)
            progress(done);
    }
    if (!m_db.commit()) {
        const QString message = failure(m_db.lastError());
        m_db.rollback();
        return failed(message);
    }
    return succeeded();
}

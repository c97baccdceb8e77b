#include "store/storeconnection.h"

#include "common/datafolder.h"
#include "common/sqlitefile.h"

#include <atomic>
#include <libpq-fe.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <sqlite3.h>

namespace {
Q_LOGGING_CATEGORY(serverNotices, "checkwright.server")

// What the server says outside an answer (a notice, the connection ended by its administrator) goes to
// the program's log, where Qt's own notes go, instead of straight to standard error: a failure it
// causes is reported by the statement that meets it, in the program's words.
void logServerNotice(void*, const char* message)
{
    qCWarning(serverNotices, "%s", message);
}

// libpq's connection under Qt's PostgreSQL driver; none under another driver.
PGconn* libpqConnection(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type by the struct behind libpq's typedef.
    const char* type = handle.isValid() ? handle.typeName() : nullptr;
    if (type && (qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0))
        return *static_cast<PGconn* const*>(handle.constData());
    return nullptr;
}

void logServerNotices(const QSqlDatabase& db)
{
    if (PGconn* connection = libpqConnection(db))
        PQsetNoticeProcessor(connection, &logServerNotice, nullptr);
}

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

bool isLoginRefusal(const QString& reason)
{
    return reason.contains(QLatin1String("password authentication failed")) ||
           reason.contains(QLatin1String("no password supplied"));
}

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

// The driver's own words for why the connection could not be opened.
QString openingFailure(const QSqlDatabase& db)
{
    return db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText();
}
} // namespace

StoreConnection::StoreConnection(StoreLocation location)
    : m_path(location.path()), m_location(std::move(location)), m_dialect(m_location.engine()),
      m_connectionName(nextConnectionName())
{
}

StoreConnection::~StoreConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString StoreConnection::where() const
{
    if (m_dialect.isServer())
        return m_location.serverName();
    return QStringLiteral("%1 in the folder %2").arg(fileNameOf(m_path), folderOf(m_path));
}

bool StoreConnection::looksLikeSqlite(const QString& path)
{
    return SqliteFile::looksLikeDatabase(path);
}

Status StoreConnection::open(Options options)
{
    m_busyTimeoutMs = options.busyTimeoutMs;
    const Status opened = m_dialect.isServer() ? openServer(options) : openFile(options);
    if (opened)
        logServerNotices(m_db);
    return opened;
}

Status StoreConnection::openFile(Options options)
{
    const QFileInfo info(m_path);
    const QString name = fileNameOf(m_path);
    const QString folder = folderOf(m_path);
    if (info.isDir()) {
        return failed(QStringLiteral("%1 is a folder, not a client database file. Name the "
                                     "database file itself, such as %2.")
                          .arg(QDir::toNativeSeparators(info.absoluteFilePath()),
                               QDir::toNativeSeparators(
                                   QDir(info.absoluteFilePath()).filePath(DataFile::clientDatabase))));
    }
    if (!info.exists()) {
        if (options.access == Access::ReadOnly)
            return failed(
                QStringLiteral("There is no client database %1 in the folder %2.").arg(name, folder));
    } else if (info.size() > 0 && !looksLikeSqlite(m_path)) {
        // An old database of another kind, or a damaged or foreign file: never opened by the engine, so
        // it cannot be changed.
        return failed(QStringLiteral("The file %1 in the folder %2 is not a client database that "
                                     "Checkwright can read (it is not an SQLite database). The file "
                                     "was left as it is. Move it out of that folder to start with an "
                                     "empty database, or choose another data folder.")
                          .arg(name, folder));
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!m_db.isValid())
        return failed(QStringLiteral("The SQLite driver of Qt SQL is not installed (Debian package "
                                     "libqt6sql6-sqlite), so %1 cannot be opened.")
                          .arg(name));
    // Also a reading store opens the file for writing: SQLite rolls back a write that a killed program
    // left unfinished (its hot journal) only through a connection that may write. A reading store never
    // writes anything itself.
    QString connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    if (options.access == Access::ReadOnly) {
        m_db.setDatabaseName(existingFileUri(m_path));
        connectOptions += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        m_db.setDatabaseName(m_path);
    }
    m_db.setConnectOptions(connectOptions);
    if (!m_db.open())
        return failed(QStringLiteral("The client database %1 in the folder %2 cannot be opened: %3")
                          .arg(name, folder, m_db.lastError().text()));
    return succeeded();
}

Status StoreConnection::openServer(Options)
{
    m_db = QSqlDatabase::addDatabase(m_dialect.driverName(), m_connectionName);
    if (!m_db.isValid())
        return failed(QStringLiteral("The PostgreSQL driver of Qt SQL is not installed (Debian package "
                                     "%1), so %2 cannot be used.")
                          .arg(m_dialect.driverPackage(), m_location.serverName()));
    m_db.setHostName(m_location.host());
    m_db.setPort(m_location.port());
    m_db.setDatabaseName(m_location.database());
    m_db.setUserName(m_location.user());
    QStringList connectOptions{QStringLiteral("connect_timeout=10"),
                               QStringLiteral("application_name=checkwright")};
    if (!m_location.sslMode().isEmpty())
        connectOptions.append(QStringLiteral("sslmode=") + m_location.sslMode());
    m_db.setConnectOptions(connectOptions.join(QLatin1Char(';')));
    // A password typed earlier in this run is used again; else libpq looks in its password file. When
    // the server asks for a password that neither gives, the user is asked (three times at most).
    for (int attempt = 0;; ++attempt) {
        const std::optional<QString> password = StoreLocation::rememberedPassword(m_location);
        m_db.setPassword(password.value_or(QString()));
        if (m_db.open())
            return succeeded();
        const QString reason = openingFailure(m_db);
        const StoreLocation::PasswordAsker& ask = StoreLocation::passwordAsker();
        if (!isLoginRefusal(reason) || !ask || attempt >= 3)
            return failed(serverFailure(reason));
        if (password)
            StoreLocation::forgetPassword(m_location);
        const std::optional<QString> typed =
            ask(m_location, password ? QStringLiteral("The server refused the password.") : QString());
        if (!typed)
            return failed(serverFailure(reason));
        StoreLocation::rememberPassword(m_location, *typed);
    }
}

// A failure of the server or of the way to it, named with the server (never the password) and what the
// user can do about it.
QString StoreConnection::serverFailure(const QString& reason) const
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

// After a failure on a server that broke the connection, it is made again, so that a server that comes
// back is used again without a restart. The store drops its prepared statements first.
Status StoreConnection::reconnect()
{
    m_db.close();
    if (!m_db.open())
        return failed(serverFailure(openingFailure(m_db)));
    logServerNotices(m_db);
    m_connectionLost = false;
    return succeeded();
}

bool StoreConnection::isLock(const QSqlError& error) const
{
    if (m_dialect.isServer())
        return false; // a server makes writers wait for each other's rows itself
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff; // the primary code of an extended one
    return numeric && (code == kSqliteBusy || code == kSqliteLocked);
}

QString StoreConnection::lockedMessage() const
{
    return QStringLiteral("The client database %1 in the folder %2 is locked by another program. Try "
                          "again when that program has finished its work.")
        .arg(fileNameOf(m_path), folderOf(m_path));
}

QString StoreConnection::failure(const QSqlError& error)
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

QString StoreConnection::failure(const QSqlQuery& query)
{
    return failure(query.lastError());
}

PGconn* StoreConnection::serverHandle()
{
    if (!m_dialect.isServer() || !m_db.isOpen())
        return nullptr;
    return libpqConnection(m_db);
}

sqlite3* StoreConnection::sqliteHandle()
{
    if (m_dialect.isServer() || !m_db.driver())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

Result<sqlite3_stmt*> StoreConnection::sqlitePrepare(const QString& statement)
{
    sqlite3* handle = sqliteHandle();
    if (!handle)
        return Result<sqlite3_stmt*>::failure(QStringLiteral("The client database is not an SQLite file."));
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const int code = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &prepared, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return Result<sqlite3_stmt*>::failure(sqliteFailure(code, "Unable to execute statement"));
    }
    return Result<sqlite3_stmt*>::success(prepared);
}

QString StoreConnection::sqliteFailure(int code, const char* what)
{
    sqlite3* handle = sqliteHandle();
    const QString text = handle ? QString(static_cast<const QChar*>(sqlite3_errmsg16(handle))) : QString();
    return failure(QSqlError(QCoreApplication::translate("QSQLiteResult", what), text,
                             QSqlError::StatementError, QString::number(code)));
}

int StoreConnection::setLockWait(int waitMs)
{
    const int before = m_busyTimeoutMs;
    m_busyTimeoutMs = waitMs;
    if (!m_dialect.isServer()) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
    }
    return before;
}

// Takes the write lock at the start of the transaction, waiting up to the busy timeout for another
// program's: two writers never meet half way, where SQLite would have to refuse one at once. SQLite's
// own wait looks for a free lock ever more rarely, at last every tenth of a second, so a program that
// writes without pause takes the lock again between two of its writes and the waiting one may never
// find it free. The lock is therefore asked for every millisecond until the timeout has passed.
Status StoreConnection::beginWrite(std::optional<int> waitMs)
{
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

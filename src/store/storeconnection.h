#pragma once

#include "common/result.h"
#include "store/storedialect.h"
#include "store/storelocation.h"

#include <optional>
#include <QSqlDatabase>

class QSqlError;
class QSqlQuery;
struct pg_conn;
struct sqlite3;
struct sqlite3_stmt;

// The connection under a client store: check.mdb opened through Qt's SQLite driver or a database on a
// PostgreSQL server, the engine's failures in the program's words (a lock named as such, a server named
// with what the user can do), and the write lock taken at the start of every write. Only the store's own
// classes use it; the rest of the program reaches the database through ClientStore and StoreTransaction.
class StoreConnection
{
public:
    enum class Access
    {
        ReadWrite,
        ReadOnly
    };
    struct Options
    {
        Access access = Access::ReadWrite;
        // How long a read or a write waits for another program's lock before it fails.
        int busyTimeoutMs = 5000;
    };

    explicit StoreConnection(StoreLocation location);
    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    // Opens the file or connects to the server, as ClientStore::open describes.
    Status open(Options options);

    const QString& path() const { return m_path; }
    const StoreLocation& location() const { return m_location; }
    const StoreDialect& dialect() const { return m_dialect; }
    QString where() const;
    QSqlDatabase& database() { return m_db; }
    int lockWait() const { return m_busyTimeoutMs; }

    // A server whose connection broke is connected again before the next operation.
    bool isLost() const { return m_dialect.isServer() && m_connectionLost; }
    Status reconnect();

    // Takes the write lock at the start of a transaction, waiting up to waitMs (else the busy timeout).
    Status beginWrite(std::optional<int> waitMs = std::nullopt);
    // How many writes are open on the connection, the outermost transaction and the savepoints in it.
    int openWrites() const { return m_openWrites; }
    void setOpenWrites(int count) { m_openWrites = count; }
    // How long reads and writes wait for another program's lock from now on; gives the wait before.
    int setLockWait(int waitMs);

    // A failed query's message, a lock reported as such; a server's lost connection is noted.
    QString failure(const QSqlError& error);
    QString failure(const QSqlQuery& query);
    bool isLock(const QSqlError& error) const;

    // The SQLite connection under Qt's driver, for the reads that run at every move or over every key
    // through SQLite's own interface (Qt's driver makes a value and a description of each column for
    // every row); none on a server.
    sqlite3* sqliteHandle();
    // A failure of SQLite's own interface (its result code, in the words of Qt's driver for `what`) as
    // failure() gives every other.
    QString sqliteFailure(int code, const char* what);
    // A statement prepared through SQLite's own interface (to be finalized by the caller), or why not.
    Result<sqlite3_stmt*> sqlitePrepare(const QString& statement);
    // The libpq connection under Qt's driver on a server, for the reads that run at every lookup
    // (ServerStatement); none on check.mdb or while the connection is closed.
    pg_conn* serverHandle();

    // The first bytes of every SQLite 3 database file.
    static bool looksLikeSqlite(const QString& path);

private:
    Status openFile(Options options);
    Status openServer(Options options);
    QString serverFailure(const QString& reason) const;
    QString lockedMessage() const;

    QString m_path;
    StoreLocation m_location;
    StoreDialect m_dialect;
    bool m_connectionLost = false;
    QString m_connectionName;
    QSqlDatabase m_db;
    int m_busyTimeoutMs = 5000;
    int m_openWrites = 0;
};

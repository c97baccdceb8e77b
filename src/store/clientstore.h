#pragma once

#include "common/result.h"
#include "records/clientrecord.h"
#include "store/storedialect.h"
#include "store/storelocation.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>

// The client database: check.mdb, an SQLite file, or a database on a PostgreSQL server that several
// workstations share, both reached through Qt SQL and holding the table checkinformation with one text
// column per ClientRecord field. Rows are addressed by their key (SQLite's row id, the server's identity
// column recordkey); the table's own order is the order of the keys, the order rows were added. Every value
// is bound as a parameter and every write is one transaction that takes the write lock at its start, so that
// programs writing at the same time wait for each other instead of failing. Reads and writes wait up to the
// busy timeout for another program's lock; a lock that lasts longer is reported as such, naming the file.
class ClientStore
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

    // Opens the database file. ReadWrite creates the file and the table when missing; ReadOnly needs
    // both and changes neither. Both open the file for writing where it may be written, so that a
    // write left unfinished by a program that was killed (a hot journal) is rolled back before the
    // first read. A file that is not an SQLite database is refused and left untouched; so is a table
    // that lacks one of the columns.
    //
    // A table made by another program may give a column a numeric type (INTEGER, REAL, NUMERIC), under
    // which SQLite stores a text that looks like a number as that number: "021000021" would come back
    // as "21000021" and "1.50" as "1.5". Such a table is read as it is, but a write whose text would
    // not come back exactly is refused, naming the column, and nothing of it is stored.
    static Result<std::unique_ptr<ClientStore>> open(const QString& path, Options options);
    static Result<std::unique_ptr<ClientStore>> open(const QString& path) { return open(path, Options()); }
    // Opens the store at a location: an SQLite file as above, or a server database, whose table is made
    // on first use and never altered when present. A server that cannot be reached, refuses the login
    // or lacks the database gets a message naming the server (never the password) and what to do; a
    // password the user typed is asked for through StoreLocation's asker and kept in memory.
    static Result<std::unique_ptr<ClientStore>> open(const StoreLocation& location, Options options);
    ~ClientStore();
    ClientStore(const ClientStore&) = delete;
    ClientStore& operator=(const ClientStore&) = delete;

    const QString& path() const { return m_path; }
    const StoreLocation& location() const { return m_location; }
    const StoreDialect& dialect() const { return m_dialect; }
    // Where the store is, for messages: "check.mdb in the folder /data", or the server and database.
    QString where() const;

    // Every key in table order. Only the keys are read, never the rows.
    Result<QList<qint64>> keys();
    Result<ClientRecord> read(qint64 key);
    // Stores one complete record in one transaction; the result is its key, after every other key.
    Result<qint64> insert(const ClientRecord& record);
    // What became of a write of one record.
    enum class WriteOutcome
    {
        Written,
        ChangedMeanwhile, // another program changed the record after it was shown; nothing was written
        DeletedMeanwhile, // the record is no longer in the table; nothing was written
    };
    // Writes the given fields (field number -> text) of one record in one transaction, whatever the
    // record holds now. Nothing is written when the record is no longer in the table.
    Result<WriteOutcome> update(qint64 key, const ClientRecord::Changes& changes);
    // A write that first checks, inside its transaction, that the record still holds the values it was
    // shown with. When another program changed or deleted it meanwhile nothing is written and the
    // result says so, with the record as it is stored now.
    struct GuardedWrite
    {
        WriteOutcome outcome = WriteOutcome::Written;
        ClientRecord stored; // the record as stored now, when it was changed meanwhile
    };
    Result<GuardedWrite> updateIfUnchanged(qint64 key, const ClientRecord& shown,
                                           const ClientRecord::Changes& changes);
    // Removes the record whatever it holds now; nothing happens when it is no longer in the table.
    Result<WriteOutcome> remove(qint64 key);
    // Removes the record only if it still holds the values it was shown with, as updateIfUnchanged.
    Result<GuardedWrite> removeIfUnchanged(qint64 key, const ClientRecord& shown);
    // The message given when a record to be read, written or removed is no longer in the table.
    static QString deletedMeanwhileMessage();
    // Stores records in table order in one transaction: all of them or none. next fills the next record
    // and gives true, gives false after the last, or fails, which undoes the whole transaction.
    Status insertAll(const std::function<Result<bool>(ClientRecord&)>& next,
                     const std::function<void(qint64 done)>& progress = {});

    // Is there a client whose address1, with spaces trimmed and lower-cased, equals the given name
    // trimmed and lower-cased? Served by an index on that form of address1.
    Result<bool> hasClientWithFirstLine(const QString& name);
    // The address1 of every record, in table order.
    Result<QStringList> allFirstAddressLines();
    // Up to count records that follow the given key in table order, with their keys.
    struct KeyedRecord
    {
        qint64 key = 0;
        ClientRecord record;
    };
    Result<QList<KeyedRecord>> readAfter(qint64 key, int count);
    // Visits every record in table order; the visitor returns false to stop.
    Status forEachRecord(const std::function<bool(const ClientRecord&)>& visit);

    // The first bytes of every SQLite 3 database file.
    static bool looksLikeSqlite(const QString& path);

    // The connection, for the parts that keep tables of their own beside the clients (the find's
    // index, the print register). Their writes start with beginWriting(), as the store's own do.
    QSqlDatabase database() const { return m_db; }
    Status beginWriting() { return beginWrite(); }
    // The same, waiting at most waitMs for another program's write lock (a write the user did not ask
    // for, such as making the find's index, gives way at once).
    Status beginWriting(int waitMs) { return beginWrite(waitMs); }
    // How long reads and writes wait for another program's lock from now on; gives the wait before.
    int setLockWait(int waitMs);
    // Runs the statements in the write begun with beginWriting() and commits it; a failure rolls the whole
    // write back and is the database's reason.
    Status commitStatements(const QStringList& statements);
    // A failed query's message, a lock reported as such.
    QString describe(const QSqlError& error) { return failure(error); }

private:
    Status beginWrite(std::optional<int> waitMs = std::nullopt);
    Status reconnectIfLost();
    QString serverFailure(const QString& reason) const;
    Status prepareStatements();
    void dropPreparedStatements();
    // A statement prepared once per session and kept; nothing when it cannot be prepared (the reason is
    // then the query's last error).
    Result<QSqlQuery*> prepared(std::optional<QSqlQuery>& kept, const QString& statement);
    Result<QSqlQuery*> preparedUpdate(const ClientRecord::Changes& changes, bool guarded);
    Result<WriteOutcome> commitChangeOfOneRecord(QSqlQuery& query, qint64 key,
                                                 const ClientRecord::Changes& written);
    Result<GuardedWrite> writeIfUnchanged(qint64 key, const ClientRecord& shown,
                                          const std::function<Result<WriteOutcome>()>& write);
    Result<QSqlQuery*> boundUpdate(qint64 key, const ClientRecord::Changes& changes);
    Result<GuardedWrite> writeInOneStatement(qint64 key, const ClientRecord& shown,
                                             const ClientRecord::Changes* changes);
    QString unchangedCondition() const;
    Status checkStoredExactly(qint64 key, const ClientRecord::Changes& written);
    bool isLock(const QSqlError& error) const;
    QString lockedMessage() const;
    ClientStore(StoreLocation location, QString connectionName);
    static Result<std::unique_ptr<ClientStore>> openServer(const StoreLocation& location, Options options);
    static Result<std::unique_ptr<ClientStore>> finishOpening(std::unique_ptr<ClientStore> store, Access access);
    Status prepareSchema(Access access);
    Result<QMap<QString, QString>> tableColumns();
    QString failure(const QSqlQuery& query);
    QString failure(const QSqlError& error);
    QString selectColumns() const;

    QString m_path;
    StoreLocation m_location;
    StoreDialect m_dialect{StoreLocation::Engine::Sqlite};
    // A server whose connection broke is connected again before the next operation.
    bool m_connectionLost = false;
    QString m_connectionName;
    QSqlDatabase m_db;
    // The statements of one record, built once from ClientRecord's column names.
    QString m_selectByKey; // every column of the record with the key
    QString m_removeByKey;
    QString m_insertRow;
    // The same, prepared once per session: a server then parses and plans each only once.
    std::optional<QSqlQuery> m_readQuery;
    std::optional<QSqlQuery> m_lockQuery;
    std::optional<QSqlQuery> m_removeQuery;
    std::optional<QSqlQuery> m_insertQuery;
    std::optional<QSqlQuery> m_guardedRemoveQuery;
    // The update of each set of fields written so far, by the set's bits (1 << field); with kGuardedBit,
    // the update that also checks the record's values.
    std::map<quint32, QSqlQuery> m_updateQueries;
    static constexpr quint32 kGuardedBit = quint32(1) << 31;
    int m_busyTimeoutMs = 5000;
    // The declared type of each column whose type makes SQLite turn number-like texts into numbers.
    QMap<ClientRecord::Field, QString> m_numericColumns;
};

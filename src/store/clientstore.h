#pragma once

#include "common/result.h"
#include "records/clientrecord.h"
#include "records/recordmerge.h"
#include "store/recordstatements.h"
#include "store/storeconnection.h"
#include "store/storedialect.h"
#include "store/storelocation.h"
#include "store/storeschema.h"

#include <functional>
#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QSqlQuery>

class QSqlError;
class StoreTransaction;

// The client database: check.mdb, an SQLite file, or a database on a PostgreSQL server that several
// workstations share, both reached through Qt SQL and holding the table checkinformation with one text
// column per ClientRecord field. Rows are addressed by their key (SQLite's row id, the server's identity
// column recordkey); the table's own order is the order of the keys, the order rows were added. Every value
// is bound as a parameter and every write is one transaction that takes the write lock at its start, so that
// programs writing at the same time wait for each other instead of failing. Reads and writes wait up to the
// busy timeout for another program's lock; a lock that lasts longer is reported as such, naming the file.
// The connection and its opening are StoreConnection's, the table's check at the opening StoreSchema's,
// the statements kept for one record RecordStatements'; every write runs in a StoreTransaction.
class ClientStore
{
public:
    using Access = StoreConnection::Access;
    using Options = StoreConnection::Options;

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

    const QString& path() const { return m_connection->path(); }
    const StoreLocation& location() const { return m_connection->location(); }
    const StoreDialect& dialect() const { return m_connection->dialect(); }
    // Where the store is, for messages: "check.mdb in the folder /data", or the server and database.
    QString where() const { return m_connection->where(); }

    // Every key in table order, or only those after the given one (the keys added since it). Only the
    // keys are read, never the rows.
    Result<QList<qint64>> keys(std::optional<qint64> after = std::nullopt);
    // The keys of the records at these positions of the table's order (counted from 1), read in one
    // pass over the keys that ends at the last position asked for, keeping only those asked for. A
    // position past the last record has no key; `count` is then the number of records.
    struct KeysAtPositions
    {
        QHash<int, qint64> keys; // position -> key
        int count = 0;           // the records passed; all of them when a position was past the last
    };
    Result<KeysAtPositions> keysAt(const QList<int>& positions);
    // The keys of the records at positions first to last of the table's order (counted from 1): the
    // records before them are passed over, and no key after them is read. Fewer when the table ends
    // sooner.
    Result<QList<qint64>> keysOfPositions(int first, int last);
    // The positions (counted from 1) of these keys in the table's order, read in one pass over the keys
    // that ends at the highest of them, keeping none but those asked for. A key no longer in the table
    // has none.
    Result<QHash<qint64, int>> positionsOf(const QList<qint64>& keys);
    // How many records the table holds, read without reading the keys.
    Result<int> count();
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
    // What became of a write guarded by the record as it was shown: when another program changed or
    // deleted it meanwhile nothing is written, and the result says so, with the record as stored now.
    struct GuardedWrite
    {
        WriteOutcome outcome = WriteOutcome::Written;
        ClientRecord stored; // the record as stored now, when it was changed meanwhile
    };
    // Writes edits typed on the record as it was shown here. When another workstation changed it
    // meanwhile, the record is read again under the write lock and merged with the edits field by
    // field (RecordMerge): the fields only this workstation changed are written in the same
    // transaction, unless a field was changed by both to different values; then nothing is written
    // and the outcome is ChangedMeanwhile, with the merge and its conflicts.
    struct MergedWrite
    {
        WriteOutcome outcome = WriteOutcome::Written;
        ClientRecord stored; // the record as read under the lock, before the write
        RecordMerge merge;   // against it; merge.merged() is the record once written
    };
    Result<MergedWrite> updateMerging(qint64 key, const ClientRecord& shown,
                                      const ClientRecord::Changes& edits);
    // Removes the record whatever it holds now; nothing happens when it is no longer in the table.
    Result<WriteOutcome> remove(qint64 key);
    // Removes the record only if it still holds the values it was shown with, checked inside the
    // removal's transaction.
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
    static bool looksLikeSqlite(const QString& path) { return StoreConnection::looksLikeSqlite(path); }

    // A statement to prepare and run on the store's connection, for the parts that keep tables of their
    // own beside the clients (the find's index, the print register) and read them. Their writes run in a
    // StoreTransaction, as the store's own do.
    QSqlQuery query() const;
    // A statement prepared once on the store's connection and kept while it is open, for a read that
    // runs very often (the find at every key).
    Result<QSqlQuery*> keptQuery(const QString& statement) { return m_statements.kept(statement); }
    // The rows of such a read on check.mdb, through SQLite's own interface (Qt's driver would make a
    // value of every column of every row first): bound to the values in order (texts and whole
    // numbers), each row's columns handed to visit as the texts Qt's driver gives for them.
    Status keptSqliteRows(const QString& statement, const QVariantList& values,
                          const std::function<void(const QStringList& columns)>& visit);
    // A failed query's message, a lock reported as such.
    QString describe(const QSqlError& error);
    // Does the database hold the named table (one a part keeps beside the clients)?
    Result<bool> hasTable(const QString& table);

    // Reads and writes wait at most waitMs for another program's lock while this lasts (a find, which
    // the user's next key tries again); then the store's own wait is back.
    class ShortLockWait
    {
    public:
        ShortLockWait(ClientStore& store, int waitMs);
        ~ShortLockWait();
        ShortLockWait(const ShortLockWait&) = delete;
        ShortLockWait& operator=(const ShortLockWait&) = delete;

    private:
        ClientStore& m_store;
        int m_before;
    };

private:
    friend class StoreTransaction;
    friend class PrintingLock;

    explicit ClientStore(std::unique_ptr<StoreConnection> connection);
    Status beginWrite(std::optional<int> waitMs = std::nullopt);
    Status reconnectIfLost();
    Result<WriteOutcome> commitChangeOfOneRecord(StoreTransaction& write, QSqlQuery& query, qint64 key,
                                                 const ClientRecord::Changes& written);
    Result<GuardedWrite>
    writeIfUnchanged(qint64 key, const ClientRecord& shown,
                     const std::function<Result<WriteOutcome>(StoreTransaction&)>& write);
    Result<MergedWrite> mergeUnderLock(qint64 key, const ClientRecord& shown,
                                       const ClientRecord::Changes& edits);
    Result<GuardedWrite> storedNow(const Result<QSqlQuery*>& reading, qint64 key);
    Result<GuardedWrite> writeInOneStatement(qint64 key, const ClientRecord& shown,
                                             const ClientRecord::Changes* changes);
    Status checkStoredExactly(qint64 key, const ClientRecord::Changes& written);
    QString failure(const QSqlQuery& query);
    Result<QList<qint64>> keysInOrder(std::optional<qint64> after, std::optional<int> limit, int skip);
    Status forEachKey(std::optional<qint64> after, std::optional<int> limit, int skip,
                      const std::function<bool(qint64 key)>& visit);
    Status sqliteForEachKey(const QString& statement, const std::function<bool(qint64 key)>& visit);
    Status sqliteForEachRecord(const QString& statement,
                               const std::function<bool(const ClientRecord&)>& visit);

    std::unique_ptr<StoreConnection> m_connection;
    RecordStatements m_statements;
    StoreSchema::NumericColumns m_numericColumns;
};

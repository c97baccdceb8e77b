#pragma once

#include "common/result.h"
#include "records/clientrecord.h"
#include "store/serverstatement.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QSqlQuery>
#include <QString>

class StoreConnection;
struct sqlite3_stmt;

// The statements of one client record in the table checkinformation, built once from ClientRecord's
// column names and prepared once per session: a server then parses and plans each only once. The
// reading statement is prepared with prepare(), at the opening, so that a table the program cannot read
// fails there; the writing ones at their first use. Each getter gives the kept statement, or the reason
// it cannot be prepared.
class RecordStatements
{
public:
    static const QString kTable;

    explicit RecordStatements(StoreConnection& connection);
    ~RecordStatements() { drop(); }
    RecordStatements(const RecordStatements&) = delete;
    RecordStatements& operator=(const RecordStatements&) = delete;

    Status prepare();
    // Forgets every prepared statement, before the connection is closed.
    void drop();

    // Every column of the record, in field order.
    static QString selectColumns();
    // A column of a row read through SQLite's own interface, as the text Qt's driver gives for it: a
    // number in Qt's own form, a blob as UTF-8.
    static QString sqliteText(sqlite3_stmt* statement, int column);
    // The record with the key (one bound value).
    Result<QSqlQuery*> read();
    // The same, inside a write: no other writer changes the row before the write ends.
    Result<QSqlQuery*> readLocked();
    Result<QSqlQuery*> remove();
    // The removal only if every column still holds the value bound for it.
    Result<QSqlQuery*> removeIfUnchanged();
    Result<QSqlQuery*> insert();
    // Any other statement that is run often (the find at every key), prepared at its first use and
    // kept until the statements are dropped.
    Result<QSqlQuery*> kept(const QString& statement);
    // The same on check.mdb through SQLite's own interface (its rows read with sqliteText()), or
    // nothing where the store is no SQLite file.
    Result<sqlite3_stmt*> keptSqlite(const QString& statement);
    // Is there a first address line whose indexed form (trimmed, lower-cased) equals the given form and
    // that `matches`? Read with a statement kept for the session; on a server through libpq's own
    // protocol (ServerStatement), since the order import asks this for every order.
    Result<bool> anyFirstLineInForm(const QString& form, const std::function<bool(const QString&)>& matches);
    const QString& insertRow() const { return m_insertRow; }
    // The update of these fields, bound to the changes' values and the key; `guarded`: only if every
    // column still holds the value bound for it after the key.
    Result<QSqlQuery*> update(const ClientRecord::Changes& changes, bool guarded);
    Result<QSqlQuery*> boundUpdate(qint64 key, const ClientRecord::Changes& changes);

    // Runs a prepared read of one record by its key: the record, or nothing when the table no longer
    // holds it.
    Result<std::optional<ClientRecord>> readRow(QSqlQuery& query, qint64 key);
    // The same as readRow(read(), key), the texts and failures alike. On check.mdb it runs through
    // SQLite's own interface on the driver's connection: Qt's driver describes every column of the
    // result anew at each run of a statement, which costs more than the read itself when a record is
    // shown at every move.
    Result<std::optional<ClientRecord>> readByKey(qint64 key);

private:
    // A statement prepared once per session and kept; nothing when it cannot be prepared (the reason is
    // then the query's last error).
    Result<QSqlQuery*> prepared(std::optional<QSqlQuery>& kept, const QString& statement);
    QString unchangedCondition() const;

    StoreConnection& m_connection;
    QString m_selectByKey; // every column of the record with the key
    QString m_removeByKey;
    QString m_selectByFirstLine; // the first address lines in their indexed form equal to the bound one
    QString m_insertRow;
    std::optional<QSqlQuery> m_readQuery;
    sqlite3_stmt* m_sqliteRead = nullptr; // readByKey's statement on check.mdb
    std::optional<QSqlQuery> m_lockQuery;
    std::optional<QSqlQuery> m_removeQuery;
    std::optional<QSqlQuery> m_insertQuery;
    std::optional<QSqlQuery> m_guardedRemoveQuery;
    std::optional<QSqlQuery> m_firstLinesQuery;
    std::unique_ptr<ServerStatement> m_serverFirstLines; // the same on a server
    // The update of each set of fields written so far, by the set's bits (1 << field); with kGuardedBit,
    // the update that also checks the record's values.
    std::map<quint32, QSqlQuery> m_updateQueries;
    std::map<QString, std::optional<QSqlQuery>> m_keptQueries;
    std::map<QString, sqlite3_stmt*> m_keptSqlite;
    static constexpr quint32 kGuardedBit = quint32(1) << 31;
};

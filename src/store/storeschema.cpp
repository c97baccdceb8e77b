#include "store/storeschema.h"

#include "store/recordstatements.h"
#include "store/storetransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString& kTable = RecordStatements::kTable;

// The comparison form of a first address line: spaces trimmed, lower-cased. The index holds the same
// form, made by the database.
const QString kFirstLineIndex = QStringLiteral("checkinformation_firstline");

QString folderOf(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}
} // namespace

Result<StoreSchema::NumericColumns> StoreSchema::prepare(StoreConnection& connection,
                                                         StoreConnection::Access access)
{
    return StoreSchema(connection).prepare(access);
}

Result<QMap<QString, QString>> StoreSchema::tableColumns()
{
    using Columns = Result<QMap<QString, QString>>;
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    QMap<QString, QString> columns;
    if (query.exec(m_connection.dialect().tableColumns(kTable))) {
        while (query.next())
            columns.insert(query.value(0).toString().toLower(), query.value(1).toString());
    }
    if (query.lastError().isValid()) {
        const QString reason = m_connection.failure(query);
        if (m_connection.isLock(query.lastError()) || m_connection.dialect().isServer())
            return Columns::failure(reason);
        return Columns::failure(
            QStringLiteral("The client database %1 in the folder %2 cannot be read: %3. The file was "
                           "left as it is.")
                .arg(fileNameOf(m_connection.path()), folderOf(m_connection.path()), reason));
    }
    return Columns::success(std::move(columns));
}

// Another program may make the table at the same moment: whoever takes the write lock first makes it,
// the other finds it made.
Result<QMap<QString, QString>> StoreSchema::makeTable()
{
    using Columns = Result<QMap<QString, QString>>;
    const StoreDialect& dialect = m_connection.dialect();
    const auto cannotMake = [&](const QString& reason) {
        if (dialect.isServer())
            return Columns::failure(
                QStringLiteral("The table %1 cannot be made in the client database on %2: %3")
                    .arg(kTable, m_connection.location().serverName(), reason));
        return Columns::failure(
            QStringLiteral("The table %1 cannot be made in %2 in the folder %3: %4")
                .arg(kTable, fileNameOf(m_connection.path()), folderOf(m_connection.path()), reason));
    };
    StoreTransaction write(m_connection);
    if (!write.began())
        return cannotMake(write.began().error());
    QSqlQuery create = write.query();
    if (!dialect.schemaLock().isEmpty())
        create.exec(dialect.schemaLock());
    if (!create.exec(dialect.createTable(kTable, ClientRecord::columnNames()))) {
        const QString reason = write.describe(create.lastError());
        write.rollback();
        // A server lets two programs make the table at the same moment and refuses the later one: the
        // table the other program made is used.
        const Columns columns = tableColumns();
        if (!columns || columns.value().isEmpty())
            return cannotMake(reason);
        return columns;
    }
    if (const Status committed = write.commit(); !committed)
        return cannotMake(committed.error());
    return tableColumns();
}

// The duplicate check of the order import looks clients up by their first address line. A database that
// cannot take the index (a read-only file, a lock held too long, a user who may not make one) still
// answers, by a full pass.
void StoreSchema::makeFirstLineIndex()
{
    const StoreDialect& dialect = m_connection.dialect();
    QSqlQuery present(m_connection.database());
    present.prepare(dialect.indexExists());
    present.bindValue(0, kFirstLineIndex);
    const bool known = present.exec() && present.next();
    present.finish();
    if (known)
        return;
    StoreTransaction write(m_connection);
    if (!write.began())
        return;
    QSqlQuery index = write.query();
    if (!dialect.schemaLock().isEmpty())
        index.exec(dialect.schemaLock());
    if (index.exec(dialect.createIndex(kFirstLineIndex, kTable, dialect.firstLineForm())))
        write.commit();
}

// A key is never given twice, also where the engine would give a removed last row's key to the next new
// row: a workstation that still shows the removed client must find it gone, not another client under its
// key. A file made before the mark (by an earlier version or another program) gets it at its first
// opening for writing, and keeps its keys. A file that cannot be written is left as it is: nothing is
// inserted or removed there. Any other failure (a lock held too long) is the opening's.
Status StoreSchema::makeLastKeyMark()
{
    const StoreDialect& dialect = m_connection.dialect();
    const QStringList definitions = dialect.lastKeyDefinitions(kTable);
    if (definitions.isEmpty())
        return succeeded();
    QSqlQuery present(m_connection.database());
    present.setForwardOnly(true);
    const bool whole =
        present.exec(dialect.lastKeyPresent(kTable)) && present.next() && present.value(0).toInt() == 2;
    present.finish();
    if (whole)
        return succeeded();
    const auto cannotMake = [&](const QString& reason) {
        return failed(QStringLiteral("The client database %1 in the folder %2 cannot be opened for "
                                     "writing: the table %3, which keeps a deleted client's key from "
                                     "being given to another client, cannot be made: %4")
                          .arg(fileNameOf(m_connection.path()), folderOf(m_connection.path()),
                               StoreDialect::lastKeyTable(kTable), reason));
    };
    const QFileInfo file(m_connection.path());
    if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
        return succeeded();
    StoreTransaction write(m_connection);
    if (!write.began())
        return cannotMake(write.began().error());
    if (const Status committed = write.commit(definitions); !committed)
        return cannotMake(committed.error());
    return succeeded();
}

Result<StoreSchema::NumericColumns> StoreSchema::prepare(StoreConnection::Access access)
{
    using Prepared = Result<NumericColumns>;
    const QString name = fileNameOf(m_connection.path());
    const QString folder = folderOf(m_connection.path());
    const StoreDialect& dialect = m_connection.dialect();
    const bool server = dialect.isServer();
    Result<QMap<QString, QString>> columns = tableColumns();
    if (!columns)
        return Prepared::failure(columns.error());

    if (columns.value().isEmpty()) {
        if (access == StoreConnection::Access::ReadOnly) {
            if (server)
                return Prepared::failure(QStringLiteral("The client database on %1 holds no table %2.")
                                             .arg(m_connection.location().serverName(), kTable));
            return Prepared::failure(
                QStringLiteral("The client database %1 in the folder %2 holds no table %3.")
                    .arg(name, folder, kTable));
        }
        columns = makeTable();
        if (!columns)
            return Prepared::failure(columns.error());
    }

    QStringList missing;
    NumericColumns numeric;
    // On a server the key column is part of the table; SQLite's row id always is.
    if (server && !columns.value().contains(dialect.keyColumn()))
        missing.append(dialect.keyColumn());
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        const QString& column = ClientRecord::columnName(field);
        const auto found = columns.value().constFind(column);
        if (found == columns.value().cend())
            missing.append(column);
        else if (dialect.typeAltersText(found.value()))
            numeric.insert(field, found.value());
    }
    if (!missing.isEmpty()) {
        if (server)
            return Prepared::failure(
                QStringLiteral("The table %1 in the client database on %2 lacks the column(s) %3. "
                               "The table was left as it is; ask the server's administrator to "
                               "add them, or use another database.")
                    .arg(kTable, m_connection.location().serverName(), missing.join(QStringLiteral(", "))));
        return Prepared::failure(
            QStringLiteral("The table %1 in the client database %2 in the folder %3 lacks "
                           "the column(s) %4. The file was left as it is.")
                .arg(kTable, name, folder, missing.join(QStringLiteral(", "))));
    }

    if (access == StoreConnection::Access::ReadWrite) {
        if (const Status marked = makeLastKeyMark(); !marked)
            return Prepared::failure(marked.error());
        makeFirstLineIndex();
    }
    return Prepared::success(std::move(numeric));
}

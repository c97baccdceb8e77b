/*
 * Builds the SQL text for SQLite and PostgreSQL, choosing by isServer(); no statement is run here.
 * Names of tables, columns and indexes go into the text as given, while values are left as ? marks
 * for the caller to bind. On SQLite, insertRow reads the mark table that lastKeyDefinitions makes,
 * so those definitions must have run before the first insert.
 */
#include "store/storedialect.h"

QString StoreDialect::driverName() const
{
    return isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString StoreDialect::driverPackage() const
{
    return isServer() ? QStringLiteral("libqt6sql6-psql") : QStringLiteral("libqt6sql6-sqlite");
}

QString StoreDialect::keyColumn() const
{
    // SQLite gives an ordinary table its rowid without a declaration, which is why createTable
    // adds a key column for a server alone.
    return isServer() ? QStringLiteral("recordkey") : QStringLiteral("rowid");
}

QString StoreDialect::createTable(const QString& table, const QStringList& textColumns) const
{
    QStringList definitions;
    if (isServer())
        definitions.append(keyColumn() + QStringLiteral(" BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"));
    // On SQLite these are the only definitions, so textColumns must not be empty there: an empty
    // column list is a syntax error.
    for (const QString& column : textColumns)
        definitions.append(column + QStringLiteral(" TEXT"));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(table, definitions.join(QStringLiteral(", ")));
}

QString StoreDialect::tableColumns(const QString& table) const
{
    if (isServer())
        return QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                              "WHERE table_schema = current_schema() AND table_name = '%1' "
                              "ORDER BY ordinal_position")
            .arg(table);
    return QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(table);
}

bool StoreDialect::typeAltersText(const QString& declaredType) const
{
    // information_schema gives type names in lower case and SQLite gives them as declared, so both
    // are compared in upper case.
    const QString type = declaredType.toUpper();
    if (isServer()) {
        // Texts come back exactly from the text types; any other type converts them, or refuses them.
        return !(type == QLatin1String("TEXT") || type == QLatin1String("CHARACTER VARYING") ||
                 type == QLatin1String("CHARACTER"));
    }
    // SQLite's own rule for a column's affinity: a type naming INT is INTEGER; CHAR, CLOB or TEXT is
    // TEXT; BLOB or no type keeps values as they are; REAL, FLOA or DOUB is REAL; any other type is
    // NUMERIC. INTEGER, REAL and NUMERIC turn number-like texts into numbers.
    if (type.contains(QLatin1String("INT")))
        return true;
    // INT has to be tested before these: CHARINT counts as INTEGER although it contains CHAR,
    // while VARCHAR(40) gets here and is text.
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")) ||
        type.trimmed().isEmpty())
        return false;
    // DATE, for example, ends here as NUMERIC and would keep the text 007 as the number 7.
    return true;
}

QString StoreDialect::tableExists() const
{
    if (isServer())
        return QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND table_name = ?");
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
}

QString StoreDialect::rowNumberColumn(const QString& name) const
{
    // On SQLite a column declared INTEGER PRIMARY KEY is another name for the rowid, so it is
    // numbered when an insert leaves it out.
    return name + (isServer() ? QStringLiteral(" BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                              : QStringLiteral(" INTEGER PRIMARY KEY"));
}

QString StoreDialect::indexExists() const
{
    if (isServer())
        return QStringLiteral(
            "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?");
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
}

QString StoreDialect::createIndex(const QString& name, const QString& table, const QString& expression) const
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(name, table, expression);
}

QString StoreDialect::firstLineForm() const
{
    // An index on an expression serves queries that use the same expression, so the index and the
    // lookups should both take it from here. SQLite's built-in lower() changes only the letters A
    // to Z.
    return isServer() ? QStringLiteral("lower(btrim(address1, ' '))")
                      : QStringLiteral("lower(trim(address1, ' '))");
}

QString StoreDialect::schemaLock() const
{
    // This kind of lock ends with the transaction, by commit or rollback, so there is no unlock to
    // call. Programs exclude each other only while they hash the same text, so a changed text
    // would no longer hold off a program that uses the old one.
    return isServer() ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('checkinformation schema'))")
                      : QString();
}

QString StoreDialect::checkStateLock() const
{
    return isServer() ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('checkwright check states'))")
                      : QString();
}

QString StoreDialect::beginWrite() const
{
    // A plain BEGIN on SQLite would wait with the write lock until the first write, and a
    // transaction that had already read could then fail as busy.
    return isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

// Both engines write savepoints alike.
QString StoreDialect::savepoint(const QString& name)
{
    return QStringLiteral("SAVEPOINT ") + name;
}

QString StoreDialect::releaseSavepoint(const QString& name)
{
    return QStringLiteral("RELEASE SAVEPOINT ") + name;
}

QString StoreDialect::rollbackToSavepoint(const QString& name)
{
    // This undoes what came after the savepoint but leaves the savepoint itself open; releasing it
    // is a separate statement.
    return QStringLiteral("ROLLBACK TO SAVEPOINT ") + name;
}

// On SQLite the key is worked out inside the statement: with 7 as the highest rowid present and 9
// as the mark, the row gets max(7, 9) + 1 = 10. A missing value counts as 0, so the first row of a
// new table gets 1.
QString StoreDialect::insertRow(const QString& table, const QStringList& columns) const
{
    // Three columns give "?, ?, ?", to be bound in the order of columns.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    if (isServer())
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), keyColumn());
    // Both maxima are lookups of one entry (the last of the table's b-tree, the one row of the mark), so
    // an insert costs the same at any size of the table.
    return QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT max(coalesce((SELECT max(rowid) FROM %1), 0), "
                          "coalesce((SELECT max(lastkey) FROM %3), 0)) + 1, %4")
        .arg(table, columns.join(QStringLiteral(", ")), lastKeyTable(table),
             marks.join(QStringLiteral(", ")));
}

QString StoreDialect::lastKeyTable(const QString& table)
{
    return table + QStringLiteral("_lastkey");
}

QStringList StoreDialect::lastKeyDefinitions(const QString& table) const
{
    if (isServer())
        return {};
    const QString mark = lastKeyTable(table);
    // The table itself must exist first, and the order counts, since the second statement writes
    // to the mark that the first one makes. The trigger raises the mark and does not lower it: at
    // 9, removing key 5 changes nothing and removing key 12 sets it to 12.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (lastkey INTEGER NOT NULL)").arg(mark),
            // A table made before the mark starts from its highest key present: a key removed before
            // then is no longer known.
            QStringLiteral("INSERT INTO %1 (lastkey) SELECT coalesce(max(rowid), 0) FROM %2 "
                           "WHERE NOT EXISTS (SELECT 1 FROM %1)")
                .arg(mark, table),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_delete AFTER DELETE ON %2 BEGIN "
                           "UPDATE %1 SET lastkey = old.rowid WHERE lastkey < old.rowid; END")
                .arg(mark, table)};
}

QString StoreDialect::lastKeyPresent(const QString& table) const
{
    const QString mark = lastKeyTable(table);
    // The trigger's table is compared as well, so a trigger of that name on another table is not
    // counted. sqlite_master is SQLite's own, so this query is not for a server.
    return QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name = '%1') "
                          "OR (type = 'trigger' AND name = '%1_delete' AND tbl_name = '%2')")
        .arg(mark, table);
}

QString StoreDialect::lockRowSuffix() const
{
    return isServer() ? QStringLiteral(" FOR UPDATE") : QString();
}

StoreDialect::FindStatements StoreDialect::findStatements(const FindIndexParts& parts) const
{
    // Statements an engine does not use stay empty: byName on a server, count and ranked on
    // SQLite.
    FindStatements statements;
    if (isServer()) {
        const QString matching = QStringLiteral("%1 @@ to_tsquery('simple', ?)").arg(parts.vector);
        // The LIMIT has to stand inside the subquery: count(*) gives a single row, so a limit
        // beside it would not shorten the counting.
        statements.count = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 c WHERE %2 LIMIT ?) s")
                               .arg(parts.table, matching);
        // The three values are put in together and %4 stays open for the sort order, which the
        // next arg call fills. A part that held a percent sign before a digit would be taken for a
        // marker.
        const QString select = QStringLiteral("SELECT %1 FROM %2 c WHERE %3 ORDER BY %4 LIMIT ?")
                                   .arg(parts.selected, parts.table, matching);
        const QString key = QStringLiteral("c.") + keyColumn();
        // The mark in WHERE comes before the one in ORDER BY, and the limit is last. The key as
        // second sort term gives clients of equal rank a fixed order.
        statements.ranked = select.arg(
            QStringLiteral("ts_rank(%1, to_tsquery('simple', ?)) DESC, %2").arg(parts.vector, key));
        statements.inTableOrder = select.arg(key);
        return statements;
    }
    // The index name is filled in as %1 again, so that one template serves both indexes below. It
    // stands before MATCH because FTS5 gives a table a hidden column of the table's own name.
    const QString select =
        QStringLiteral(
            "SELECT %1 FROM %2 f JOIN %3 c ON c.rowid = f.rowid WHERE %2 MATCH ? ORDER BY f.rowid LIMIT ?")
            .arg(parts.selected, QStringLiteral("%1"), parts.table);
    statements.byName = select.arg(parts.nameIndex);
    statements.inTableOrder = select.arg(parts.index);
    return statements;
}

#include "store/findindex.h"

#include "store/clientstore.h"
#include "store/storetransaction.h"

#include <algorithm>
#include <QMultiMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kTable = QStringLiteral("checkinformation");
const QString kIndex = QStringLiteral("checkinformation_find");
// The names alone, in an index of their own: the find lists the clients whose name holds every word
// first, and reads only as much of that index as the page of findings needs.
const QString kNameIndex = QStringLiteral("checkinformation_findname");
// The columns the find looks in, in the index's order.
const QStringList kColumns = {QStringLiteral("address1"), QStringLiteral("address2"),
                              QStringLiteral("address3"), QStringLiteral("address4"),
                              QStringLiteral("address5"), QStringLiteral("checknumber"),
                              QStringLiteral("transit"),  QStringLiteral("account")};
const QString kInsertTrigger = kIndex + QStringLiteral("_insert");
const QString kDeleteTrigger = kIndex + QStringLiteral("_delete");
const QString kUpdateTrigger = kIndex + QStringLiteral("_update");

QString columnList(const QStringList& columns, const QString& prefix = QString())
{
    QStringList named;
    for (const QString& column : columns)
        named.append(prefix + column);
    return named.join(QStringLiteral(", "));
}

// The index, its tables and the triggers that keep it in step with every write to the table, whoever
// writes, by name. The database keeps each definition as written, which tells this program's objects
// from another program's of the same name.
struct Definition
{
    QString name;
    QString type; // as sqlite_master names it
    QString sql;
};

// A full-text table of the index over some of the table's columns.
struct IndexTable
{
    QString name;
    QStringList columns;
    QString sql;
};

// The index as this program makes it: every column the find looks in, and the names alone. Each word
// is kept with its starts of one to six letters, so that a typed start reads only its own list; neither
// table keeps where in a row a word stands, nor how long each column is: the find asks only which rows
// hold every word.
QList<IndexTable> indexTables()
{
    const auto table = [](const QString& name, const QStringList& columns) {
        return IndexTable{name, columns,
                          QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', "
                                         "content_rowid='rowid', tokenize='unicode61 remove_diacritics 2', "
                                         "prefix='1 2 3 4 5 6', detail=none, columnsize=0)")
                              .arg(name, columnList(columns), kTable)};
    };
    return {table(kIndex, kColumns), table(kNameIndex, {kColumns.first()})};
}

// The index as earlier versions of this program made it: one table, ranked by bm25. It is known as
// this program's and made again in the form above.
QString earlierIndexSql(const QString& name)
{
    return QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='rowid', "
                          "tokenize='unicode61 remove_diacritics 2', prefix='1 2 3 4 5 6')")
        .arg(name, columnList(kColumns), kTable);
}

QList<IndexTable> earlierIndexTables()
{
    return {{kIndex, kColumns, earlierIndexSql(kIndex)}};
}

// Dropping a large index at once would hold the write lock for as long as it takes to read all of it:
// an index in the earlier form is renamed instead (its triggers dropped) and then emptied in short
// writes while the new one is filled, and dropped when empty. SQLite keeps the renamed table's
// definition with its new name quoted.
const QString kEarlierRemains = kIndex + QStringLiteral("_earlier");
const QString kEarlierRemainsSql = earlierIndexSql(QLatin1Char('"') + kEarlierRemains + QLatin1Char('"'));
// The rows of its own tables removed in one write: its pages of words (about 4 KB each) and the
// sizes of its rows (a few bytes each).
constexpr int kEarlierPagesPerStep = 2000;
constexpr int kEarlierSizesPerStep = 50000;
// FTS5 keeps its averages and its structure in rows 1 and 10 of its data.
constexpr int kEarlierKeptRows = 10;

// While the index is being filled, step by step, the part filled so far (the keys up to the one kept in
// this table) is kept in step by the triggers, and the rest is filled from the table as it is then.
const QString kFilledTable = kIndex + QStringLiteral("_filled");
const QString kFilledTableSql = QStringLiteral("CREATE TABLE %1 (upto INTEGER NOT NULL)").arg(kFilledTable);

// A trigger's statements for the row's values before (old) or after (new) the change, one for each of
// the index's tables: always, or (filling) only for a row the index already holds. The statements are
// kept exactly as they were first written, by which the index is known as this program's.
QString triggerStatements(const QList<IndexTable>& tables, const QString& row, bool filling)
{
    const bool removed = row == QLatin1String("old");
    QStringList statements;
    for (const IndexTable& table : tables) {
        const QString columns = columnList(table.columns);
        const QString target = removed ? QStringLiteral("%1 (%1, rowid, %2)").arg(table.name, columns)
                                       : QStringLiteral("%1 (rowid, %2)").arg(table.name, columns);
        const QString values = QStringLiteral("%1%2.rowid, %3")
                                   .arg(removed ? QStringLiteral("'delete', ") : QString(), row,
                                        columnList(table.columns, row + QLatin1Char('.')));
        if (!filling)
            statements.append(QStringLiteral("INSERT INTO %1 VALUES (%2);").arg(target, values));
        else
            statements.append(
                QStringLiteral("INSERT INTO %1 SELECT %2 WHERE %3.rowid <= (SELECT upto FROM %4);")
                    .arg(target, values, row, kFilledTable));
    }
    return statements.join(QLatin1Char(' '));
}

// How many segments of the index are merged at a time (FTS5's automerge): SQLite's default when the
// index is whole, more while it is filled.
constexpr int kMergeWhenWhole = 4;
constexpr int kMergeWhileFilling = 16;

QStringList mergeSettings(int segments)
{
    QStringList statements;
    for (const IndexTable& table : indexTables())
        statements.append(QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('automerge', %2)")
                              .arg(table.name)
                              .arg(segments));
    return statements;
}

// The index's triggers, as they are when it is whole or while it is being filled.
QList<Definition> triggerDefinitions(const QList<IndexTable>& tables, bool filling)
{
    const QString added = triggerStatements(tables, QStringLiteral("new"), filling);
    const QString removed = triggerStatements(tables, QStringLiteral("old"), filling);
    return {
        {kInsertTrigger, QStringLiteral("trigger"),
         QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
             .arg(kInsertTrigger, kTable, added)},
        {kDeleteTrigger, QStringLiteral("trigger"),
         QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
             .arg(kDeleteTrigger, kTable, removed)},
        {kUpdateTrigger, QStringLiteral("trigger"),
         QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 BEGIN %3 %4 END")
             .arg(kUpdateTrigger, kTable, removed, added)},
    };
}

QList<Definition> tableDefinitions(const QList<IndexTable>& tables)
{
    QList<Definition> definitions;
    for (const IndexTable& table : tables)
        definitions.append({table.name, QStringLiteral("table"), table.sql});
    return definitions;
}

// The names an FTS5 table keeps its own tables under.
const QStringList kShadowSuffixes = {QStringLiteral("_data"), QStringLiteral("_idx"),
                                     QStringLiteral("_docsize"), QStringLiteral("_config"),
                                     QStringLiteral("_content")};

// On a PostgreSQL server the index is a GIN index over a text-search vector of the same columns: the
// name weighs most (A), then the three numbers (B), then the other lines (C). Anything that is not a
// letter or a digit separates words, as in the SQLite index and in WordStarts::words().
QString serverVector(const QString& prefix = QString())
{
    // Joins the columns into one text and gives its words one weight. coalesce is needed because
    // in SQL a null joined with anything is null, so one empty column would blank the whole
    // vector.
    const auto part = [&prefix](const QStringList& columns, char weight) {
        QStringList texts;
        for (const QString& column : columns)
            texts.append(QStringLiteral("coalesce(%1%2, '')").arg(prefix, column));
        return QStringLiteral(
                   "setweight(to_tsvector('simple', regexp_replace(%1, '[^[:alnum:]]+', ' ', 'g')), "
                   "'%2')")
            .arg(texts.join(QStringLiteral(" || ' ' || ")), QString(QLatin1Char(weight)));
    };
    // The parts are picked by position in kColumns: 0 is address1, 5 to 7 are checknumber, transit
    // and account, 1 to 4 are address2 to address5. Reordering kColumns would shift the weights,
    // and kRanking's too.
    return part({kColumns[0]}, 'A') + QStringLiteral(" || ") + part(kColumns.mid(5, 3), 'B') +
           QStringLiteral(" || ") + part(kColumns.mid(1, 4), 'C');
}

// A server's query: every typed word as the start of a word, all of them.
QString serverQuery(const QStringList& words)
{
    // Quotes inside a word are doubled so that it stays one quoted term: smith and o'neil become
    // 'smith':* & 'o''neil':*.
    QStringList terms;
    for (QString word : words)
        terms.append(QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QStringLiteral("':*"));
    return terms.join(QStringLiteral(" & "));
}

// Reads by position, so the order here must match foundColumns().
FindIndex::Found foundFrom(const QSqlQuery& query)
{
    FindIndex::Found found;
    found.key = query.value(0).toLongLong();
    found.name = query.value(1).toString();
    found.addressLine = query.value(2).toString();
    found.checknumber = query.value(3).toString();
    found.transit = query.value(4).toString();
    found.account = query.value(5).toString();
    found.amount = query.value(6).toString();
    return found;
}

QString foundColumns(const ClientStore& store)
{
    return QStringLiteral("c.%1, c.address1, c.address2, c.checknumber, c.transit, c.account, c.amount")
        .arg(store.dialect().keyColumn());
}
} // namespace

// Builds an FTS5 query in which every word must occur as the start of a word: smith and 12 become
// "smith"* "12"*, where the space means AND. Quoting keeps words such as OR or a hyphen from being
// read as query syntax.
QString FindIndex::matchExpression(const QStringList& words)
{
    QStringList terms;
    for (QString word : words) {
        word.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        terms.append(QLatin1Char('"') + word + QStringLiteral("\"*"));
    }
    return terms.join(QLatin1Char(' '));
}

Result<FindIndex::State> FindIndex::state()
{
    using Found = Result<State>;
    if (m_store.dialect().isServer()) {
        QSqlQuery query = m_store.query();
        query.setForwardOnly(true);
        query.prepare(m_store.dialect().indexExists());
        query.bindValue(0, kIndex);
        if (!query.exec())
            return Found::failure(m_store.describe(query.lastError()));
        return Found::success(query.next() ? State::Ready : State::Missing);
    }
    // Every definition this program gives each of the index's names: the index whole or being filled,
    // as this version makes it or as an earlier one did.
    const QList<Definition> whole =
        tableDefinitions(indexTables()) + triggerDefinitions(indexTables(), false);
    const QList<Definition> filling =
        tableDefinitions(indexTables()) + triggerDefinitions(indexTables(), true);
    QMultiMap<QString, QString> known; // name -> definition
    for (const QList<Definition>& form :
         {whole, filling,
          tableDefinitions(earlierIndexTables()) + triggerDefinitions(earlierIndexTables(), false),
          triggerDefinitions(earlierIndexTables(), true)}) {
        for (const Definition& definition : form) {
            if (!known.contains(definition.name, definition.sql))
                known.insert(definition.name, definition.sql);
        }
    }
    known.insert(kFilledTable, kFilledTableSql);
    known.insert(kEarlierRemains, kEarlierRemainsSql);
    QStringList names = known.uniqueKeys();
    for (const QString& table : {kIndex, kNameIndex, kEarlierRemains}) {
        for (const QString& suffix : kShadowSuffixes)
            names.append(table + suffix);
    }
    const Result<QMap<QString, QString>> objects = presentObjects(names);
    if (!objects)
        return Found::failure(objects.error());
    const QMap<QString, QString>& present = objects.value();
    // Each object of these names is this program's, in one of the forms it has had.
    for (auto it = present.cbegin(); it != present.cend(); ++it) {
        if (known.contains(it.key()) && !known.contains(it.key(), it.value()))
            return Found::success(State::Foreign);
    }
    // An index table's own tables are there exactly when it is.
    for (const QString& table : {kIndex, kNameIndex, kEarlierRemains}) {
        for (const QString& suffix : kShadowSuffixes) {
            if (!present.contains(table) && present.contains(table + suffix))
                return Found::success(State::Foreign);
        }
    }
    const auto holdsAll = [&present](const QList<Definition>& form) {
        return std::all_of(form.cbegin(), form.cend(), [&present](const Definition& definition) {
            return present.value(definition.name) == definition.sql;
        });
    };
    // The remains of an earlier form are emptied while the index is filled.
    const bool beingFilled = present.contains(kFilledTable);
    if (!beingFilled && holdsAll(whole) && !present.contains(kEarlierRemains))
        return Found::success(State::Ready);
    if (beingFilled && holdsAll(filling))
        return Found::success(State::Filling);
    // Not there, only part of it, or in an earlier form.
    return Found::success(State::Missing);
}

Result<QMap<QString, QString>> FindIndex::presentObjects(const QStringList& names)
{
    using Objects = Result<QMap<QString, QString>>;
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN (%1)")
                      .arg(QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < names.size(); ++i)
        query.bindValue(int(i), names.at(i));
    if (!query.exec())
        return Objects::failure(m_store.describe(query.lastError()));
    QMap<QString, QString> present;
    while (query.next())
        present.insert(query.value(0).toString(), query.value(1).toString());
    if (query.lastError().isValid())
        return Objects::failure(m_store.describe(query.lastError()));
    return Objects::success(std::move(present));
}

Status FindIndex::make(int waitMs)
{
    if (const Status begun = begin(waitMs); !begun)
        return begun;
    for (;;) {
        const Result<FillStep> step = fill(kRowsPerStep, waitMs);
        if (!step)
            return failed(step.error());
        if (step->done)
            return succeeded();
    }
}

Status FindIndex::begin(int waitMs)
{
    const bool server = m_store.dialect().isServer();
    StoreTransaction write(m_store, waitMs);
    if (!write.began())
        return write.began();
    // Another program may have made it, or a foreign object may have come, while this one waited.
    const Result<State> now = state();
    if (!now)
        return failed(now.error());
    if (now.value() == State::Foreign)
        return failed(QStringLiteral("another program's object holds the name %1").arg(kIndex));
    if (now.value() != State::Missing)
        return succeeded();
    QStringList statements;
    if (server) {
        statements = {m_store.dialect().schemaLock(),
                      QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3))")
                          .arg(kIndex, kTable, serverVector())};
    } else {
        // Leftovers of this program's index without all its triggers would be out of step with the table,
        // and an index in an earlier form is not the one the find reads: they are dropped and made
        // afresh, empty, to be filled step by step. state() has found every object of these names to be
        // this program's.
        // An earlier form's index is renamed, to be emptied step by step (kEarlierRemains).
        const Result<QMap<QString, QString>> present = presentObjects({kIndex, kEarlierRemains});
        if (!present)
            return failed(present.error());
        const bool earlierForm = present->value(kIndex) == earlierIndexSql(kIndex);
        for (const Definition& trigger : triggerDefinitions(indexTables(), false))
            statements.append(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name));
        if (earlierForm && !present->contains(kEarlierRemains))
            statements.append(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(kIndex, kEarlierRemains));
        for (const IndexTable& table : indexTables())
            statements.append(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table.name));
        statements.append(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kFilledTable));
        for (const IndexTable& table : indexTables())
            statements.append(table.sql);
        // While it is filled the index merges its segments sixteen at a time instead of four: a third
        // of the work. The finishing step sets the usual four again.
        statements.append(mergeSettings(kMergeWhileFilling));
        statements.append(kFilledTableSql);
        statements.append(QStringLiteral("INSERT INTO %1 (upto) VALUES (0)").arg(kFilledTable));
        for (const Definition& trigger : triggerDefinitions(indexTables(), true))
            statements.append(trigger.sql);
    }
    return write.commit(statements);
}

Result<FindIndex::FillStep> FindIndex::fill(int rows, int waitMs)
{
    using Step = Result<FillStep>;
    StoreTransaction write(m_store, waitMs);
    if (!write.began())
        return Step::failure(write.began().error());
    const Result<State> now = state();
    if (!now)
        return Step::failure(now.error());
    if (now.value() == State::Ready)
        return Step::success({true, 0, 0});
    if (now.value() != State::Filling)
        return Step::failure(now.value() == State::Foreign
                                 ? QStringLiteral("another program's object holds the name %1").arg(kIndex)
                                 : QStringLiteral("the find's index is no longer there"));
    QSqlQuery query = write.query();
    query.setForwardOnly(true);
    const auto value = [&](const QString& sql) -> std::optional<qint64> {
        if (!query.exec(sql) || !query.next())
            return std::nullopt;
        const qint64 found = query.value(0).toLongLong();
        query.finish();
        return found;
    };
    const std::optional<qint64> remains =
        value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(kEarlierRemains));
    if (!remains)
        return Step::failure(m_store.describe(query.lastError()));
    if (*remains > 0) {
        // The earlier form's remains are emptied first, so that the new index takes the pages they free.
        // The rows of its words are removed, not the first rows of its data (its structure and
        // averages), without which the table could not be opened to be dropped.
        const QString words =
            QStringLiteral("FROM %1_data WHERE rowid > %2").arg(kEarlierRemains).arg(kEarlierKeptRows);
        const QString sizes = QStringLiteral("FROM %1_docsize").arg(kEarlierRemains);
        const std::optional<qint64> rowsLeft =
            value(QStringLiteral("SELECT EXISTS (SELECT 1 %1) OR EXISTS (SELECT 1 %2)").arg(words, sizes));
        if (!rowsLeft)
            return Step::failure(m_store.describe(query.lastError()));
        QStringList statements;
        if (*rowsLeft == 0) {
            statements.append(QStringLiteral("DROP TABLE %1").arg(kEarlierRemains));
        } else {
            statements.append(QStringLiteral("DELETE FROM %1_data WHERE rowid IN (SELECT rowid %2 LIMIT %3)")
                                  .arg(kEarlierRemains, words)
                                  .arg(kEarlierPagesPerStep));
            statements.append(
                QStringLiteral("DELETE FROM %1_docsize WHERE rowid IN (SELECT rowid %2 LIMIT %3)")
                    .arg(kEarlierRemains, sizes)
                    .arg(kEarlierSizesPerStep));
        }
        if (const Status committed = write.commit(statements); !committed)
            return Step::failure(committed.error());
        return Step::success({false, 0, 0});
    }
    const std::optional<qint64> upto = value(QStringLiteral("SELECT upto FROM %1").arg(kFilledTable));
    const std::optional<qint64> last =
        value(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(kTable));
    const std::optional<qint64> next =
        upto ? value(QStringLiteral(
                         "SELECT coalesce(max(rowid), %2) FROM (SELECT rowid FROM %1 WHERE rowid > %2 "
                         "ORDER BY rowid LIMIT %3)")
                         .arg(kTable)
                         .arg(*upto)
                         .arg(rows))
             : std::nullopt;
    if (!upto || !last || !next)
        return Step::failure(m_store.describe(query.lastError()));
    if (*next == *upto) {
        // Every row is in: from now on the triggers keep the whole index in step.
        QStringList statements;
        const QList<Definition> triggers = triggerDefinitions(indexTables(), false);
        for (const Definition& trigger : triggers)
            statements.append(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name));
        for (const Definition& trigger : triggers)
            statements.append(trigger.sql);
        statements.append(QStringLiteral("DROP TABLE %1").arg(kFilledTable));
        statements.append(mergeSettings(kMergeWhenWhole));
        if (const Status committed = write.commit(statements); !committed)
            return Step::failure(committed.error());
        return Step::success({true, *last, *last});
    }
    QStringList statements;
    for (const IndexTable& table : indexTables())
        statements.append(
            QStringLiteral(
                "INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 WHERE rowid > %4 AND rowid <= %5")
                .arg(table.name, columnList(table.columns), kTable)
                .arg(*upto)
                .arg(*next));
    statements.append(QStringLiteral("UPDATE %1 SET upto = %2").arg(kFilledTable).arg(*next));
    if (const Status committed = write.commit(statements); !committed)
        return Step::failure(committed.error());
    return Step::success({false, *next, *last});
}

// Runs a query already prepared with foundColumns() and bound. An error partway through the rows
// fails the whole call instead of giving a shortened list.
Result<QList<FindIndex::Found>> FindIndex::foundBy(QSqlQuery& query)
{
    using Findings = Result<QList<Found>>;
    if (!query.exec())
        return Findings::failure(m_store.describe(query.lastError()));
    QList<Found> found;
    while (query.next())
        found.append(foundFrom(query));
    if (query.lastError().isValid())
        return Findings::failure(m_store.describe(query.lastError()));
    return Findings::success(std::move(found));
}

// On SQLite the names come first, then the other matches, each in table order: every part reads only
// the page it lists. On a server, ranking every match would keep the user waiting when very many
// match: the matches are counted first, up to one more than mostRanked, and ranked only when they are
// no more.
Result<QList<FindIndex::Found>> FindIndex::find(const QStringList& words, int limit, int mostRanked)
{
    using Findings = Result<QList<Found>>;
    const StoreDialect& dialect = m_store.dialect();
    const StoreDialect::FindStatements sql = dialect.findStatements(
        {kTable, kIndex, kNameIndex, serverVector(QStringLiteral("c.")), foundColumns(m_store)});
    const QString expression = dialect.isServer() ? serverQuery(words) : matchExpression(words);
    // The statements are prepared once: the find runs at every key.
    if (!sql.byName.isEmpty()) {
        const auto listed = [&](const QString& statement) -> Findings {
            QList<Found> found;
            const Status read =
                m_store.keptSqliteRows(statement, {expression, limit}, [&found](const QStringList& columns) {
                    found.append({columns.at(0).toLongLong(), columns.at(1), columns.at(2), columns.at(3),
                                  columns.at(4), columns.at(5), columns.at(6)});
                });
            if (!read)
                return Findings::failure(read.error());
            return Findings::success(std::move(found));
        };
        Findings byName = listed(sql.byName);
        if (!byName || byName->size() >= limit)
            return byName;
        // Every name match is listed: the first `limit` matches of all hold the rest of the page.
        const Findings all = listed(sql.inTableOrder);
        if (!all)
            return all;
        QSet<qint64> named;
        for (const Found& client : byName.value())
            named.insert(client.key);
        for (const Found& client : all.value()) {
            if (byName->size() >= limit)
                break;
            if (!named.contains(client.key))
                byName.value().append(client);
        }
        return byName;
    }
    const Result<QSqlQuery*> counting = m_store.keptQuery(sql.count);
    if (!counting)
        return Findings::failure(counting.error());
    QSqlQuery& count = *counting.value();
    count.bindValue(0, expression);
    count.bindValue(1, mostRanked + 1);
    if (!count.exec() || !count.next())
        return Findings::failure(m_store.describe(count.lastError()));
    const bool ranked = count.value(0).toInt() <= mostRanked;
    count.finish();

    const Result<QSqlQuery*> listing = m_store.keptQuery(ranked ? sql.ranked : sql.inTableOrder);
    if (!listing)
        return Findings::failure(listing.error());
    QSqlQuery& query = *listing.value();
    int bound = 0;
    query.bindValue(bound++, expression);
    if (ranked)
        query.bindValue(bound++, expression);
    query.bindValue(bound, limit);
    Result<QList<Found>> found = foundBy(query);
    query.finish();
    return found;
}

Status
FindIndex::forEachClient(const std::function<bool(const Found& found, const QStringList& texts)>& visit)
{
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1, %2 FROM %3 c ORDER BY c.%4")
                        .arg(foundColumns(m_store), columnList(kColumns, QStringLiteral("c.")), kTable,
                             m_store.dialect().keyColumn())))
        return failed(m_store.describe(query.lastError()));
    QStringList texts;
    while (query.next()) {
        const Found found = foundFrom(query);
        texts.clear();
        for (qsizetype i = 0; i < kColumns.size(); ++i)
            texts.append(query.value(int(7 + i)).toString());
        if (!visit(found, texts)) {
            query.finish();
            return succeeded();
        }
    }
    if (query.lastError().isValid())
        return failed(m_store.describe(query.lastError()));
    return succeeded();
}

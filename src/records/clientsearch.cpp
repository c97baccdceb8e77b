/*
 * Finds client records from typed words through a full-text index kept in the database: FTS5 with
 * triggers on SQLite, a GIN index on PostgreSQL. find() splits the text into words, lets prepare()
 * look for or create the index on first use, and runs the indexed query that suits the database.
 * Without an index, or when its query fails, a LIKE scan of the table answers instead. All three
 * searches select the same columns in the same order and end in foundBy(), which reads the rows.
 */
#include "records/clientsearch.h"
#include "records/wordstarts.h"

#include <algorithm>

#include "store/clientstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kTable = QStringLiteral("checkinformation");
// Databases already prepared hold objects under this name. After a change here the old index would
// go unnoticed, and on SQLite its triggers would keep running beside the new ones.
const QString kIndex = QStringLiteral("checkinformation_find");
// The columns the find looks in, in the index's order.
const QStringList kColumns = {QStringLiteral("address1"), QStringLiteral("address2"),
                              QStringLiteral("address3"), QStringLiteral("address4"),
                              QStringLiteral("address5"), QStringLiteral("checknumber"),
                              QStringLiteral("transit"),  QStringLiteral("account")};
// How much a word found in each column counts: the name most, then the numbers, then the other lines.
const QString kRanking = QStringLiteral("bm25(%1, 10.0, 3.0, 3.0, 3.0, 3.0, 5.0, 5.0, 5.0)").arg(kIndex);
// Beyond this many matches the findings come in table order: ranking every one of them would make the
// user wait at each key, and with so many the typed text is not yet what the user is looking for.
constexpr int kMostRanked = 20000;
// The trigger names are built from kIndex, so they must stay below it: constants of one file are
// initialized in the order they are declared.
const QString kInsertTrigger = kIndex + QStringLiteral("_insert");
const QString kDeleteTrigger = kIndex + QStringLiteral("_delete");
const QString kUpdateTrigger = kIndex + QStringLiteral("_update");

QString columnList(const QString& prefix = QString())
{
    QStringList columns;
    for (const QString& column : kColumns)
        columns.append(prefix + column);
    return columns.join(QStringLiteral(", "));
}

// The statements that make the index and the triggers that keep it in step with every write to the
// table, whoever writes.
QStringList indexDefinition()
{
    const QString added = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);")
                              .arg(kIndex, columnList(), columnList(QStringLiteral("new.")));
    // FTS5 takes a command in the column named like the table itself. The index keeps no copy of
    // the texts, so 'delete' must be given the old values to know which words to take out; other
    // values would leave it out of step.
    const QString removed = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
                                .arg(kIndex, columnList(), columnList(QStringLiteral("old.")));
    // The order matters: the virtual table comes first and 'rebuild' last, which fills it from the
    // rows already in the table. The update trigger removes the old words before adding the new
    // ones. The prefix option keeps extra indexes for word starts of one to six characters.
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='rowid', "
                       "tokenize='unicode61 remove_diacritics 2', prefix='1 2 3 4 5 6')")
            .arg(kIndex, columnList(), kTable),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
            .arg(kInsertTrigger, kTable, added),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
            .arg(kDeleteTrigger, kTable, removed),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 BEGIN %3 %4 END")
            .arg(kUpdateTrigger, kTable, removed, added),
        QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(kIndex),
    };
}

// On a PostgreSQL server the index is a GIN index over a text-search vector of the same columns: the
// name weighs most (A), then the three numbers (B), then the other lines (C). Anything that is not a
// letter or a digit separates words, as in the SQLite index and in WordStarts::words().
QString serverVector(const QString& prefix = QString())
{
    const auto part = [&prefix](const QStringList& columns, char weight) {
        // In PostgreSQL a null joined with || makes the whole text null, so coalesce keeps a
        // client with one empty column searchable. The ' ' between columns stops the end of one
        // from running into the start of the next.
        QStringList texts;
        for (const QString& column : columns)
            texts.append(QStringLiteral("coalesce(%1%2, '')").arg(prefix, column));
        return QStringLiteral(
                   "setweight(to_tsvector('simple', regexp_replace(%1, '[^[:alnum:]]+', ' ', 'g')), "
                   "'%2')")
            .arg(texts.join(QStringLiteral(" || ' ' || ")), QString(QLatin1Char(weight)));
    };
    // Positions in kColumns: 0 is address1, 5 to 7 are the three numbers, 1 to 4 the other address
    // lines. The index and the queries both take their expression from here, because PostgreSQL
    // uses an expression index only where the query's expression matches it.
    return part({kColumns[0]}, 'A') + QStringLiteral(" || ") + part(kColumns.mid(5, 3), 'B') +
           QStringLiteral(" || ") + part(kColumns.mid(1, 4), 'C');
}

// A server's query: every typed word as the start of a word, all of them.
QString serverQuery(const QStringList& words)
{
    QStringList terms;
    // The words jane and do become 'jane':* & 'do':*, where :* asks for a word start and &
    // requires both.
    for (QString word : words)
        terms.append(QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QStringLiteral("':*"));
    return terms.join(QStringLiteral(" & "));
}

bool serverIndexPresent(ClientStore& store)
{
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    query.prepare(store.dialect().indexExists());
    query.bindValue(0, kIndex);
    return query.exec() && query.next();
}

// Does the database hold the index and all three of its triggers?
bool indexComplete(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Only names are checked, not definitions. An index that lost one trigger counts 3 and is made
    // afresh by prepare().
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (?, ?, ?, ?)"));
    query.bindValue(0, kIndex);
    query.bindValue(1, kInsertTrigger);
    query.bindValue(2, kDeleteTrigger);
    query.bindValue(3, kUpdateTrigger);
    return query.exec() && query.next() && query.value(0).toInt() == 4;
}

ClientSearch::Found foundFrom(const QSqlQuery& query)
{
    ClientSearch::Found found;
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
    // foundFrom() reads these by position, so both must change together. The queries have to give
    // the client table the alias c.
    return QStringLiteral("c.%1, c.address1, c.address2, c.checknumber, c.transit, c.account, c.amount")
        .arg(store.dialect().keyColumn());
}
} // namespace

QString ClientSearch::matchExpression(const QStringList& words)
{
    QStringList terms;
    for (QString word : words) {
        // The words jane and do become "jane"* "do"*, and FTS5 reads the space between them as
        // AND. The quotes keep a typed OR or NOT from acting as an operator.
        word.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        terms.append(QLatin1Char('"') + word + QStringLiteral("\"*"));
    }
    return terms.join(QLatin1Char(' '));
}

Status ClientSearch::prepare()
{
    if (m_prepared)
        return succeeded();
    // Set before the work, so a failed attempt is not repeated at the next find. m_indexed then
    // stays false and searches go by the table scan.
    m_prepared = true;
    const bool server = m_store.dialect().isServer();
    QSqlDatabase db = m_store.database();
    const auto present = [&] { return server ? serverIndexPresent(m_store) : indexComplete(db); };
    if (present()) {
        m_indexed = true;
        return succeeded();
    }
    const Status began = m_store.beginWriting();
    if (!began)
        return began;
    // Another program may have made it while this one waited for the write lock.
    if (present()) {
        // Nothing was written yet; the rollback just ends the transaction begun above.
        db.rollback();
        m_indexed = true;
        return succeeded();
    }
    QStringList statements;
    if (server) {
        statements = {m_store.dialect().schemaLock(),
                      QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3))")
                          .arg(kIndex, kTable, serverVector())};
    } else {
        // Leftovers of an index without its triggers would be out of step with the table: made afresh.
        statements =
            QStringList{
                QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(kInsertTrigger),
                QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(kDeleteTrigger),
                QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(kUpdateTrigger),
                QStringLiteral("DROP TABLE IF EXISTS %1").arg(kIndex),
            } +
            indexDefinition();
    }
    if (const Status made = m_store.commitStatements(statements); !made) {
        return failed(
            QStringLiteral("The find's index cannot be made in %1: %2").arg(m_store.where(), made.error()));
    }
    m_indexed = true;
    return succeeded();
}

Result<QList<ClientSearch::Found>> ClientSearch::foundBy(QSqlQuery& query)
{
    using Findings = Result<QList<Found>>;
    if (!query.exec())
        return Findings::failure(m_store.describe(query.lastError()));
    QList<Found> found;
    while (query.next())
        found.append(foundFrom(query));
    // next() returns false at the end of the rows and also on an error. Without this check a list
    // cut short would pass as complete.
    if (query.lastError().isValid())
        return Findings::failure(m_store.describe(query.lastError()));
    return Findings::success(std::move(found));
}

Result<QList<ClientSearch::Found>> ClientSearch::findOnServer(const QStringList& typedWords, int limit)
{
    using Findings = Result<QList<Found>>;
    const QString vector = serverVector(QStringLiteral("c."));
    const QString expression = serverQuery(typedWords);
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 c WHERE %2 @@ to_tsquery('simple', ?) "
                       "LIMIT ?) s")
            .arg(kTable, vector));
    query.bindValue(0, expression);
    // One more than the limit is enough to tell the cases apart and stops the count early: 20000
    // matches are still ranked, while a count of 20001 means too many.
    query.bindValue(1, kMostRanked + 1);
    if (!query.exec() || !query.next())
        return Findings::failure(m_store.describe(query.lastError()));
    const bool ranked = query.value(0).toInt() <= kMostRanked;
    query.finish();

    const QString key = QStringLiteral("c.") + m_store.dialect().keyColumn();
    // ts_rank grows with a better match, hence DESC; the key settles the order of equal ranks.
    const QString order =
        ranked ? QStringLiteral("ts_rank(%1, to_tsquery('simple', ?)) DESC, %2").arg(vector, key) : key;
    query.prepare(
        QStringLiteral("SELECT %1 FROM %2 c WHERE %3 @@ to_tsquery('simple', ?) ORDER BY %4 LIMIT ?")
            .arg(foundColumns(m_store), kTable, vector, order));
    int bound = 0;
    // Values are bound in the order the placeholders stand in the text. With ranking that is 0 and
    // 1 for the expression and 2 for the limit; without it, 0 and 1.
    query.bindValue(bound++, expression);
    if (ranked)
        query.bindValue(bound++, expression);
    query.bindValue(bound, limit);
    return foundBy(query);
}

Result<QList<ClientSearch::Found>> ClientSearch::find(const QString& typed, int limit)
{
    const QStringList typedWords = WordStarts::words(typed);
    // A limit below zero must not reach the database, since SQLite takes a negative LIMIT as no
    // limit at all.
    if (typedWords.isEmpty() || limit <= 0)
        return Result<QList<Found>>::success({});
    if (!m_prepared)
        prepare();
    if (m_indexed) {
        // An error from the indexed search is dropped here; the caller gets the outcome of the
        // table scan instead.
        Result<QList<Found>> found =
            m_store.dialect().isServer() ? findOnServer(typedWords, limit) : findIndexed(typedWords, limit);
        if (found)
            return found;
    }
    return findByPass(typedWords, limit);
}

Result<QList<ClientSearch::Found>> ClientSearch::findIndexed(const QStringList& typedWords, int limit)
{
    using Findings = Result<QList<Found>>;
    const QString expression = matchExpression(typedWords);
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT ?)").arg(kIndex));
    query.bindValue(0, expression);
    query.bindValue(1, kMostRanked + 1);
    if (!query.exec() || !query.next())
        return Findings::failure(m_store.describe(query.lastError()));
    const bool ranked = query.value(0).toInt() <= kMostRanked;
    query.finish();

    // bm25 gives better matches lower values, so the ascending order puts the best first. kRanking
    // and MATCH can name the index despite its alias f because FTS5 gives the table a hidden
    // column of its own name.
    const QString order = ranked ? kRanking : QStringLiteral("f.rowid");
    query.prepare(QStringLiteral("SELECT %1 FROM %2 f JOIN %3 c ON c.rowid = f.rowid WHERE %2 MATCH ? "
                                 "ORDER BY %4 LIMIT ?")
                      .arg(foundColumns(m_store), kIndex, kTable, order));
    query.bindValue(0, expression);
    query.bindValue(1, limit);
    return foundBy(query);
}

// Without the index: every word must be found inside one of the columns, letter case aside.
Result<QList<ClientSearch::Found>> ClientSearch::findByPass(const QStringList& typedWords, int limit)
{
    QStringList conditions;
    for (qsizetype i = 0; i < typedWords.size(); ++i) {
        QStringList anyColumn;
        // Each word gets one placeholder per column, so two words make 16 and the limit is bound
        // at position 16. Unlike the index, this also matches inside a word: ane finds Jane.
        for (const QString& column : kColumns)
            anyColumn.append(QStringLiteral("lower(c.%1) LIKE ? ESCAPE '\\'").arg(column));
        conditions.append(QLatin1Char('(') + anyColumn.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM %2 c WHERE %3 ORDER BY c.%4 LIMIT ?")
                      .arg(foundColumns(m_store), kTable, conditions.join(QStringLiteral(" AND ")),
                           m_store.dialect().keyColumn()));
    int bound = 0;
    for (QString word : typedWords) {
        // The backslash goes first; done later, it would double the ones added before % and _. A
        // typed 50% becomes 50\% and matches a real percent sign.
        word.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        for (qsizetype c = 0; c < kColumns.size(); ++c)
            query.bindValue(bound++, QLatin1Char('%') + word + QLatin1Char('%'));
    }
    query.bindValue(bound, limit);
    return foundBy(query);
}

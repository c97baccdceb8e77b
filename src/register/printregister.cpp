/*
 * Keeps one row for each printed check and works out from it what may still happen to that check.
 * Voiding or depositing adds a row to a state table and a settled mark to the entry, in one write.
 * An entry's state is not stored as such: reading joins the state tables, takes the job's state
 * and looks for later prints of the same check. Writes first make or widen the tables, then run in
 * one transaction; the trial versions do the same work and return before the commit. Lists of the
 * register first follow up the jobs still at the printer.
 */
#include "register/printregister.h"

#include "common/clock.h"
#include "common/csvwriter.h"
#include "common/money.h"
#include "common/printsystem.h"
#include "records/banknumbers.h"
#include "records/wordstarts.h"
#include "store/clientstore.h"
#include "store/storetransaction.h"

#include <algorithm>
#include <QIODevice>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {
// These names live in the database. With another name here the code would look for a new table and
// pass over the entries already recorded.
const QString kTable = QStringLiteral("printregister");
const QString kIndex = QStringLiteral("printregister_check");
const QString kIdentityIndex = QStringLiteral("printregister_identity");
const QString kDepositNumberIndex = QStringLiteral("depositregister_number");
// The entries that may still go on a deposit list: those without a settled mark, in the order printed.
const QString kUnsettledIndex = QStringLiteral("printregister_unsettled");
// The entries whose job is still at the printer, which every read of the register follows up.
const QString kSentJobsIndex = QStringLiteral("printregister_sentjobs");
// Where the marks of a register made before them are being filled: how far each state table was
// walked. Present only while the filling is under way; dropped in the write that makes the index.
const QString kSettlingTable = QStringLiteral("printregister_settling");
// The entries in the order printed, for the Print Register window's list and its dates.
const QString kPrintTimeIndex = QStringLiteral("printregister_printed");
// Values bound to one statement that looks up many entries at once: well within every engine's limit,
// and few enough that binding them costs little (Qt's SQLite driver looks up each value's name among
// all of the statement's).
constexpr qsizetype kValuesAStatement = 100;
// Another program waiting for the write lock asks for it every millisecond (StoreConnection::beginWrite).
constexpr int kPauseBetweenSettlingStepsMs = 3;

// Runs the statement `sqlFor` makes for a number of bound values ("?, ?, ..."), for the values a few at a
// time, each run's rows handed to `read`; the reason when a run or a read fails.
template<typename Value>
std::optional<QString> forEachChunk(ClientStore& store, const QList<Value>& values,
                                    const std::function<QString(const QString& marks)>& sqlFor,
                                    const std::function<std::optional<QString>(QSqlQuery& rows)>& read)
{
    // One query serves all the runs and is prepared again only when the number of marks changes:
    // 250 values run as 100, 100 and 50, with two prepares.
    QSqlQuery query = store.query();
    query.setForwardOnly(true);
    QString preparedFor;
    for (qsizetype first = 0; first < values.size(); first += kValuesAStatement) {
        const QList<Value> chunk = values.mid(first, kValuesAStatement);
        // The loop gives no empty chunk, so the repeat count is 0 or more; a single value makes a
        // plain "?".
        const QString sql = sqlFor(QStringLiteral("?") + QStringLiteral(", ?").repeated(chunk.size() - 1));
        if (sql != preparedFor) {
            if (!query.prepare(sql))
                return store.describe(query.lastError());
            preparedFor = sql;
        }
        for (int i = 0; i < chunk.size(); ++i)
            query.bindValue(i, chunk.at(i));
        if (!query.exec())
            return store.describe(query.lastError());
        // The rows have to be taken here, since the next round runs the same query again.
        if (std::optional<QString> failure = read(query))
            return failure;
    }
    query.finish();
    return std::nullopt;
}
// The state tables hold one row for an entry made void or deposited. They are made when a state is
// first changed, so a register may lack them, and reads join them only where tables() has found
// them.
const QString kVoidTable = QStringLiteral("voidregister");
const QString kDepositTable = QStringLiteral("depositregister");
// The order is that of positions 0 to 11 bound in insert(); a column added here needs its value at
// the same place there.
const QString kColumns = QStringLiteral(
    "printedat, client, checknumber, amount, transit, account, payee, destination, jobid, jobstate, "
    "checkidentity, settled");
// Columns 0 to 8 of entryFrom(). The alias r is the one selectSql() gives the register.
const QString kSelectedColumns =
    QStringLiteral("r.id, r.printedat, r.client, r.checknumber, r.amount, r.transit, r.account, r.payee, "
                   "r.destination");

// Times are kept in UTC in ISO 8601 ("2026-12-16T09:41:07.250Z"), which sorts as text in time order.
QString storedTime(const QDateTime& time)
{
    // Rows and the bounds they are compared with are both written by this function. Another format
    // in one of the two would break comparisons, which work on the text.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeFrom(const QVariant& stored)
{
    // NULL, as the LEFT JOIN gives for an entry without a void row, becomes an invalid time, which
    // state() reads as not void.
    if (stored.isNull())
        return QDateTime();
    return QDateTime::fromString(stored.toString(), Qt::ISODateWithMs).toLocalTime();
}

// A job's state as the jobstate column keeps it; NULL (a file, or an entry recorded before jobs were
// followed) is printed.
QVariant storedJob(PrintRegister::Entry::Job job)
{
    switch (job) {
    case PrintRegister::Entry::Job::Sent:
        return QStringLiteral("sent");
    case PrintRegister::Entry::Job::Aborted:
        return QStringLiteral("aborted");
    case PrintRegister::Entry::Job::Cancelled:
        return QStringLiteral("cancelled");
    case PrintRegister::Entry::Job::Printed:
        break;
    }
    return QStringLiteral("printed");
}

// NULL and words not known here count as printed, so an entry recorded without a job needs no case
// of its own.
PrintRegister::Entry::Job jobFrom(const QVariant& stored)
{
    const QString state = stored.toString();
    if (state == QLatin1String("sent"))
        return PrintRegister::Entry::Job::Sent;
    if (state == QLatin1String("aborted"))
        return PrintRegister::Entry::Job::Aborted;
    if (state == QLatin1String("cancelled"))
        return PrintRegister::Entry::Job::Cancelled;
    return PrintRegister::Entry::Job::Printed;
}

// A row of selectSql()'s columns.
PrintRegister::Entry entryFrom(const QSqlQuery& query)
{
    // The positions are fixed: 0 to 8 the entry, 9 and 10 the void, 11 and 12 the deposit, 13 and
    // 14 the job. selectSql() fills the places of absent parts with NULL, and a NULL number reads
    // as 0, which stands for no deposit and no job.
    PrintRegister::Entry entry;
    entry.id = query.value(0).toLongLong();
    entry.printedAt = timeFrom(query.value(1));
    entry.client = query.value(2).toString();
    entry.checknumber = query.value(3).toString();
    entry.amount = query.value(4).toString();
    entry.transit = query.value(5).toString();
    entry.account = query.value(6).toString();
    entry.payee = query.value(7).toString();
    entry.destination = query.value(8).toString();
    entry.voidedAt = timeFrom(query.value(9));
    entry.voidReason = query.value(10).toString();
    entry.depositNumber = query.value(11).toInt();
    entry.depositedAt = timeFrom(query.value(12));
    entry.jobId = query.value(13).toInt();
    entry.job = jobFrom(query.value(14));
    return entry;
}

// The entries with their states, from the state tables the database holds; `where` and `order` follow.
// The entries' own columns in entryFrom()'s order: all of them, or (`statesOnly`, for a change of
// states) only those that name an entry in a message and tell which check it is, the others empty.
QString selectedColumns(bool statesOnly)
{
    if (!statesOnly)
        return kSelectedColumns;
    // The NULLs hold the places of the columns left out, so that entryFrom() reads both forms. The
    // time printed comes out invalid this way: such an entry serves to judge and name it, not to
    // be listed.
    return QStringLiteral("r.id, NULL, r.client, r.checknumber, NULL, r.transit, r.account, NULL, NULL");
}

// `where` is empty or brings its own " WHERE "; `order` must name at least one column. The LEFT
// JOINs keep entries without a state row, and since entryid is unique in the state tables, a join
// does not double an entry.
QString selectSql(bool voids, bool deposits, const QString& where, const QString& order, bool jobs = false,
                  bool statesOnly = false)
{
    QString sql = QStringLiteral("SELECT ") + selectedColumns(statesOnly);
    sql += voids ? QStringLiteral(", v.voidedat, v.reason") : QStringLiteral(", NULL, NULL");
    sql += deposits ? QStringLiteral(", d.depositnumber, d.depositedat") : QStringLiteral(", NULL, NULL");
    sql += jobs ? QStringLiteral(", r.jobid, r.jobstate") : QStringLiteral(", NULL, NULL");
    sql += QStringLiteral(" FROM ") + kTable + QStringLiteral(" r");
    if (voids)
        sql += QStringLiteral(" LEFT JOIN %1 v ON v.entryid = r.id").arg(kVoidTable);
    if (deposits)
        sql += QStringLiteral(" LEFT JOIN %1 d ON d.entryid = r.id").arg(kDepositTable);
    return sql + where + QStringLiteral(" ORDER BY ") + order;
}

// The settled marks: why an entry can never go on a deposit list again. NULL while it may.
const QString kSettledVoid = QStringLiteral("void");
// The queries here test only whether the mark is NULL; the word itself tells a reader of the table
// why the entry is settled.
const QString kSettledDeposited = QStringLiteral("deposited");
const QString kSettledNotPrinted = QStringLiteral("not printed");
const QString kSettledAchDebit = QStringLiteral("ach debit");

// A partial index: it holds only the rows still at the printer and stays small as the register
// grows. A query has to state the condition jobstate = 'sent' itself for the engine to use it.
QString sentJobsIndexSql()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (jobid) WHERE jobstate = 'sent'")
        .arg(kSentJobsIndex, kTable);
}

// The columns follow the oldest first order of eachEntry(), so the open entries can be read in
// that order from the index. The mark has to be tested as IS NULL in the query, as it is in the
// index.
QString unsettledIndexSql()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (printedat, id) WHERE settled IS NULL")
        .arg(kUnsettledIndex, kTable);
}

// The day begins at local midnight and is then written in UTC: one hour east of UTC, 16 December
// 2026 starts at "2026-12-15T23:00:00.000Z".
QString startOf(const QDate& day)
{
    return storedTime(day.startOfDay());
}
} // namespace

Result<bool> PrintRegister::exists()
{
    return tableExists(kTable);
}

Result<bool> PrintRegister::tableExists(const QString& table)
{
    return m_store.hasTable(table);
}

// Workstations changing the register's tables at the same moment do it one after the other: each change
// is one short write that first takes the engine's schema lock.
Status PrintRegister::changeSchema(QStringList statements)
{
    StoreTransaction write(m_store);
    if (!write.began())
        return write.began();
    // The lock goes in front of the statements it protects, which is why the list is taken by
    // value. An engine that needs no lock gives an empty text.
    if (const QString lock = m_store.dialect().schemaLock(); !lock.isEmpty())
        statements.prepend(lock);
    return write.commit(statements);
}

// Makes the register on first use, or brings an existing one up to date. It opens writes of its
// own, so callers run it before they begin theirs.
Status PrintRegister::prepare()
{
    const Result<bool> present = exists();
    if (!present)
        return failed(present.error());
    if (present.value())
        return addJobColumns();
    const auto cannotMake = [this](const QString& reason) {
        return failed(
            QStringLiteral("The print register cannot be made in %1: %2").arg(m_store.where(), reason));
    };
    // IF NOT EXISTS lets the workstation that comes second pass through the same statements. A new
    // table has no old entries to mark, so the index of the unsettled ones is made at once,
    // without the settling table that an older register needs.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, printedat TEXT NOT NULL, "
                       "client TEXT, checknumber TEXT, amount TEXT, transit TEXT, account TEXT, payee TEXT, "
                       "destination TEXT, jobid BIGINT, jobstate TEXT, checkidentity TEXT, settled TEXT)")
            .arg(kTable, m_store.dialect().rowNumberColumn(QStringLiteral("id"))),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (transit, account, checknumber)")
            .arg(kIndex, kTable),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (checkidentity)").arg(kIdentityIndex, kTable),
        unsettledIndexSql(),
        sentJobsIndexSql(),
    };
    // Workstations starting their first print at the same moment make the table one after the other.
    if (const Status made = changeSchema(statements); !made)
        return cannotMake(made.error());
    return succeeded();
}

Result<bool> PrintRegister::columnExists(const QString& table, const QString& column)
{
    // A statement that names the column fails when the table lacks it; it reads no row.
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    const bool found = query.exec(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(column, table));
    query.finish();
    // A success either way: a refused statement is the answer no, not an error.
    return Result<bool>::success(found);
}

// Brings an older register up to date: the job columns, the index of deposit numbers, the
// identities and the settled marks, each where tables() found it missing. The parts are separate
// writes, so those already made stay when a later one is refused, and the next call takes up the
// rest.
Status PrintRegister::addJobColumns()
{
    const Result<Tables> present = tables();
    if (!present)
        return failed(present.error());
    struct Missing
    {
        QString table;
        QString column;
        QString type;
    };
    // The order matters, as tables() looks for jobstate alone. If the work breaks off after jobid,
    // the next call still finds the jobs missing: jobid is refused as already there, which the
    // check below accepts, and jobstate follows.
    QList<Missing> missing;
    if (present->entries && !present->entryJobs)
        missing += {{kTable, QStringLiteral("jobid"), QStringLiteral("BIGINT")},
                    {kTable, QStringLiteral("jobstate"), QStringLiteral("TEXT")}};
    if (present->deposits && !present->depositJobs)
        missing.append({kDepositTable, QStringLiteral("jobid"), QStringLiteral("BIGINT")});
    for (const Missing& add : missing) {
        const Status added = changeSchema(
            {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(add.table, add.column, add.type)});
        if (added)
            continue;
        // Another workstation may have added it meanwhile.
        const Result<bool> there = columnExists(add.table, add.column);
        // What counts is that the column is there now, whoever added it. Only when it is not does
        // the refusal of the ALTER TABLE become the caller's error.
        if (!there || !there.value())
            return failed(
                QStringLiteral("The print register in %1 cannot take the print system's jobs (%2.%3): %4")
                    .arg(m_store.where(), add.table, add.column, added.error()));
    }
    // The next deposit number is read from the index of the numbers, not from every mark. A table that
    // takes no index (a view of that name) still gives the number, and says what it is where it is
    // written.
    if (present->deposits && !present->depositNumbers)
        changeSchema({QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (depositnumber)")
                          .arg(kDepositNumberIndex, kDepositTable)});
    if (present->entries && !present->identities) {
        if (const Status added = addIdentities(); !added)
            return added;
    }
    if (present->entries && !present->settledMarks)
        return addSettledColumn();
    return succeeded();
}

// Both walks begin at 0, below the first entry number. Until they are finished, a NULL mark does
// not prove that an entry is open, which is one reason why eachEntry() also asks the state tables.
Status PrintRegister::addSettledColumn()
{
    // The column alone, in one short write: adding a column that defaults to NULL rewrites no row. The
    // marks of the entries already void or deposited are filled afterwards in steps (markSettledStep),
    // and the index is made in the last of them.
    const Status added = changeSchema(
        {QStringLiteral("ALTER TABLE %1 ADD COLUMN settled TEXT").arg(kTable),
         QStringLiteral(
             "CREATE TABLE IF NOT EXISTS %1 (voidsupto BIGINT NOT NULL, depositsupto BIGINT NOT NULL)")
             .arg(kSettlingTable),
         QStringLiteral("INSERT INTO %1 (voidsupto, depositsupto) VALUES (0, 0)").arg(kSettlingTable)});
    if (added)
        return succeeded();
    // Another workstation may have added it meanwhile.
    const Result<bool> there = columnExists(kTable, QStringLiteral("settled"));
    if (!there || !there.value())
        return failed(QStringLiteral("The print register in %1 cannot take the settled marks: %2")
                          .arg(m_store.where(), added.error()));
    return succeeded();
}

// Sets the mark inside the caller's write, so that it is kept or dropped together with the row in
// the state table. An empty list runs no statement and succeeds. A mark already there is replaced.
std::optional<QString> PrintRegister::markSettled(StoreTransaction& write, const QList<qint64>& ids,
                                                  const QString& mark)
{
    QSqlQuery update = write.query();
    QString preparedFor;
    for (qsizetype first = 0; first < ids.size(); first += kValuesAStatement) {
        const QList<qint64> chunk = ids.mid(first, kValuesAStatement);
        const QString sql = QStringLiteral("UPDATE %1 SET settled = ? WHERE id IN (?%2)")
                                .arg(kTable, QStringLiteral(", ?").repeated(chunk.size() - 1));
        if (sql != preparedFor) {
            if (!update.prepare(sql))
                return write.describe(update.lastError());
            preparedFor = sql;
        }
        // The mark takes position 0, so the entry numbers follow from 1: a full chunk binds 101
        // values.
        update.bindValue(0, mark);
        for (int i = 0; i < chunk.size(); ++i)
            update.bindValue(1 + i, chunk.at(i));
        if (!update.exec())
            return write.describe(update.lastError());
    }
    update.finish();
    return std::nullopt;
}

// Does one step of the fill in one write. It either marks the entries of up to `entriesPerStep`
// state rows and stores how far it got, or, when both tables are walked, makes the index and drops
// the settling table. `done` comes with that last step, or at once where there is nothing to do.
Result<PrintRegister::SettlingStep> PrintRegister::markSettledStep(int entriesPerStep)
{
    using Done = Result<SettlingStep>;
    const auto cannotMark = [this](const QString& reason) {
        return Done::failure(
            QStringLiteral("The settled marks of the print register in %1 cannot be filled: %2")
                .arg(m_store.where(), reason));
    };
    SettlingStep step;
    const Result<Tables> before = tables();
    if (!before)
        return cannotMark(before.error());
    // Asked before any write begins, so that a call on a finished register takes no lock. A
    // register without the settled column also ends here; adding the column is the task of
    // prepare().
    if (!before->settledMarks || (!before->settling && before->unsettledIndex)) {
        step.done = true;
        return Done::success(step);
    }
    StoreTransaction write(m_store);
    if (!write.began())
        return cannotMark(write.began().error());
    if (const QString lock = m_store.dialect().schemaLock(); !lock.isEmpty()) {
        if (const Status locked = write.run({lock}); !locked)
            return cannotMark(locked.error());
    }
    // Read again inside the write: another workstation may have filled them meanwhile.
    const Result<Tables> present = tables();
    if (!present)
        return cannotMark(present.error());
    // Without a settling table, but with the index missing, there is nothing to walk and the step
    // goes straight on to making the index.
    if (present->settling) {
        QSqlQuery progress = write.query();
        progress.setForwardOnly(true);
        if (!progress.exec(QStringLiteral("SELECT voidsupto, depositsupto FROM %1").arg(kSettlingTable) +
                           m_store.dialect().lockRowSuffix()) ||
            !progress.next())
            return cannotMark(write.describe(progress.lastError()));
        // The loop below uses one index for this array and for `walks`, so voids must come first
        // in both.
        const qint64 reached[] = {progress.value(0).toLongLong(), progress.value(1).toLongLong()};
        progress.finish();
        struct Walk
        {
            QString table;
            bool present;
            QString column;
            QString mark;
        };
        const Walk walks[] = {
            {kVoidTable, present->voids, QStringLiteral("voidsupto"), kSettledVoid},
            {kDepositTable, present->deposits, QStringLiteral("depositsupto"), kSettledDeposited}};
        // How far the walks are: the entries walked of the highest each table holds.
        qint64& walked = step.walked;
        qint64& highest = step.total;
        // The first table with rows left is the one this step works on. The loop goes on after it,
        // because the totals need the other table as well.
        std::optional<int> next;
        qint64 upTo = 0;
        for (int w = 0; w < 2; ++w) {
            if (!walks[w].present)
                continue;
            QSqlQuery read = write.query();
            read.setForwardOnly(true);
            if (!read.exec(QStringLiteral("SELECT MAX(entryid) FROM %1").arg(walks[w].table)) || !read.next())
                return cannotMark(write.describe(read.lastError()));
            // MAX over an empty table is NULL, which reads as 0: such a table counts as walked and
            // adds nothing to the total.
            const qint64 most = read.value(0).toLongLong();
            read.finish();
            highest += most;
            // The smaller of the two, so that the walked count cannot pass the total if the
            // highest rows of the table have gone since.
            walked += std::min(reached[w], most);
            if (next || reached[w] >= most)
                continue;
            // The entries of the next few thousand marks of this table.
            read.prepare(QStringLiteral("SELECT MAX(entryid) FROM (SELECT entryid FROM %1 WHERE entryid > ? "
                                        "ORDER BY entryid LIMIT %2) s")
                             .arg(walks[w].table)
                             .arg(entriesPerStep));
            read.bindValue(0, reached[w]);
            if (!read.exec() || !read.next())
                return cannotMark(write.describe(read.lastError()));
            // Entry numbers have gaps, so the end is read and not calculated: with rows for 3, 8,
            // 20 and 21, a step of 3 from 0 ends at 20.
            upTo = read.value(0).toLongLong();
            read.finish();
            next = w;
        }
        // Only entries without a mark are touched, so marks set meanwhile by a void or a deposit
        // stay. Voids are walked first, which agrees with state(), where void outranks deposited.
        if (next) {
            const Walk& walk = walks[*next];
            QSqlQuery mark = write.query();
            mark.prepare(QStringLiteral("UPDATE %1 SET settled = ? WHERE settled IS NULL AND id IN "
                                        "(SELECT entryid FROM %2 WHERE entryid > ? AND entryid <= ?)")
                             .arg(kTable, walk.table));
            mark.bindValue(0, walk.mark);
            mark.bindValue(1, reached[*next]);
            mark.bindValue(2, upTo);
            if (!mark.exec())
                return cannotMark(write.describe(mark.lastError()));
            // May be 0 when the entries of this stretch had their marks already; it says nothing
            // about whether the fill is done.
            step.marked = mark.numRowsAffected();
            mark.finish();
            QSqlQuery moved = write.query();
            // The progress is stored in the same write as the marks. A fill that is broken off
            // therefore resumes behind its last committed step.
            moved.prepare(QStringLiteral("UPDATE %1 SET %2 = ?").arg(kSettlingTable, walk.column));
            moved.bindValue(0, upTo);
            if (!moved.exec())
                return cannotMark(write.describe(moved.lastError()));
            moved.finish();
            if (const Status committed = write.commit(); !committed)
                return cannotMark(committed.error());
            // The sum above counted this table up to the old mark; this adds the stretch just
            // done. From 100 to 5100 adds 5000.
            walked += upTo - reached[*next];
            return Done::success(step);
        }
    }
    // Every mark is filled: the index of the entries not settled is made, which reads the register once.
    if (const Status made = write.commit(
            {unsettledIndexSql(), QStringLiteral("DROP TABLE IF EXISTS %1").arg(kSettlingTable)});
        !made)
        return cannotMark(made.error());
    step.done = true;
    return Done::success(step);
}

// Repeats the step until it is done, fails, or `progress` returns false. Stopping counts as
// success too, since the steps made are kept and a later call goes on from there; the status alone
// does not tell whether the fill is complete.
Status PrintRegister::markSettledEntries(const std::function<bool(const SettlingStep& step)>& progress,
                                         int entriesPerStep)
{
    for (;;) {
        const Result<SettlingStep> step = markSettledStep(entriesPerStep);
        if (!step)
            return failed(step.error());
        if (step->done)
            return succeeded();
        // Not called for the closing step, which has returned above: a caller showing progress has
        // to finish its display itself.
        if (progress && !progress(step.value()))
            return succeeded();
        // Between two steps the write lock is free for a moment: another program waiting for it gets it
        // before the next step.
        QThread::msleep(kPauseBetweenSettlingStepsMs);
    }
}

// Column, values and index are made in one write, with the schema lock taken first where the
// engine has one. A refusal at any point is collected in `refused`, so that there is one place
// that rolls back and decides what it means.
Status PrintRegister::addIdentities()
{
    StoreTransaction write(m_store);
    std::optional<QString> refused;
    if (!write.began())
        refused = write.began().error();
    else if (const QString lock = m_store.dialect().schemaLock(); !lock.isEmpty()) {
        if (const Status locked = write.run({lock}); !locked)
            refused = locked.error();
    }
    if (!refused)
        refused = addIdentityColumn(write);
    if (!refused) {
        if (const Status committed = write.commit(); !committed)
            refused = committed.error();
    }
    if (!refused)
        return succeeded();
    // Rolled back before the question below, so that the answer tells of a column another
    // workstation made and not of this write's own.
    write.rollback();
    // Another workstation may have added it meanwhile.
    const Result<bool> there = columnExists(kTable, QStringLiteral("checkidentity"));
    if (!there || !there.value())
        return failed(QStringLiteral("The print register in %1 cannot take the checks' identities: %2")
                          .arg(m_store.where(), *refused));
    return succeeded();
}

std::optional<QString> PrintRegister::addIdentityColumn(StoreTransaction& write)
{
    if (const Status added =
            write.run({QStringLiteral("ALTER TABLE %1 ADD COLUMN checkidentity TEXT").arg(kTable)});
        !added)
        return added.error();
    // Every entry gets its check's identity; an entry that names no check gets an empty one.
    QSqlQuery read = write.query();
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT id, transit, account, checknumber FROM %1").arg(kTable)))
        return write.describe(read.lastError());
    // The identities are collected first and written when the read is finished, so the table is
    // not updated under an open read. The whole register's are in memory meanwhile.
    QList<std::pair<qint64, QString>> identities;
    while (read.next())
        identities.append({read.value(0).toLongLong(),
                           identity(read.value(1).toString(), read.value(2).toString(), read.value(3).toString())});
    if (read.lastError().isValid())
        return write.describe(read.lastError());
    read.finish();
    QSqlQuery update = write.query();
    update.prepare(QStringLiteral("UPDATE %1 SET checkidentity = ? WHERE id = ?").arg(kTable));
    for (const auto& [id, key] : std::as_const(identities)) {
        // A null text would be stored as NULL, which means an identity not known yet. Such an
        // entry would then be computed again at each lookup and would keep deposits from being
        // judged in the register.
        update.bindValue(0, key.isNull() ? QStringLiteral("") : key);
        update.bindValue(1, id);
        if (!update.exec())
            return write.describe(update.lastError());
    }
    update.finish();
    if (const Status indexed = write.run(
            {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (checkidentity)").arg(kIdentityIndex, kTable)});
        !indexed)
        return indexed.error();
    return std::nullopt;
}

// The function holds its own copy of the list, which Qt shares until one side changes, so the
// source outlives the caller's list.
PrintRegister::EntrySource PrintRegister::EntrySource::of(const QList<Entry>& entries)
{
    return {int(entries.size()), [entries](int index) { return entries.at(index); }};
}

// Asks the source for one entry at a time, so a long run need not stand in memory as a list. It
// ends at the first refusal with the reason; what becomes of the rows inserted before it is up to
// the caller's transaction.
std::optional<QString> PrintRegister::insert(StoreTransaction& write, const EntrySource& entries)
{
    QSqlQuery query = write.query();
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(kTable, kColumns));
    // One moment for the whole run: entries that bring no time of their own share it, instead of
    // drifting apart while a long run is inserted.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < entries.count; ++index) {
        const Entry entry = entries.entry(index);
        query.bindValue(0, storedTime(entry.printedAt.isValid() ? entry.printedAt : now));
        query.bindValue(1, entry.client.trimmed());
        query.bindValue(2, entry.checknumber.trimmed());
        query.bindValue(3, entry.amount.trimmed());
        query.bindValue(4, entry.transit.trimmed());
        query.bindValue(5, entry.account.trimmed());
        query.bindValue(6, entry.payee.trimmed());
        query.bindValue(7, entry.destination);
        // Number and state of a job are set together or both left NULL. An entry without a job,
        // such as one written to a file, then reads as printed.
        query.bindValue(8, entry.jobId > 0 ? QVariant(qint64(entry.jobId)) : QVariant());
        query.bindValue(9, entry.jobId > 0 ? storedJob(entry.job) : QVariant());
        // Empty, never NULL, for an entry that names no check: NULL is an entry whose identity is not
        // known yet (written by a program that does not keep it).
        const QString key = identity(entry.transit, entry.account, entry.checknumber);
        query.bindValue(10, key.isNull() ? QStringLiteral("") : key);
        // A client debited through an ACH file is never deposited.
        query.bindValue(11, isAchDebit(entry) ? QVariant(kSettledAchDebit) : QVariant());
        if (!query.exec()) {
            const QString reason = write.describe(query.lastError());
            query.finish();
            return reason;
        }
    }
    query.finish();
    return std::nullopt;
}

Status PrintRegister::record(const QList<Entry>& entries)
{
    return write(EntrySource::of(entries), true);
}

Status PrintRegister::record(const EntrySource& entries)
{
    return write(entries, true);
}

// Finds a run again by what it was recorded with. The time has to be the one given to record(),
// since it is compared as stored text down to the millisecond, and the destination must match as
// given, as insert() does not trim it.
Result<QList<qint64>> PrintRegister::idsOf(const QDateTime& printedAt, const QString& destination)
{
    using R = Result<QList<qint64>>;
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT id FROM %1 WHERE printedat = ? AND destination = ? ORDER BY id").arg(kTable));
    query.bindValue(0, storedTime(printedAt));
    query.bindValue(1, destination);
    if (!query.exec())
        return R::failure(m_store.describe(query.lastError()));
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    query.finish();
    return R::success(ids);
}

// isAchDebit() knows these entries by the same beginning. If the two texts differed, ACH entries
// would get no settled mark and could turn up among the checks to deposit.
QString PrintRegister::achFileDestination(const QString& name)
{
    return QStringLiteral("ACH file ") + name;
}

bool PrintRegister::isAchDebit(const Entry& entry)
{
    return entry.destination.startsWith(QStringLiteral("ACH file "));
}

Status PrintRegister::canRecord(const QList<Entry>& entries)
{
    return write(EntrySource::of(entries), false);
}

Status PrintRegister::canRecord(const EntrySource& entries)
{
    return write(entries, false);
}

// The common path of record() and canRecord(). With `keep` false the entries are really inserted,
// so the engine can refuse them, but the write is not committed. prepare() runs in writes of its
// own, so a register made by a trial stays.
Status PrintRegister::write(const EntrySource& entries, bool keep)
{
    // An empty run succeeds without making the register.
    if (entries.count == 0)
        return succeeded();
    if (const Status prepared = prepare(); !prepared)
        return prepared;
    const auto cannotRecord = [this](const QString& reason) {
        return failed(
            QStringLiteral("The print register in %1 cannot be written: %2").arg(m_store.where(), reason));
    };
    StoreTransaction write(m_store);
    if (!write.began())
        return cannotRecord(write.began().error());
    if (const std::optional<QString> refused = insert(write, entries))
        return cannotRecord(*refused);
    if (!keep)
        return succeeded();
    if (const Status committed = write.commit(); !committed)
        return cannotRecord(committed.error());
    return succeeded();
}

// Asks the database which parts of the register are there, so that later statements name nothing
// it lacks. Callers that go through a list in chunks ask once and hand the answer on.
Result<PrintRegister::Tables> PrintRegister::tables()
{
    Tables present;
    // Each part asked in turn; the first that cannot be read fails them all.
    std::optional<QString> unreadable;
    // Returns whether the question could be answered, not what the answer was. The chain of &&
    // below therefore goes on after a plain no and stops at the first failure, whose reason is
    // kept.
    const auto ask = [&unreadable](const Result<bool>& there, bool& found) {
        if (!there)
            unreadable = there.error();
        else
            found = there.value();
        return !unreadable;
    };
    if (!ask(tableExists(kTable), present.entries) || !present.entries)
        return unreadable ? Result<Tables>::failure(*unreadable)
                          : Result<Tables>::success(present); // no states without entries
    // An index or column is asked for only behind the part it belongs to: "not there, or ask"
    // skips the question without ending the chain. So the settling table is looked for only where
    // the settled column exists.
    const bool read =
        ask(tableExists(kVoidTable), present.voids) && ask(tableExists(kDepositTable), present.deposits) &&
        ask(columnExists(kTable, QStringLiteral("jobstate")), present.entryJobs) &&
        (!present.entryJobs || ask(indexExists(kSentJobsIndex), present.sentJobsIndex)) &&
        ask(columnExists(kTable, QStringLiteral("checkidentity")), present.identities) &&
        ask(columnExists(kTable, QStringLiteral("settled")), present.settledMarks) &&
        (!present.settledMarks || (ask(tableExists(kSettlingTable), present.settling) &&
                                   ask(indexExists(kUnsettledIndex), present.unsettledIndex))) &&
        (!present.deposits ||
         (ask(columnExists(kDepositTable, QStringLiteral("jobid")), present.depositJobs) &&
          ask(indexExists(kDepositNumberIndex), present.depositNumbers)));
    if (!read)
        return Result<Tables>::failure(*unreadable);
    return Result<Tables>::success(present);
}

// The engine's own statement takes the name of the index as its one value; a row in the answer
// means that it exists.
Result<bool> PrintRegister::indexExists(const QString& index)
{
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    query.prepare(m_store.dialect().indexExists());
    query.bindValue(0, index);
    if (!query.exec())
        return Result<bool>::failure(m_store.describe(query.lastError()));
    const bool found = query.next();
    query.finish();
    return Result<bool>::success(found);
}

Result<QHash<QString, PrintRegister::Entry>> PrintRegister::latestPrints()
{
    return latestPrintsAmong(Filter());
}

Result<QHash<QString, PrintRegister::Entry>> PrintRegister::latestPrintsOf(const QSet<QString>& identities)
{
    // Answered here, because an empty set would make an IN list with nothing in it.
    if (identities.isEmpty())
        return Result<QHash<QString, Entry>>::success({});
    Filter filter;
    filter.identities = identities;
    return latestPrintsAmong(filter);
}

Result<QHash<QString, PrintRegister::Entry>> PrintRegister::latestPrintsAmong(const Filter& filter)
{
    using Latest = Result<QHash<QString, Entry>>;
    // A void check is no longer out there: it does not stand in the way of printing the client again.
    const Result<QList<Entry>> printed = entries(filter, true);
    if (!printed)
        return Latest::failure(printed.error());
    // Oldest first, so that a later printing of the same check replaces an earlier one, unless the
    // earlier one was deposited: that the check is on a deposit list is what a second print must know.
    QHash<QString, Entry> latest;
    for (const Entry& entry : printed.value()) {
        // Nor is a check whose job never printed.
        if (entry.state() == Entry::State::Void || entry.state() == Entry::State::NotPrinted)
            continue;
        const QString key = identity(entry.transit, entry.account, entry.checknumber);
        // An entry that names no check cannot be matched with a client's next print.
        if (key.isEmpty())
            continue;
        // With entry 4 deposited and entry 9 a later print of the same check, 4 stays. If 9 was
        // deposited as well, or if 4 was not, 9 takes its place.
        const auto held = latest.constFind(key);
        if (held == latest.cend() || held->state() != Entry::State::Deposited ||
            entry.state() == Entry::State::Deposited)
            latest.insert(key, entry);
    }
    return Latest::success(std::move(latest));
}

// Gathers what eachEntry() hands over, so the whole result stands in memory; on a failure the
// entries gathered so far are dropped.
Result<QList<PrintRegister::Entry>> PrintRegister::entries(const Filter& filter, bool oldestFirst)
{
    QList<Entry> listed;
    if (const Status read = eachEntry(filter, oldestFirst, [&listed](Entry&& entry) { listed.append(std::move(entry)); });
        !read)
        return Result<QList<Entry>>::failure(read.error());
    return Result<QList<Entry>>::success(std::move(listed));
}

// Narrows in layers: SQL by time, identity and open state, then the code by client, check number
// and exact identity, and last the states that depend on other rows. Entries are handed to `take`
// in the order asked for, chunk by chunk, so after a failure halfway the caller has already
// received some.
Status PrintRegister::eachEntry(const Filter& filter, bool oldestFirst, const std::function<void(Entry&& entry)>& take)
{
    // Comes first, so that a job that ended since the last read shows in the states below. It
    // returns nothing: if jobs cannot be followed up, the states recorded so far are listed.
    updateSentJobs();
    const Result<Tables> present = tables();
    if (!present)
        return failed(present.error());
    if (!present.value().entries)
        return succeeded();
    // Conditions and values grow together. Values are bound by position, so a condition with a
    // mark must add its value before the next condition is added.
    QStringList conditions;
    QVariantList values;
    addTimeConditions(filter, conditions, values);
    if (filter.identities && present->identities) {
        // Entries written by a program that keeps no identity have none: their own columns tell it.
        conditions.append(QStringLiteral("(r.checkidentity IS NULL OR r.checkidentity IN (%1))")
                              .arg(QStringList(filter.identities->size(), QStringLiteral("?")).join(u',')));
        for (const QString& identity : *filter.identities)
            values.append(identity);
    }
    // Read through the index of the entries not settled; those settled by a program that sets no mark
    // are left out by their state tables below, as before.
    if (filter.toDeposit && present->settledMarks)
        conditions.append(QStringLiteral("r.settled IS NULL"));
    if (filter.toDeposit && present.value().voids)
        conditions.append(QStringLiteral("v.entryid IS NULL"));
    if (filter.toDeposit && present.value().deposits)
        conditions.append(QStringLiteral("d.entryid IS NULL"));
    const QString where = conditions.isEmpty()
                              ? QString()
                              : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The number settles ties: entries of one run can share the same time to the millisecond, and
    // without it their order could change from read to read.
    const QString order =
        oldestFirst ? QStringLiteral("r.printedat, r.id") : QStringLiteral("r.printedat DESC, r.id DESC");
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    query.prepare(
        selectSql(present.value().voids, present.value().deposits, where, order, present->entryJobs));
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return failed(m_store.describe(query.lastError()));
    // The states of a few hundred entries at a time, where the register finds the later prints of a
    // check by its identity; else of all of them at once, in one read of the register.
    constexpr qsizetype kChunk = 500;
    QList<Entry> chunk;
    // Works out the superseded prints of the chunk, hands it on and empties it. With identities in
    // the register 1200 matches go out as 500, 500 and 200. Without them markSuperseded() reads
    // the whole register at each call, so the chunk grows to the end and is handed over once.
    const auto handOver = [&]() -> Status {
        if (const Status marked = markSuperseded(present.value(), chunk); !marked)
            return marked;
        for (Entry& entry : chunk) {
            // Only a check that came out of the printer can be deposited.
            if (!filter.toDeposit || entry.state() == Entry::State::Printed)
                take(std::move(entry));
        }
        chunk.clear();
        return succeeded();
    };
    // Client and check number match as the find matches them, word starts with case and accents aside.
    while (query.next()) {
        Entry entry = entryFrom(query);
        // The identity is computed again here, because the SQL lets rows with a NULL identity
        // through, and a register without that column is not narrowed by identity at all.
        if (WordStarts::matches(filter.client, entry.client) &&
            WordStarts::matches(filter.checknumber, entry.checknumber) &&
            (!filter.identities ||
             filter.identities->contains(identity(entry.transit, entry.account, entry.checknumber))))
            chunk.append(std::move(entry));
        if (present->identities && chunk.size() >= kChunk) {
            if (const Status handed = handOver(); !handed)
                return handed;
        }
    }
    if (query.lastError().isValid())
        return failed(m_store.describe(query.lastError()));
    query.finish();
    // Hands over the last, partly filled chunk; an empty one passes through without a call of
    // `take`.
    return handOver();
}

// `to` counts as a whole day: 16 December becomes "before the start of the 17th", which takes in a
// check printed at 23:59. `from` and `since` may both be set, and then both hold. The conditions
// expect the register under the alias r.
void PrintRegister::addTimeConditions(const Filter& filter, QStringList& conditions, QVariantList& values)
{
    if (filter.from.isValid()) {
        conditions.append(QStringLiteral("r.printedat >= ?"));
        values.append(startOf(filter.from));
    }
    if (filter.to.isValid()) {
        conditions.append(QStringLiteral("r.printedat < ?"));
        values.append(startOf(filter.to.addDays(1)));
    }
    if (filter.since.isValid()) {
        conditions.append(QStringLiteral("r.printedat >= ?"));
        values.append(storedTime(filter.since));
    }
}

// The index makes lists faster and nothing more, so a refusal is dropped and the register is read
// without it. If the database cannot say whether the index exists, making it is not tried.
void PrintRegister::indexPrintTimes()
{
    if (const Result<bool> there = indexExists(kPrintTimeIndex); !there || there.value())
        return;
    changeSchema({m_store.dialect().createIndex(kPrintTimeIndex, kTable, QStringLiteral("printedat"))});
}

// Lists the numbers alone, newest first, without joining the state tables or looking for later
// prints; entriesById() gives the entries that belong to them.
Result<QList<qint64>> PrintRegister::entryIds(const Filter& filter)
{
    using Found = Result<QList<qint64>>;
    // The query below applies neither of these filters, so a caller that sets one would get too
    // many entries. Q_ASSERT checks this in debug builds only.
    Q_ASSERT(!filter.identities && !filter.toDeposit);
    updateSentJobs();
    const Result<bool> present = exists();
    if (!present)
        return Found::failure(present.error());
    if (!present.value())
        return Found::success({});
    indexPrintTimes();
    QStringList conditions;
    QVariantList values;
    addTimeConditions(filter, conditions, values);
    // Client and check number match as entries() matches them: each is read only where it is typed.
    const bool byClient = !WordStarts::words(filter.client).isEmpty();
    const bool byChecknumber = !WordStarts::words(filter.checknumber).isEmpty();
    // A column is read only when there is a typed text to match against it; without one the list
    // needs nothing but the numbers.
    QString sql = QStringLiteral("SELECT r.id") + (byClient ? QStringLiteral(", r.client") : QString()) +
                  (byChecknumber ? QStringLiteral(", r.checknumber") : QString()) + QStringLiteral(" FROM ") +
                  kTable + QStringLiteral(" r");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY r.printedat DESC, r.id DESC");
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    query.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return Found::failure(m_store.describe(query.lastError()));
    const WordStarts::Typed client(filter.client);
    const WordStarts::Typed checknumber(filter.checknumber);
    // The check number stands behind the client when both are read, and takes the client's place
    // when it is read alone.
    const int checknumberColumn = byClient ? 2 : 1;
    QList<qint64> ids;
    while (query.next()) {
        if ((!byClient || client.matches(query.value(1).toString())) &&
            (!byChecknumber || checknumber.matches(query.value(checknumberColumn).toString())))
            ids.append(query.value(0).toLongLong());
    }
    if (query.lastError().isValid())
        return Found::failure(m_store.describe(query.lastError()));
    query.finish();
    return Found::success(std::move(ids));
}

// Sets supersededBy on the entries whose check has a later print that is neither void nor failed.
// Only printed and sent entries are looked at, because void, deposited and not printed outrank
// superseded in state(). The entries keep their order and number.
Status PrintRegister::markSuperseded(const Tables& present, QList<Entry>& entries)
{
    const auto mayBeSuperseded = [](const Entry& entry) {
        return entry.state() == Entry::State::Printed || entry.state() == Entry::State::Sent;
    };
    // Runs parallel to `entries`. An empty text marks an entry that is not looked at or that names
    // no check, and the second loop passes over it.
    QList<QString> identities(entries.size());
    QSet<QString> wanted;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!mayBeSuperseded(entries.at(i)))
            continue;
        identities[i] = identity(entries.at(i).transit, entries.at(i).account, entries.at(i).checknumber);
        if (!identities.at(i).isEmpty())
            wanted.insert(identities.at(i));
    }
    if (wanted.isEmpty())
        return succeeded();
    // With the identity column just the wanted checks are looked up; without it there is nothing
    // to look them up by, and the whole register is read.
    const Result<QHash<QString, qint64>> latest = present.identities ? latestOf(present, wanted) : latestOfAll(present);
    if (!latest)
        return failed(latest.error());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (identities.at(i).isEmpty())
            continue;
        // 0 stands for no such print, and an entry's own number means that it is the latest
        // itself. With prints 12 and 30 of one check, 12 gets supersededBy 30 and 30 stays as it
        // is.
        const qint64 later = latest->value(identities.at(i), 0);
        if (later != 0 && later != entries.at(i).id)
            entries[i].supersededBy = later;
    }
    return succeeded();
}

// For a register without the identity column: the identity of each outstanding print is computed
// from its bank numbers, and the hash ends up with one number for each check.
Result<QHash<QString, qint64>> PrintRegister::latestOfAll(const Tables& present)
{
    using Found = Result<QHash<QString, qint64>>;
    // Read oldest first, so that a later print replaces an earlier.
    const OutstandingPrints prints = outstandingPrints(present, QStringLiteral("r"));
    QString sql = QStringLiteral("SELECT r.id, r.transit, r.account, r.checknumber") + prints.from;
    if (!prints.conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + prints.conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY r.printedat, r.id");
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return Found::failure(m_store.describe(query.lastError()));
    QHash<QString, qint64> latest;
    while (query.next()) {
        const QString key =
            identity(query.value(1).toString(), query.value(2).toString(), query.value(3).toString());
        // Entries that name no check would otherwise share the empty key and seem to be prints of
        // one another.
        if (!key.isEmpty())
            latest.insert(key, query.value(0).toLongLong());
    }
    if (query.lastError().isValid())
        return Found::failure(m_store.describe(query.lastError()));
    query.finish();
    return Found::success(std::move(latest));
}

// Gives the FROM part and the conditions for prints that still stand: not void, and their job not
// failed. Deposited prints are among them. The alias is a parameter because depositAll() uses this
// inside a query that already has r and v: with l the joined void table is called lv.
PrintRegister::OutstandingPrints PrintRegister::outstandingPrints(const Tables& present, const QString& alias)
{
    OutstandingPrints prints{QStringLiteral(" FROM %1 %2").arg(kTable, alias), {}};
    if (present.voids) {
        prints.from += QStringLiteral(" LEFT JOIN %1 %2v ON %2v.entryid = %2.id").arg(kVoidTable, alias);
        prints.conditions.append(QStringLiteral("%1v.entryid IS NULL").arg(alias));
    }
    // NULL has to be let in by name. In SQL, NULL NOT IN (...) is not true, and the entries
    // without a job would be lost.
    if (present.entryJobs)
        prints.conditions.append(
            QStringLiteral("(%1.jobstate IS NULL OR %1.jobstate NOT IN ('aborted', 'cancelled'))").arg(alias));
    return prints;
}

// Finds the latest standing print of each wanted check. Rows with a stored identity are looked up
// a hundred checks at a time; rows whose identity is NULL are all read once and compared by their
// own columns. A check without a standing print is missing from the result.
Result<QHash<QString, qint64>> PrintRegister::latestOf(const Tables& present, const QSet<QString>& identities)
{
    using Found = Result<QHash<QString, qint64>>;
    if (identities.isEmpty())
        return Found::success({});
    // The latest by the time printed, then by number.
    const OutstandingPrints prints = outstandingPrints(present, QStringLiteral("r"));
    const QString& from = prints.from;
    const QStringList& conditions = prints.conditions;
    struct Print
    {
        QString printedAt;
        qint64 id = 0;
    };
    QHash<QString, Print> latest;
    // Serves both kinds of rows. With `computed` the identity is made from columns 3 to 5 and rows
    // of other checks are dropped; without it column 2 already holds an identity that was asked
    // for.
    const auto read = [&](QSqlQuery& query, bool computed) -> std::optional<QString> {
        while (query.next()) {
            const QString key = computed ? identity(query.value(3).toString(), query.value(4).toString(),
                                                    query.value(5).toString())
                                         : query.value(2).toString();
            if (computed && !identities.contains(key))
                continue;
            const Print print{query.value(1).toString(), query.value(0).toLongLong()};
            // The rows of one check may come from two queries, so no ORDER BY can decide which is
            // latest. Each is compared with the one held, by time and then by number: of prints 7
            // and 8 with the same time, 8 wins.
            const auto held = latest.find(key);
            if (held == latest.end())
                latest.insert(key, print);
            else if (std::pair(print.printedAt, print.id) > std::pair(held->printedAt, held->id))
                *held = print;
        }
        if (query.lastError().isValid())
            return m_store.describe(query.lastError());
        return std::nullopt;
    };
    // The new condition is added to a copy, so the shared list does not grow from one query to the
    // next.
    const auto where = [&conditions](const QString& condition) {
        return QStringLiteral(" WHERE ") + (QStringList(conditions) << condition).join(QStringLiteral(" AND "));
    };
    const QString columns = QStringLiteral("SELECT r.id, r.printedat, r.checkidentity, r.transit, r.account, "
                                           "r.checknumber");
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    // Entries written by a program that keeps no identity have none yet: their own columns tell it.
    if (!query.exec(columns + from + where(QStringLiteral("r.checkidentity IS NULL"))))
        return Found::failure(m_store.describe(query.lastError()));
    if (const std::optional<QString> failure = read(query, true))
        return Found::failure(*failure);
    query.finish();
    const QList<QString> wanted(identities.cbegin(), identities.cend());
    if (const std::optional<QString> failure = forEachChunk<QString>(
            m_store, wanted,
            [&](const QString& marks) {
                return columns + from + where(QStringLiteral("r.checkidentity IN (%1)").arg(marks));
            },
            [&](QSqlQuery& rows) { return read(rows, false); }))
        return Found::failure(*failure);
    QHash<QString, qint64> found;
    for (auto print = latest.cbegin(); print != latest.cend(); ++print)
        found.insert(print.key(), print->id);
    return Found::success(std::move(found));
}

Result<QList<PrintRegister::Entry>> PrintRegister::entries()
{
    return entries(Filter());
}

Result<QHash<qint64, PrintRegister::Entry>> PrintRegister::entriesById(const QList<qint64>& ids)
{
    return entriesById(ids, false);
}

Result<QHash<qint64, PrintRegister::Entry>> PrintRegister::entriesById(const QList<qint64>& ids,
                                                                       bool statesOnly)
{
    const Result<Tables> present = tables();
    if (!present)
        return Result<QHash<qint64, Entry>>::failure(present.error());
    return entriesById(present.value(), ids, statesOnly);
}

// The form behind the other two, for callers that know the tables already. Numbers the register
// does not hold are simply missing from the result, so the caller has to look for them. The print
// system is not asked here: job states are those last recorded, and no write is opened, which lets
// this run inside the caller's own.
Result<QHash<qint64, PrintRegister::Entry>>
PrintRegister::entriesById(const Tables& present, const QList<qint64>& ids, bool statesOnly)
{
    using Found = Result<QHash<qint64, Entry>>;
    QHash<qint64, Entry> found;
    if (!present.entries || ids.isEmpty())
        return Found::success(found);
    QList<Entry> listed;
    if (const std::optional<QString> failure = forEachChunk<qint64>(
            m_store, ids,
            [&](const QString& marks) {
                return selectSql(present.voids, present.deposits, QStringLiteral(" WHERE r.id IN (%1)").arg(marks),
                                 QStringLiteral("r.id"), present.entryJobs, statesOnly);
            },
            [&](QSqlQuery& rows) -> std::optional<QString> {
                while (rows.next())
                    listed.append(entryFrom(rows));
                if (rows.lastError().isValid())
                    return m_store.describe(rows.lastError());
                return std::nullopt;
            }))
        return Found::failure(*failure);
    if (const Status marked = markSuperseded(present, listed); !marked)
        return Found::failure(marked.error());
    for (Entry& entry : listed)
        found.insert(entry.id, std::move(entry));
    return Found::success(std::move(found));
}

// An entry that does not exist is a success without a value; a failure means that the register
// could not be read.
Result<std::optional<PrintRegister::Entry>> PrintRegister::entry(qint64 id)
{
    using Found = Result<std::optional<Entry>>;
    const Result<QHash<qint64, Entry>> found = entriesById({id});
    if (!found)
        return Found::failure(found.error());
    if (!found.value().contains(id))
        return Found::success(std::nullopt);
    return Found::success(found.value().value(id));
}

// Makes the tables of void and deposited entries if either is missing, and then brings the columns
// up to date. Like prepare(), it writes on its own and belongs before the caller's transaction.
Status PrintRegister::prepareStates()
{
    const Result<Tables> present = tables();
    if (!present)
        return failed(present.error());
    if (present.value().voids && present.value().deposits)
        return addJobColumns();
    const auto cannotMake = [this](const QString& reason) {
        return failed(QStringLiteral("The tables of void and deposited checks cannot be made in %1: %2")
                          .arg(m_store.where(), reason));
    };
    // An entry is made void or deposited once: its number appears at most once in each table.
    const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (entryid BIGINT NOT NULL UNIQUE, voidedat TEXT NOT NULL, "
            "reason TEXT)")
            .arg(kVoidTable),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (entryid BIGINT NOT NULL UNIQUE, "
                       "depositnumber INTEGER NOT NULL, depositedat TEXT NOT NULL, jobid BIGINT)")
            .arg(kDepositTable),
    };
    if (const Status made = changeSchema(statements); !made)
        return cannotMake(made.error());
    return addJobColumns(); // a deposit table of its own may be older
}

// The frame around a change of states. It prepares the tables, begins one write, takes the lock
// and runs `change`, which reads the states, judges them and writes the new ones. `change` returns
// nothing when it succeeded, or the reason, which is put behind `heading`. With `keep` false the
// work is done but not committed.
Status PrintRegister::changeStates(const QString& heading,
                                   const std::function<std::optional<QString>(StoreTransaction&)>& change,
                                   bool keep)
{
    const auto refused = [&heading](const QString& reason) { return failed(heading + reason); };
    if (const Status prepared = prepare(); !prepared)
        return refused(prepared.error());
    if (const Status prepared = prepareStates(); !prepared)
        return refused(prepared.error());
    StoreTransaction write(m_store);
    if (!write.began())
        return refused(write.began().error());
    // Taken before `change` reads any state. Without it two workstations could both find a check
    // open and both go on to deposit it.
    if (const QString lock = m_store.dialect().checkStateLock(); !lock.isEmpty()) {
        if (const Status locked = write.run({lock}); !locked)
            return refused(locked.error());
    }
    if (const std::optional<QString> reason = change(write))
        return refused(*reason);
    // A trial ends here without a commit. Tables and columns made by the two prepare calls stay,
    // as those were writes of their own.
    if (!keep)
        return succeeded();
    if (const Status committed = write.commit(); !committed)
        return refused(committed.error());
    return succeeded();
}

// Names an entry for a message, as in "Entry 12 (check 1001, Client)". Parts that are empty are
// left out, and with neither a check number nor a client it is "Entry 12" alone.
QString PrintRegister::entryName(const Entry& entry)
{
    QString name = QStringLiteral("Entry %1").arg(entry.id);
    QStringList about;
    if (!entry.checknumber.isEmpty())
        about.append(QStringLiteral("check ") + entry.checknumber);
    if (!entry.client.isEmpty())
        about.append(entry.client);
    if (!about.isEmpty())
        name += QStringLiteral(" (") + about.join(QStringLiteral(", ")) + u')';
    return name;
}

// Leaves out everything but digits and shows the last four: "12-345 678" becomes "****5678". An
// account of fewer digits is shown with all it has, so "123" gives "****123".
QString PrintRegister::maskedAccount(const QString& account)
{
    QString digits;
    for (const QChar c : account) {
        if (c.isDigit())
            digits.append(c);
    }
    return QStringLiteral("****") + digits.right(4);
}

namespace {
// Why an entry cannot change its state any more; nothing while it is printed only.
std::optional<QString> settledReason(const PrintRegister::Entry& entry)
{
    const QString name = PrintRegister::entryName(entry);
    switch (entry.state()) {
    case PrintRegister::Entry::State::Void:
        return QStringLiteral("%1 is already void since %2%3.")
            .arg(name,
                 Clock::shortDate(entry.voidedAt.date()) + u' ' +
                     QLocale().toString(entry.voidedAt.time(), QLocale::ShortFormat),
                 entry.voidReason.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(entry.voidReason));
    case PrintRegister::Entry::State::Deposited:
        return QStringLiteral("%1 was deposited on deposit list %2 on %3.")
            .arg(name)
            .arg(entry.depositNumber)
            .arg(Clock::shortDate(entry.depositedAt.date()));
    case PrintRegister::Entry::State::Superseded: // it may still be made void
    case PrintRegister::Entry::State::Sent:
    case PrintRegister::Entry::State::NotPrinted:
    case PrintRegister::Entry::State::Printed:
        break;
    }
    return std::nullopt;
}

// Why an entry cannot go on a deposit list: settled, or printed again later.
std::optional<QString> notDepositableReason(const PrintRegister::Entry& entry)
{
    if (entry.state() == PrintRegister::Entry::State::Superseded)
        return QStringLiteral("%1 was printed again later, as entry %2: only that print can be deposited.")
            .arg(PrintRegister::entryName(entry))
            .arg(entry.supersededBy);
    if (entry.state() == PrintRegister::Entry::State::Sent)
        return QStringLiteral("%1 has not come out of the printer yet (job %2).")
            .arg(PrintRegister::entryName(entry))
            .arg(entry.jobId);
    if (entry.state() == PrintRegister::Entry::State::NotPrinted)
        return QStringLiteral("%1 was %2.").arg(PrintRegister::entryName(entry), entry.stateText());
    // Void and deposited have their wording there. For a printed entry it returns nothing, which
    // here means that it may be deposited.
    return settledReason(entry);
}

QString missingReason(qint64 id)
{
    return QStringLiteral("The print register holds no entry %1.").arg(id);
}
} // namespace

// Checks the state, adds the row to the void table and sets the settled mark in one write. Sent,
// superseded and not printed entries can be made void as well, since settledReason() objects only
// to void and deposited ones.
Status PrintRegister::voidEntry(qint64 id, const QString& reason, const QDateTime& at)
{
    return changeStates(
        QStringLiteral("Entry %1 cannot be made void: ").arg(id),
        [&](StoreTransaction& write) -> std::optional<QString> {
            // Read inside the write and behind the lock, so that no other change of states comes
            // between this check and the insert.
            const Result<std::optional<Entry>> found = entry(id);
            if (!found)
                return found.error();
            if (!found.value())
                return missingReason(id);
            if (std::optional<QString> settled = settledReason(*found.value()))
                return settled;
            QSqlQuery query = write.query();
            query.prepare(QStringLiteral("INSERT INTO %1 (entryid, voidedat, reason) VALUES (?, ?, ?)")
                              .arg(kVoidTable));
            query.bindValue(0, id);
            query.bindValue(1, storedTime(at.isValid() ? at : QDateTime::currentDateTimeUtc()));
            query.bindValue(2, reason.trimmed());
            if (!query.exec())
                return write.describe(query.lastError());
            return markSettled(write, {id}, kSettledVoid);
        });
}

// Gives 0 both for a register that does not exist and for an empty one, where MAX is NULL and
// reads as 0.
Result<qint64> PrintRegister::highestEntryId()
{
    const Result<bool> present = exists();
    if (!present)
        return Result<qint64>::failure(present.error());
    if (!present.value())
        return Result<qint64>::success(0);
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT MAX(id) FROM %1").arg(kTable)) || !query.next())
        return Result<qint64>::failure(m_store.describe(query.lastError()));
    const qint64 highest = query.value(0).toLongLong();
    query.finish();
    return Result<qint64>::success(highest);
}

// One more than the highest number in use: after lists 1, 2 and 5 it is 6, so gaps are not filled.
// Without a deposit table, or with an empty one, it is 1. Outside the write of a deposit the
// number is a forecast, since another workstation may take it first.
Result<int> PrintRegister::nextDepositNumber()
{
    const Result<bool> present = tableExists(kDepositTable);
    if (!present)
        return Result<int>::failure(present.error());
    if (!present.value())
        return Result<int>::success(1);
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT MAX(depositnumber) FROM %1").arg(kDepositTable)) || !query.next())
        return Result<int>::failure(m_store.describe(query.lastError()));
    const int next = query.value(0).toInt() + 1;
    query.finish();
    return Result<int>::success(next);
}

Result<int> PrintRegister::recordDeposit(const QList<qint64>& ids, const QDateTime& at, int jobId)
{
    return writeDeposit(ids, at, jobId, true);
}

// Runs the whole deposit without a job and without the commit, so it gives the same refusals as
// recordDeposit(). The number it would have had is dropped.
Status PrintRegister::canRecordDeposit(const QList<qint64>& ids, const QDateTime& at)
{
    const Result<int> taken = writeDeposit(ids, at, 0, false);
    return taken ? succeeded() : failed(taken.error());
}

// Expects a prepared statement with entry, number, time and job at positions 0 to 3. On false the
// reason is still in the statement's lastError(), where the caller reads it; rows inserted before
// are left to the transaction.
bool PrintRegister::insertDeposits(QSqlQuery& insert, const QList<qint64>& ids, int number, const QString& when,
                                   int jobId)
{
    for (const qint64 id : ids) {
        insert.bindValue(0, id);
        insert.bindValue(1, number);
        insert.bindValue(2, when);
        insert.bindValue(3, jobId > 0 ? QVariant(qint64(jobId)) : QVariant());
        if (!insert.exec())
            return false;
    }
    return true;
}

// Judges and deposits a chunk with two statements, without fetching its entries. True means the
// whole chunk is deposited, false that nothing was inserted because at least one entry is missing
// or not free, and a failure that the database refused. The numbers must be distinct and at least
// one, since rows are counted against ids.size().
Result<bool> PrintRegister::depositAll(const Tables& present, const QList<qint64>& ids, DepositableQueries& queries,
                                       int number, const QString& when, int jobId)
{
    using Done = Result<bool>;
    const QString marks = QStringLiteral("?") + QStringLiteral(", ?").repeated(ids.size() - 1);
    // The statements depend only on how many numbers there are, so 250 entries prepare them for
    // the chunks of 100 and once more for the last 50.
    if (queries.preparedFor != marks) {
        // An entry that cannot be deposited: void, deposited, its job not printed (yet), or printed
        // again later (a later print of its identity that is neither void nor failed).
        QString from = QStringLiteral(" FROM %1 r").arg(kTable);
        QStringList reasons;
        if (present.voids) {
            from += QStringLiteral(" LEFT JOIN %1 v ON v.entryid = r.id").arg(kVoidTable);
            reasons.append(QStringLiteral("v.entryid IS NOT NULL"));
        }
        if (present.deposits) {
            from += QStringLiteral(" LEFT JOIN %1 d ON d.entryid = r.id").arg(kDepositTable);
            reasons.append(QStringLiteral("d.entryid IS NOT NULL"));
        }
        // For an entry without a job this test gives NULL, not true. CASE counts only what is
        // true, so such an entry passes.
        if (present.entryJobs)
            reasons.append(QStringLiteral("r.jobstate IN ('sent', 'aborted', 'cancelled')"));
        // Asks the register whether a later print of the same check stands, by the rule latestOf()
        // uses: time first, then number. Empty identities are left out, or entries that name no
        // check would hold back one another.
        const OutstandingPrints later = outstandingPrints(present, QStringLiteral("l"));
        const QStringList laterConditions =
            QStringList{QStringLiteral("l.checkidentity = r.checkidentity"), QStringLiteral("r.checkidentity <> ''"),
                        QStringLiteral("(l.printedat > r.printedat OR (l.printedat = r.printedat AND l.id > r.id))")} +
            later.conditions;
        reasons.append(QStringLiteral("EXISTS (SELECT 1") + later.from + QStringLiteral(" WHERE ") +
                       laterConditions.join(QStringLiteral(" AND ")) + u')');
        // How many of the entries the register holds, and how many of them cannot be deposited.
        const QString judge =
            QStringLiteral("SELECT COUNT(*), COUNT(CASE WHEN %1 THEN 1 END)%2 WHERE r.id IN (%3)")
                .arg(reasons.join(QStringLiteral(" OR ")), from, marks);
        if (!queries.judge.prepare(judge))
            return Done::failure(m_store.describe(queries.judge.lastError()));
        if (!queries.mark.prepare(QStringLiteral("INSERT INTO %1 (entryid, depositnumber, depositedat, jobid) "
                                                 "SELECT id, ?, ?, ? FROM %2 WHERE id IN (%3)")
                                      .arg(kDepositTable, kTable, marks)))
            return Done::failure(m_store.describe(queries.mark.lastError()));
        queries.preparedFor = marks;
    }
    for (int i = 0; i < ids.size(); ++i)
        queries.judge.bindValue(i, ids.at(i));
    if (!queries.judge.exec() || !queries.judge.next())
        return Done::failure(m_store.describe(queries.judge.lastError()));
    // Both counts matter: of 100 entries, 99 found means that one is missing, and a second count
    // above 0 means that one is not free.
    const bool every = queries.judge.value(0).toLongLong() == ids.size() && queries.judge.value(1).toLongLong() == 0;
    queries.judge.finish();
    if (!every)
        return Done::success(false);
    // Number, time and job stand in the SELECT list before the IN list, so the entry numbers are
    // bound from position 3.
    queries.mark.bindValue(0, number);
    queries.mark.bindValue(1, when);
    queries.mark.bindValue(2, jobId > 0 ? QVariant(qint64(jobId)) : QVariant());
    for (int i = 0; i < ids.size(); ++i)
        queries.mark.bindValue(3 + i, ids.at(i));
    if (!queries.mark.exec())
        return Done::failure(m_store.describe(queries.mark.lastError()));
    return Done::success(true);
}

// Puts the entries on one new deposit list and returns its number. New number, rows and marks
// belong to one write, so a refusal for one entry refuses the whole list, and the message names
// that entry. With `keep` false the number is the one that would have been used.
Result<int> PrintRegister::writeDeposit(const QList<qint64>& ids, const QDateTime& at, int jobId, bool keep)
{
    if (ids.isEmpty())
        return Result<int>::failure(QStringLiteral("A deposit list needs at least one check."));
    int number = 0;
    const Status recorded = changeStates(
        QStringLiteral("The deposit cannot be recorded: "),
        [&](StoreTransaction& write) -> std::optional<QString> {
            // Read behind the lock of changeStates(), so that two workstations do not take the
            // same number for two lists.
            const Result<int> next = nextDepositNumber();
            if (!next)
                return next.error();
            number = next.value();
            QSqlQuery insert = write.query();
            // A table of that name that is not the register's (a view, other columns) says so here.
            if (!insert.prepare(QStringLiteral("INSERT INTO %1 (entryid, depositnumber, depositedat, jobid) "
                                               "VALUES (?, ?, ?, ?)")
                                    .arg(kDepositTable)))
                return write.describe(insert.lastError());
            const QString when = storedTime(at.isValid() ? at : QDateTime::currentDateTimeUtc());
            // Every entry's state read in this write, which no other change of states interleaves, a few
            // hundred at a time; a refusal takes back what was marked before it.
            const Result<Tables> present = tables();
            if (!present)
                return present.error();
            // Where every entry has its identity, the register itself tells whether all of a few entries
            // may be deposited; only where one may not are they read, to name it.
            Result<bool> judgedInRegister = Result<bool>::success(false);
            // A single entry without an identity turns the quick way off for the whole list. It
            // might be a later print of one of these checks, and a comparison of the identity
            // column would not see it.
            if (present->identities) {
                QSqlQuery unknown = write.query();
                unknown.setForwardOnly(true);
                if (!unknown.exec(
                        QStringLiteral("SELECT 1 FROM %1 WHERE checkidentity IS NULL LIMIT 1").arg(kTable)))
                    return write.describe(unknown.lastError());
                judgedInRegister = Result<bool>::success(!unknown.next());
            }
            DepositableQueries queries{write.query(), write.query(), QString()};
            constexpr qsizetype kChunk = kValuesAStatement;
            // Kept across the chunks, so that a number given once in the first hundred and again
            // in the third is still noticed.
            QSet<qint64> listed;
            for (qsizetype first = 0; first < ids.size(); first += kChunk) {
                const QList<qint64> chunk = ids.mid(first, kChunk);
                // A number given twice is named below, in the order of the list.
                const QSet<qint64> distinct(chunk.cbegin(), chunk.cend());
                // The quick way needs numbers that are distinct in the chunk and new to the list.
                // With a repeated one the entries are read instead, and the loop below reports it.
                if (judgedInRegister.value() && distinct.size() == chunk.size() && !listed.intersects(distinct)) {
                    const Result<bool> marked = depositAll(present.value(), chunk, queries, number, when, jobId);
                    if (!marked)
                        return marked.error();
                    if (marked.value()) {
                        listed.unite(distinct);
                        if (std::optional<QString> failure = markSettled(write, chunk, kSettledDeposited))
                            return failure;
                        continue;
                    }
                }
                // The slower way, for a chunk that holds an entry which cannot be deposited, a
                // repeated number, or a register with identities missing. It reads just the
                // columns that judge and name an entry.
                const Result<QHash<qint64, Entry>> found = entriesById(present.value(), chunk, true);
                if (!found)
                    return found.error();
                // Goes through the chunk as listed, so the message is about the first entry in the
                // caller's order that fails. The rows of the chunk are inserted only when all of
                // it has passed.
                for (const qint64 id : chunk) {
                    if (listed.contains(id))
                        return QStringLiteral("Entry %1 is on the list twice.").arg(id);
                    listed.insert(id);
                    const auto entry = found.value().constFind(id);
                    if (entry == found.value().cend())
                        return missingReason(id);
                    if (std::optional<QString> settled = notDepositableReason(entry.value()))
                        return settled;
                }
                if (!insertDeposits(insert, chunk, number, when, jobId))
                    return write.describe(insert.lastError());
                if (std::optional<QString> failure = markSettled(write, chunk, kSettledDeposited))
                    return failure;
            }
            insert.finish();
            return std::nullopt;
        },
        keep);
    // `number` was set inside the change, before its outcome was known, and is handed out only
    // after a success.
    if (!recorded)
        return Result<int>::failure(recorded.error());
    return Result<int>::success(number);
}

// The order of the tests is the ranking of the states. A void print of a failed job is Void, and a
// deposited check stays Deposited although it was printed again later. Superseded shows only after
// markSuperseded() has filled supersededBy; before that the same entry reads as printed or sent.
PrintRegister::Entry::State PrintRegister::Entry::state() const
{
    if (voidedAt.isValid())
        return State::Void;
    if (job == Job::Aborted || job == Job::Cancelled)
        return State::NotPrinted;
    if (depositNumber > 0)
        return State::Deposited;
    if (supersededBy != 0)
        return State::Superseded;
    if (job == Job::Sent)
        return State::Sent;
    return State::Printed;
}

// The state in words for people, with the list, entry or job number it refers to. writeCsv() keeps
// its own plain words, so this wording can change without changing the file.
QString PrintRegister::Entry::stateText() const
{
    switch (state()) {
    case State::Void:
        return QStringLiteral("void");
    case State::Deposited:
        return QStringLiteral("deposited %1").arg(depositNumber);
    case State::Superseded:
        return QStringLiteral("superseded by %1").arg(supersededBy);
    case State::Sent:
        return QStringLiteral("sent, job %1").arg(jobId);
    case State::NotPrinted:
        return job == Job::Aborted ? QStringLiteral("not printed: aborted by the printer")
                                   : QStringLiteral("not printed: cancelled");
    case State::Printed:
        break;
    }
    return QStringLiteral("printed");
}

// Two entries are prints of the same check when this text is equal: transit, account and check
// number as MICR characters, without spaces. The line breaks keep the parts apart, as "12" and "3"
// would otherwise equal "1" and "23". If one part is empty the result is a null text, for an entry
// that names no check. The text is stored in checkidentity, so a new form would no longer match
// entries already recorded.
QString PrintRegister::identity(const QString& transit, const QString& account, const QString& checknumber)
{
    const auto printed = [](const QString& value) { return BankNumbers::micrCharacters(value).remove(u' '); };
    const QString parts[] = {printed(transit), printed(account), printed(checknumber)};
    for (const QString& part : parts) {
        if (part.isEmpty())
            return QString();
    }
    return parts[0] + u'\n' + parts[1] + u'\n' + parts[2];
}

// The 14 names stand in the order of the fields in writeCsv(); a column added or moved here has to
// be added or moved there.
QStringList PrintRegister::csvHeader()
{
    return {QStringLiteral("id"),
            QStringLiteral("printed"),
            QStringLiteral("client"),
            QStringLiteral("checknumber"),
            QStringLiteral("amount"),
            QStringLiteral("transit"),
            QStringLiteral("account"),
            QStringLiteral("payee"),
            QStringLiteral("destination"),
            QStringLiteral("state"),
            QStringLiteral("depositnumber"),
            QStringLiteral("statechanged"),
            QStringLiteral("voidreason"),
            QStringLiteral("job")};
}

// Writes the register oldest first, from `since` on, or all of it when `since` is invalid. The
// entries are read completely before the header is written, so a register that cannot be read
// leaves the output untouched.
Status PrintRegister::writeCsv(QIODevice& out, const QDateTime& since, bool raw, const CsvColumns& more)
{
    Filter filter;
    filter.since = since;
    const Result<QList<Entry>> listed = entries(filter, true);
    if (!listed)
        return failed(
            QStringLiteral("Cannot read the print register of %1: %2").arg(m_store.where(), listed.error()));
    CsvWriter csv(out, raw ? CsvWriter::Cells::Raw : CsvWriter::Cells::Guarded);
    if (!csv.writeRow(csvHeader() + more.header))
        return failed(QStringLiteral("Cannot write the register: %1").arg(out.errorString()));
    for (const Entry& entry : listed.value()) {
        // The fixed offset makes the text carry it, as in "2026-12-16T10:41:07+01:00". A plain
        // local time would be written without one and could not be placed in another time zone.
        const auto localTime = [](const QDateTime& time) {
            return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate)
                                  : QString();
        };
        const PrintRegister::Entry::State state = entry.state();
        // The bare state without a number: the deposit and job numbers have columns of their own.
        const QString stateName = state == Entry::State::Void         ? QStringLiteral("void")
                                  : state == Entry::State::Deposited  ? QStringLiteral("deposited")
                                  : state == Entry::State::Superseded ? QStringLiteral("superseded")
                                  : state == Entry::State::Sent       ? QStringLiteral("sent")
                                  : state == Entry::State::NotPrinted ? QStringLiteral("not printed")
                                                                      : QStringLiteral("printed");
        // The column statechanged takes the time of the void for a void entry and otherwise that
        // of the deposit. For an entry with neither, the time is invalid and the field stays
        // empty.
        const QStringList fields = {
            QString::number(entry.id),
            localTime(entry.printedAt),
            entry.client,
            entry.checknumber,
            entry.amount,
            entry.transit,
            entry.account,
            entry.payee,
            entry.destination,
            stateName,
            entry.depositNumber > 0 ? QString::number(entry.depositNumber) : QString(),
            localTime(state == Entry::State::Void ? entry.voidedAt : entry.depositedAt),
            entry.voidReason,
            entry.jobId > 0 ? QString::number(entry.jobId) : QString()};
        // Further columns follow the register's own. `more.header` and `more.fields` must agree in
        // number, or the rows no longer fit the header.
        if (!csv.writeRow(more.fields ? fields + more.fields(entry) : fields))
            return failed(QStringLiteral("Cannot write the register: %1").arg(out.errorString()));
    }
    return succeeded();
}

// Records how a job ended on all its entries that are still marked sent. Because of that condition
// the first outcome stands: a second call, or another workstation with the same news, changes no
// row. A number of 0 or less means no job and succeeds at once.
Status PrintRegister::recordJob(int jobId, Entry::Job job)
{
    if (jobId <= 0)
        return succeeded();
    StoreTransaction write(m_store);
    if (!write.began())
        return write.began();
    // Reads come here without prepare(), so the register may still lack the settled column, and
    // the statement may name it only where it exists.
    const Result<bool> marks = columnExists(kTable, QStringLiteral("settled"));
    if (!marks)
        return failed(marks.error());
    // A check whose job failed never came out of the printer: it is never deposited.
    const bool failedJob = job == Entry::Job::Aborted || job == Entry::Job::Cancelled;
    QSqlQuery query = write.query();
    query.prepare(QStringLiteral("UPDATE %1 SET jobstate = ?%2 WHERE jobid = ? AND jobstate = 'sent'")
                      .arg(kTable, marks.value() && failedJob ? QStringLiteral(", settled = ?") : QString()));
    // Counts the positions, since the mark is optional: the job number is at 1 without the mark
    // and at 2 with it.
    int bound = 0;
    query.bindValue(bound++, storedJob(job));
    if (marks.value() && failedJob)
        query.bindValue(bound++, kSettledNotPrinted);
    query.bindValue(bound, qint64(jobId));
    if (!query.exec())
        return failed(write.describe(query.lastError()));
    query.finish();
    return write.commit();
}

// Tried once for each register object, so that where the index is refused not every read tries
// again. Later calls return false; if the index was made, tables() reports it and this is no
// longer called.
bool PrintRegister::addSentJobsIndex()
{
    if (m_sentJobsIndexTried)
        return false;
    m_sentJobsIndexTried = true;
    return bool(changeSchema({sentJobsIndexSql()}));
}

// Asks the print system about each job that the register still holds as sent and records those
// that have ended. It has no result: whatever fails here leaves the entries as sent, and the next
// read tries again. Without a print system nothing is asked.
void PrintRegister::updateSentJobs()
{
    if (!PrintSystem::available())
        return;
    const Result<Tables> present = tables();
    if (!present || !present->entryJobs)
        return;
    // The entries still at the printer are read through their own index, made here for a register
    // that lacks it (a moment's write, once); where it cannot be made they are read through the index
    // of the entries not settled, or else by reading every entry.
    const bool indexed = present->sentJobsIndex || addSentJobsIndex();
    QSqlQuery query = m_store.query();
    query.setForwardOnly(true);
    // States the condition of the partial index on unsettled entries, so that the engine can use
    // that one in place of the missing index of sent jobs.
    const QString notSettled =
        !indexed && present->settledMarks ? QStringLiteral("settled IS NULL AND ") : QString();
    // DISTINCT, because a job may hold many checks: one that printed 40 is asked about once and
    // recorded for all of them.
    if (!query.exec(QStringLiteral("SELECT DISTINCT jobid FROM %1 WHERE %2jobstate = 'sent'")
                        .arg(kTable, notSettled)))
        return;
    // The job numbers are gathered and the query finished before recordJob() writes to the table
    // they come from.
    QList<int> sent;
    while (query.next())
        sent.append(query.value(0).toInt());
    query.finish();
    for (const int job : sent) {
        switch (PrintSystem::jobStatus(job).state) {
        case PrintSystem::JobStatus::State::Completed:
            recordJob(job, Entry::Job::Printed);
            break;
        case PrintSystem::JobStatus::State::Aborted:
            recordJob(job, Entry::Job::Aborted);
            break;
        case PrintSystem::JobStatus::State::Cancelled:
            recordJob(job, Entry::Job::Cancelled);
            break;
        case PrintSystem::JobStatus::State::Waiting:
        case PrintSystem::JobStatus::State::Unknown:
            break; // still sent as far as anyone can tell
        }
    }
}

// A deposit list of 10,000 checks, as the Deposit List window and the deposit command make it: the
// depositable checks read from the print register under the printing lock, the list's pages composed
// and painted into one PDF, and every check marked deposited in one write. Beside it, in the same run:
// each step alone, a bare QPdfWriter drawing the same pages and a bare INSERT of 10,000 rows in one
// transaction. The register holds CHECKWRIGHT_BENCH_CLIENTS entries (bench/run --clients), at least
// the 10,000 to deposit: those before them are deposited already, on an earlier list. Also the whole
// filling of the settled marks of the same register as a program before the marks left it.
#include "benchsize.h"
#include "deposit/depositsender.h"
#include "print/checkoutput.h"
#include "register/printregister.h"
#include "store/clientstore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
constexpr int kChecks = 10000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const int kRegisterEntries = std::max(kChecks, BenchSize::clients(kChecks));

// Kept for each size where bench/run keeps the tables of that size; else in the temporary folder. The
// register as this program writes it, with its settled marks; and the same register without them (no
// settled column, no index), as a program before them left it.
// The templates' names say which register they hold: one made by an earlier form of this benchmark, with
// fewer of the register's indexes, is not taken for today's.
constexpr int kTemplateForm = 2;

QString templatePath()
{
    return QDir(BenchSize::folder(QStringLiteral("deposit"), kRegisterEntries))
        .filePath(QStringLiteral("deposit-marked-template-%1-%2.mdb").arg(kRegisterEntries).arg(kTemplateForm));
}

QString olderTemplatePath()
{
    return QDir(BenchSize::folder(QStringLiteral("deposit"), kRegisterEntries))
        .filePath(QStringLiteral("deposit-unmarked-template-%1-%2.mdb").arg(kRegisterEntries).arg(kTemplateForm));
}

// A check.mdb whose register holds 10,000 checks printed and not yet deposited, after the older
// entries deposited on list 1 that make up the register's size, made once.
void makeTemplate()
{
    if (QFile::exists(templatePath()))
        return;
    QDir().mkpath(QFileInfo(templatePath()).path());
    const QString making = templatePath() + QStringLiteral(".making");
    QFile::remove(making);
    {
        auto store = ClientStore::open(making);
        if (!store)
            qFatal("%s", qPrintable(store.error()));
        PrintRegister printRegister(*store.value());
        QList<PrintRegister::Entry> entries;
        for (int n = 1; n <= kChecks; ++n) {
            PrintRegister::Entry entry;
            entry.printedAt = QDateTime(QDate(2026, 12, 16), QTime(8, 0)).addSecs(n);
            entry.client = QStringLiteral("Client %1 Baker").arg(n);
            entry.checknumber = QString::number(100000 + n);
            entry.amount = QStringLiteral("%1.25").arg(10 + n % 900);
            entry.transit = QStringLiteral("021000021");
            entry.account = QString::number(7000000000LL + n);
            entry.payee = QStringLiteral("Sample Merchant Supplies");
            entry.destination = QStringLiteral("CheckPDF");
            entries.append(entry);
        }
        PrintRegister::Entry older = entries.first();
        older.printedAt = QDateTime(QDate(2026, 11, 1), QTime(8, 0));
        older.checknumber = QStringLiteral("1");
        if (!printRegister.record(entries) || !printRegister.record({older}) ||
            !printRegister.recordDeposit({kChecks + 1}))
            qFatal("the register could not be filled");
        // The other older entries, each its own check (its identity as the register keeps it), written
        // by the sqlite3 engine itself, and deposited on the same list.
        QSqlQuery fill = store.value()->query();
        const QStringList statements = {
            QStringLiteral("BEGIN IMMEDIATE"),
            QStringLiteral(
                "WITH RECURSIVE k(n) AS (SELECT 2 UNION ALL SELECT n + 1 FROM k WHERE n < %1) "
                "INSERT INTO printregister (printedat, client, checknumber, amount, transit, account, payee, "
                "destination, checkidentity, settled) SELECT strftime('%Y-%m-%dT%H:%M:%fZ', '2026-11-01 "
                "08:00:00', "
                "'+' || n || ' seconds'), 'Client ' || n || ' Older', n, '10.25', '021000021', '7000000000', "
                "'Sample Merchant Supplies', 'CheckPDF', '021000021' || char(10) || '7000000000' || char(10) "
                "|| n, 'deposited' FROM k")
                .arg(kRegisterEntries - kChecks),
            QStringLiteral("INSERT INTO depositregister (entryid, depositnumber, depositedat) SELECT id, 1, "
                           "'2026-11-30T10:00:00.000Z' FROM printregister WHERE id > %1")
                .arg(kChecks + 1),
            QStringLiteral("COMMIT")};
        for (const QString& statement : statements) {
            if (!fill.exec(statement))
                qFatal("%s", qPrintable(fill.lastError().text()));
        }
    }
    if (!QFile::rename(making, templatePath()))
        qFatal("the register's template could not be kept");
}

// The same register without its settled column and the indexes of the settled marks and of the jobs
// still at the printer, made once from the other.
void makeOlderTemplate()
{
    if (QFile::exists(olderTemplatePath()))
        return;
    const QString making = olderTemplatePath() + QStringLiteral(".making");
    QFile::remove(making);
    if (!QFile::copy(templatePath(), making))
        qFatal("the register's template could not be copied");
    {
        auto store = ClientStore::open(making);
        if (!store)
            qFatal("%s", qPrintable(store.error()));
        QSqlQuery strip = store.value()->query();
        for (const QString& statement : {QStringLiteral("DROP INDEX printregister_unsettled"),
                                         QStringLiteral("DROP INDEX printregister_sentjobs"),
                                         QStringLiteral("ALTER TABLE printregister DROP COLUMN settled")}) {
            if (!strip.exec(statement))
                qFatal("%s", qPrintable(strip.lastError().text()));
        }
    }
    if (!QFile::rename(making, olderTemplatePath()))
        qFatal("the older register's template could not be kept");
}

// A fresh copy of the template, opened.
std::unique_ptr<ClientStore> freshStore(const QString& from = templatePath())
{
    const QString path = folder().filePath(QStringLiteral("check.mdb"));
    QFile::remove(path);
    QFile::copy(from, path);
    auto store = ClientStore::open(path);
    if (!store)
        qFatal("%s", qPrintable(store.error()));
    return std::move(store.value());
}

DepositSender::Settings settings()
{
    return {folder().filePath(QStringLiteral("payto.txt")), 10000};
}

// The whole path: read under the lock, compose, paint into the PDF, mark.
void depositList(benchmark::State& state)
{
    const QString pdf = folder().filePath(QStringLiteral("deposit.pdf"));
    for (auto _ : state) {
        state.PauseTiming();
        auto store = freshStore();
        state.ResumeTiming();
        DepositSender sender(*store, settings());
        PdfCheckOutput output(pdf, {}, DepositList::documentKind());
        const Result<DepositSender::Sent> sent = sender.send(std::nullopt, output);
        if (!sent || sent->list.count() != kChecks)
            state.SkipWithError(sent ? "not every check was deposited" : qPrintable(sent.error()));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["checks"] = kChecks;
}

DepositList wholeList()
{
    static const DepositList list = [] {
        auto store = freshStore();
        return DepositSender(*store, settings()).draft().value();
    }();
    return list;
}

void composePages(benchmark::State& state)
{
    const DepositList list = wholeList();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.pages().size());
}

void paintPdf(benchmark::State& state)
{
    const QList<CheckPage> pages = wholeList().pages();
    const QString pdf = folder().filePath(QStringLiteral("pages.pdf"));
    for (auto _ : state)
        if (!CheckDocument::writePdf(pdf, pages, DepositList::documentKind()))
            state.SkipWithError("the PDF could not be written");
}

void markDeposited(benchmark::State& state)
{
    const QList<qint64> ids = wholeList().ids();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = freshStore();
        state.ResumeTiming();
        if (!PrintRegister(*store).recordDeposit(ids))
            state.SkipWithError("the checks could not be marked");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

// The settled marks of a register made before them filled, step by step, as the deposit command does
// before its list (without the pauses between the steps): the column added, every void and deposited
// entry marked, the index made.
void markOlderRegister(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto store = freshStore(olderTemplatePath());
        state.ResumeTiming();
        PrintRegister printRegister(*store);
        if (!printRegister.prepare())
            state.SkipWithError("the settled column could not be added");
        // Each step is one write that another program waits for: the longest is what it may wait.
        int steps = 0;
        qint64 longestMs = 0;
        QElapsedTimer stepTime;
        for (;;) {
            stepTime.start();
            const Result<PrintRegister::SettlingStep> step = printRegister.markSettledStep();
            longestMs = std::max(longestMs, stepTime.elapsed());
            ++steps;
            if (!step) {
                state.SkipWithError(qPrintable(step.error()));
                break;
            }
            if (step->done)
                break;
        }
        state.PauseTiming();
        state.counters["steps"] = steps;
        state.counters["longest_step_ms"] = double(longestMs);
        store.reset();
        state.ResumeTiming();
    }
}

// The same pages drawn by a bare QPdfWriter: the elements placed once, the loop only draws them.
void barePdfWriter(benchmark::State& state)
{
    const QList<CheckPage> pages = wholeList().pages();
    const QString path = folder().filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch));
        QPainter painter(&writer);
        const QFont times(QStringLiteral("Times New Roman"), 10);
        QFont bold(QStringLiteral("Times New Roman"), 11);
        bold.setBold(true);
        for (int n = 0; n < pages.size(); ++n) {
            if (n > 0)
                writer.newPage();
            for (const PageElement& e : pages[n].elements) {
                if (e.kind == PageElement::Kind::Line) {
                    painter.drawLine(QPointF(e.x * 1200, e.y * 1200), QPointF(e.toX * 1200, e.toY * 1200));
                } else {
                    painter.setFont(e.face == PageElement::Face::Times10 ? times : bold);
                    painter.drawText(QPointF(e.x * 1200, e.y * 1200 + 150), e.text);
                }
            }
        }
    }
}

// 10,000 rows inserted in one transaction, the work of marking them.
void bareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto store = freshStore();
        store->query().exec(QStringLiteral("CREATE TABLE bare (entryid INTEGER UNIQUE NOT NULL, "
                                           "depositnumber INTEGER, depositedat TEXT)"));
        state.ResumeTiming();
        QSqlQuery query = store->query();
        query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        query.prepare(QStringLiteral("INSERT INTO bare VALUES (?, 1, '2026-12-16T10:00:00.000Z')"));
        for (int n = 1; n <= kChecks; ++n) {
            query.bindValue(0, n);
            query.exec();
        }
        query.finish();
        query.exec(QStringLiteral("COMMIT"));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(depositList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(composePages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(paintPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(barePdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(markDeposited)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bareInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(markOlderRegister)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    makeTemplate();
    makeOlderTemplate();
    std::printf("figure print register of %d entries, %d of them to deposit\n", kRegisterEntries, kChecks);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

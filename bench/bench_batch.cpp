// A merchant's day at 1,000,000 clients: the find at each key typed, 1,000 checks composed and
// printed into one PDF as Print Checks... prints them (one and three a sheet), and the print register's
// cost per check. Each
// figure stands next to the bare library doing the same work in the same run: the same full-text
// query through Qt SQL, a bare QPdfWriter drawing the same pages, a bare INSERT.
#include "alignment/sheetlayout.h"
#include "benchsize.h"
#include "page/micrfont.h"
#include "print/checkprintjob.h"
#include "print/checksender.h"
#include "print/printeroutput.h"
#include "records/wordstarts.h"
#include "recordset/clientsearch.h"
#include "recordset/recordchoice.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "store/storetransaction.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace {
const int kRecords = BenchSize::clients(1'000'000);
constexpr int kChecks = 1000;

QString benchFolder()
{
    return BenchSize::folder(QStringLiteral("batch"), kRecords);
}

QString database()
{
    return benchFolder() + QStringLiteral("/check.mdb");
}

const QStringList& firstNames()
{
    static const QStringList names = {"Ada",  "Ben",  "Cora", "Dan",  "Eva",   "Finn", "Gus",  "Hana",
                                      "Ivo",  "Jo",   "Kai",  "Lea",  "Max",   "Nina", "Omar", "Pia",
                                      "Quin", "Rosa", "Sam",  "Tara", "Uma",   "Vic",  "Wes",  "Xena",
                                      "Yuri", "Zoe",  "Anna", "Bert", "Clara", "Dirk"};
    return names;
}

const QStringList& lastNames()
{
    static const QStringList names = {
        "Baker", "Carter", "Dalton", "Ellis",  "Foster", "Garcia", "Hughes", "Irwin", "Jensen", "Keller",
        "Lopez", "Moreno", "Nolan",  "Ortiz",  "Parker", "Quimby", "Reyes",  "Stone", "Turner", "Upton",
        "Vance", "Walsh",  "Young",  "Zimmer", "Abbott", "Brooks", "Cohen",  "Doyle", "Evans",  "Fisher",
        "Grant", "Hayes",  "Ingram", "Jordan", "Knox",   "Lamb",   "Mason",  "Nash",  "Owens",  "Price"};
    return names;
}

// Makes the table of 1,000,000 clients once (kept between runs): names from 30 first and 40 last
// names, streets, check, transit and account numbers, and amounts the amount check accepts.
void makeDatabase()
{
    if (QFile::exists(database()))
        return;
    QDir().mkpath(benchFolder());
    const QString part = database() + QStringLiteral(".part");
    QFile::remove(part);
    {
        auto store = ClientStore::open(part);
        if (!store)
            qFatal("%s", qPrintable(store.error()));
        StoreTransaction write(*store.value());
        QSqlQuery insert = write.query();
        insert.prepare(
            QStringLiteral("INSERT INTO checkinformation (address1, address2, address3, bank1, branch, "
                           "checknumber, checkdate, payee, amount, sig1, transit, account) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        static const QStringList transits = {"021000021", "026009593", "011000138", "091000019"};
        for (int n = 1; n <= kRecords; ++n) {
            insert.bindValue(0, firstNames().at(n % 30) + u' ' + lastNames().at((n / 30) % 40) +
                                    (n % 7 == 0 ? QStringLiteral(" Ltd") : QString()));
            insert.bindValue(1, QStringLiteral("%1 %2 Street").arg(n % 9000 + 1).arg(lastNames().at(n % 40)));
            insert.bindValue(2, QStringLiteral("Springfield, IL %1").arg(60000 + n % 2000));
            insert.bindValue(3, QStringLiteral("First Example Bank"));
            insert.bindValue(4, QStringLiteral("1-2/210"));
            insert.bindValue(5, QString::number(100000 + n));
            insert.bindValue(6, QStringLiteral("12/16/2026"));
            insert.bindValue(7, QStringLiteral("Sample Merchant Supplies"));
            insert.bindValue(8, QStringLiteral("%1.25").arg(10 + n % 900));
            insert.bindValue(9, QStringLiteral("Signature on file"));
            insert.bindValue(10, transits.at(n % 4));
            insert.bindValue(11, QString::number(7000000000LL + n));
            if (!insert.exec())
                qFatal("%s", qPrintable(insert.lastError().text()));
        }
        insert.finish();
        if (const Status committed = write.commit(); !committed)
            qFatal("%s", qPrintable(committed.error()));
    }
    QFile::rename(part, database());
}

ClientStore& store()
{
    static std::unique_ptr<ClientStore> opened = [] {
        auto made = ClientStore::open(database());
        if (!made)
            qFatal("%s", qPrintable(made.error()));
        return std::move(made.value());
    }();
    return *opened;
}

// The texts typed, one key at a time: a name, a check number, an account number, and the worst case of
// one common letter.
const QStringList kTyped = {QStringLiteral("Quimby Lt"), QStringLiteral("148213"),
                            QStringLiteral("7000482137"), QStringLiteral("a")};

// One iteration is one key: the typed text grows by a letter each time, from its first letter to the
// whole text and again.
void findPerKeystroke(benchmark::State& state)
{
    const QString typed = kTyped.at(int(state.range(0)));
    ClientSearch search(store());
    search.prepare();
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        const auto found = search.find(typed.left(length));
        if (!found)
            state.SkipWithError(qPrintable(found.error()));
        benchmark::DoNotOptimize(found.value().size());
    }
    state.SetLabel(typed.toStdString());
}

void bareFullTextQuery(benchmark::State& state)
{
    const QString typed = kTyped.at(int(state.range(0)));
    ClientSearch(store()).prepare();
    QSqlQuery query = store().query();
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT rowid FROM checkinformation_find WHERE checkinformation_find MATCH ? "
                       "LIMIT 50"));
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        query.bindValue(0, ClientSearch::matchExpression(WordStarts::words(typed.left(length))));
        query.exec();
        int rows = 0;
        while (query.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(typed.toStdString());
}

// Print Checks with "Print again" ticked: every check is sent, whatever the register holds.
class SendEverything : public SendQuestions
{
public:
    bool sendAnyway(Concern, const CheckToSend&, const QString&) override { return true; }
    bool sendOffPage(const QList<PageBounds::Finding>&) override { return true; }
};

QList<CheckToSend> batchChecks()
{
    static const QList<qint64> keys = store().keys().value();
    QList<CheckToSend> checks;
    const int first = std::max(1, int(keys.size() * 48 / 100) - kChecks) + 1; // about the middle
    for (int n = first; n < first + kChecks && n <= keys.size(); ++n)
        checks.append(CheckToSend::stored(n, keys.at(n - 1)));
    return checks;
}

QString formatPath()
{
    return QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/samples/coordinates.dat");
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// 1,000 checks as Print Checks... prints them, through the one sending path: records read, amounts
// checked, the register consulted under the printing lock, pages composed and painted into one PDF with
// the progress told after each page, the register's try and its record. The argument is the number of
// checks a sheet: with three, the checks are laid three to a page (334 pages).
void batchPrint(benchmark::State& state)
{
    const QList<CheckToSend> checks = batchChecks();
    const QString path = folder().filePath(QStringLiteral("batch.pdf"));
    SendEverything everything;
    CheckSender::Settings settings{formatPath()};
    settings.perSheet = int(state.range(0));
    CheckSender sender(store(), everything, settings);
    // Each run starts from an empty print register, so that its figures do not grow with the checks
    // that earlier runs recorded in the same database.
    store().query().exec(QStringLiteral("DELETE FROM printregister"));
    for (auto _ : state) {
        PdfCheckOutput output(path);
        CheckSender::Progress progress;
        int told = 0;
        progress.sending = [&told](int, int) { return ++told > 0; };
        const Result<CheckSender::Sent> sent = sender.send(checks, output, progress);
        if (!sent || sent.value().count != kChecks)
            state.SkipWithError(sent ? "not every check was sent" : qPrintable(sent.error()));
    }
    state.counters["checks"] = kChecks;
}

// The same 1,000 checks sent to the cups-pdf queue CheckPDF as one CUPS job: the queue asked whether
// it takes jobs, its paper and printable area read, the pages painted into the job's PDF and streamed
// to CUPS, the job's number recorded. The job is not followed (what CUPS and cups-pdf then do is the
// printer's time, not the program's); each job is cancelled once timed, sparing the shared queue.
void batchPrintToCheckPdf(benchmark::State& state)
{
    const QList<CheckToSend> checks = batchChecks();
    SendEverything everything;
    CheckSender::Settings settings{formatPath()};
    settings.perSheet = int(state.range(0));
    settings.jobWaitMs = 0;
    CheckSender sender(store(), everything, settings);
    store().query().exec(QStringLiteral("DELETE FROM printregister"));
    for (auto _ : state) {
        PrinterCheckOutput output(QStringLiteral("CheckPDF"));
        CheckSender::Progress progress;
        int told = 0;
        progress.sending = [&told](int, int) { return ++told > 0; };
        const Result<CheckSender::Sent> sent = sender.send(checks, output, progress);
        state.PauseTiming();
        if (!sent || sent.value().count != kChecks || sent.value().jobId <= 0)
            state.SkipWithError(sent ? "not every check was sent as a job" : qPrintable(sent.error()));
        else
            QProcess::execute(QStringLiteral("cancel"), {QString::number(sent.value().jobId)});
        state.ResumeTiming();
    }
    state.counters["checks"] = kChecks;
}

// The same pages drawn by a bare QPdfWriter: the elements placed once (laid on sheets as the sending
// path lays them), the loop only draws them.
void barePdfWriter(benchmark::State& state)
{
    SendEverything everything;
    CheckSender sender(store(), everything, {formatPath()});
    const Result<CheckSender::Composed> composed = sender.compose(batchChecks());
    QList<CheckPage> checks;
    for (const CheckSender::Ready& ready : composed.value().ready)
        checks.append(ready.page);
    const QList<CheckPage> pages = SheetLayout{int(state.range(0))}.sheets(checks);
    const QString path = folder().filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch));
        QPainter painter(&writer);
        const QFont fonts[3] = {QFont(QStringLiteral("MS Sans Serif"), 8),
                                QFont(QStringLiteral("Times New Roman"), 10), MicrFont::checkFont()};
        for (int n = 0; n < pages.size(); ++n) {
            if (n > 0)
                writer.newPage();
            for (const PageElement& e : pages[n].elements) {
                if (e.kind == PageElement::Kind::Line) {
                    painter.drawLine(QPointF(e.x * 1200, e.y * 1200), QPointF(e.toX * 1200, e.toY * 1200));
                } else if (!e.text.isEmpty()) {
                    painter.setFont(fonts[int(e.face)]);
                    painter.drawText(QPointF(e.x * 1200, e.y * 1200 + 100), e.text);
                }
            }
        }
    }
    state.counters["checks"] = kChecks;
}

// Print Checks' choice of a range of 1,000 record numbers about the middle of the table: the keys of
// those records, as the window looks them up (the records before them passed over, none after them
// read). Beside it the same range taken from every key, as the window did when it read them all, and
// the bare statement that passes over the records before the range.
int rangeStart()
{
    static const int start = [] {
        const Result<int> count = store().count();
        return std::max(1, count.value() * 48 / 100 - kChecks) + 1;
    }();
    return start;
}

void choiceOfARange(benchmark::State& state)
{
    ClientSearch search(store());
    RecordChoice choice;
    choice.kind = RecordChoice::Kind::Range;
    choice.from = rangeStart();
    choice.to = rangeStart() + kChecks - 1;
    for (auto _ : state) {
        const auto records = choice.records(store(), search, 100000);
        if (!records || records.value().size() != kChecks)
            state.SkipWithError("the range is not 1,000 records");
        benchmark::DoNotOptimize(records.value().size());
    }
}

void choiceOfARangeFromEveryKey(benchmark::State& state)
{
    for (auto _ : state) {
        const Result<QList<qint64>> keys = store().keys();
        QList<qint64> range = keys.value().mid(rangeStart() - 1, kChecks);
        benchmark::DoNotOptimize(range.size());
    }
}

void bareRangeOfKeys(benchmark::State& state)
{
    QSqlQuery query = store().query();
    query.setForwardOnly(true);
    const QString statement =
        QStringLiteral("SELECT rowid FROM checkinformation ORDER BY rowid LIMIT %1 OFFSET %2")
            .arg(kChecks)
            .arg(rangeStart() - 1);
    for (auto _ : state) {
        query.exec(statement);
        int rows = 0;
        while (query.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}

// The number of records the window shows when it opens (the range's last number), counted beside every
// key read, as the window did.
void choiceRecordCount(benchmark::State& state)
{
    for (auto _ : state) {
        const Result<int> count = store().count();
        benchmark::DoNotOptimize(count.value());
    }
}

PrintRegister::Entry sampleEntry(int n)
{
    PrintRegister::Entry entry;
    entry.client = QStringLiteral("Jane Doe %1").arg(n);
    entry.checknumber = QString::number(n);
    entry.amount = QStringLiteral("349.99");
    entry.transit = QStringLiteral("021000021");
    entry.account = QStringLiteral("123456789");
    entry.payee = QStringLiteral("Sample Merchant Supplies");
    entry.destination = QStringLiteral("CheckPDF");
    return entry;
}

// One check recorded after it was sent (Print Check): one write of its own.
void registerOneCheck(benchmark::State& state)
{
    PrintRegister printRegister(store());
    printRegister.prepare();
    int n = 0;
    for (auto _ : state)
        if (!printRegister.record({sampleEntry(++n)}))
            state.SkipWithError("recording failed");
}

// 1,000 checks of one batch recorded in one write; the time is per check.
void registerBatchPerCheck(benchmark::State& state)
{
    PrintRegister printRegister(store());
    printRegister.prepare();
    QList<PrintRegister::Entry> entries;
    for (int n = 0; n < kChecks; ++n)
        entries.append(sampleEntry(n));
    for (auto _ : state)
        if (!printRegister.record(entries))
            state.SkipWithError("recording failed");
    state.SetItemsProcessed(state.iterations() * kChecks);
}

void bareInsert(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        QSqlQuery query = store().query();
        query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        query.prepare(
            QStringLiteral("INSERT INTO printregister (printedat, client, checknumber, amount, transit, "
                           "account, payee, destination) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const PrintRegister::Entry entry = sampleEntry(++n);
        query.bindValue(0, QStringLiteral("2026-12-16T10:00:00.000Z"));
        query.bindValue(1, entry.client);
        query.bindValue(2, entry.checknumber);
        query.bindValue(3, entry.amount);
        query.bindValue(4, entry.transit);
        query.bindValue(5, entry.account);
        query.bindValue(6, entry.payee);
        query.bindValue(7, entry.destination);
        query.exec();
        query.finish();
        query.exec(QStringLiteral("COMMIT"));
    }
}
} // namespace

BENCHMARK(bareFullTextQuery)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(findPerKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(bareRangeOfKeys)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(choiceOfARange)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(choiceOfARangeFromEveryKey)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(choiceRecordCount)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(barePdfWriter)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(batchPrint)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(batchPrintToCheckPdf)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bareInsert)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(registerOneCheck)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(registerBatchPerCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MicrFont::registerFont();
    QElapsedTimer timer;
    timer.start();
    makeDatabase();
    std::printf("figure table of %d clients ready in %lld ms\n", kRecords, timer.elapsed());
    timer.restart();
    const std::clock_t cpuBefore = std::clock();
    {
        // As the main window's find box makes a missing index: begun by the first find, filled in short
        // writes on a thread of its own while the finds read the table.
        ClientSearch search(store());
        search.setFillInBackground(true);
        if (!search.prepare())
            qFatal("the find's index could not be begun");
        while (search.fillPercent())
            QThread::msleep(20);
        if (!search.prepare() || !search.hasIndex())
            qFatal("the find's index could not be made");
    }
    // The process's CPU time counts the filler's thread; the machine's load says how far the wall
    // clock stands from it.
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    const QByteArray load =
        loadAverage.open(QIODevice::ReadOnly) ? loadAverage.readAll().split(' ').value(0) : "?";
    std::printf("figure find index ready (filled in the background when missing) in %lld ms (CPU %lld ms, "
                "load average %s)\n",
                timer.elapsed(), qint64((std::clock() - cpuBefore) * 1000 / CLOCKS_PER_SEC),
                load.constData());
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

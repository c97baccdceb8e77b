// The client table at scale on a PostgreSQL server: 1,000,000 records in a database of a private server
// that this program starts for itself (tests/support/testserver-start.sh: a Unix socket only) and
// stops at the end, or the server named by CHECKWRIGHT_BENCH_SERVER (a postgresql:// URL whose table
// is filled when it holds fewer records). Each figure of the program's recordset and record commands
// stands next to the bare libpq work of the same kind in the same run. Before the benchmarks, the
// memory that the open table holds is printed: resident memory with the large table open, above the
// same with an empty one, and the peak.
#include "common/datafolder.h"
#include "records/clientrecord.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "store/storelocation.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

namespace {
constexpr int kRecords = 1'000'000;

StoreLocation g_location;
std::string g_conninfo;

std::pair<long, long> residentKb()
{
    long now = 0;
    long peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                now = line.mid(6).trimmed().split(' ').first().toLong();
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return {now, peak};
}

std::string conninfoOf(const StoreLocation& location)
{
    std::string info =
        "port=" + std::to_string(location.port()) + " dbname='" + location.database().toStdString() + "'";
    if (!location.host().isEmpty())
        info += " host='" + location.host().toStdString() + "'";
    if (!location.user().isEmpty())
        info += " user='" + location.user().toStdString() + "'";
    return info;
}

struct Bare
{
    PGconn* db = nullptr;
    Bare() { db = PQconnectdb(g_conninfo.c_str()); }
    ~Bare() { PQfinish(db); }
    void exec(const char* sql) { PQclear(PQexec(db, sql)); }
};

// Fills the table as the program makes it, with records of a realistic size.
bool makeBigTable()
{
    auto store = ClientStore::open(g_location, ClientStore::Options());
    if (!store) {
        std::fprintf(stderr, "%s\n", qPrintable(store.error()));
        return false;
    }
    if (store.value()->keys()->size() >= kRecords)
        return true;
    Bare bare;
    bare.exec(
        "INSERT INTO checkinformation (address1, address2, address3, bank1, bank2, branch, checknumber, "
        "checkdate, payee, amount, longhand, sig1, transit, account) "
        "SELECT 'Client ' || n, n || ' Main Street', 'Springfield, IL 62701', 'First Bank of Springfield', "
        "'PO Box ' || (n % 1000), '11-1111/1111', (1000 + n % 9000)::text, '3/5/2024', 'Acme Supplies', "
        "(n % 100000) || '.45', 'One Hundred Twenty-Three and 45/100', 'Client ' || n, '123456780', "
        "(100000 + n)::text FROM generate_series(1, 1000000) AS n");
    bare.exec("ANALYZE checkinformation");
    return store.value()->keys()->size() >= kRecords;
}

RecordArea& area()
{
    static RecordArea* shared = [] {
        auto* made = new RecordArea;
        made->recordset().openTable();
        return made;
    }();
    return *shared;
}

// Open the table and show the first record, as when the main window becomes active.
void BM_OpenTable(benchmark::State& state)
{
    RecordArea& records = area();
    for (auto _ : state)
        benchmark::DoNotOptimize(records.recordset().openTable().ok());
    state.counters["records"] = records.recordset().recordCount();
}

void BM_BareReadKeys(benchmark::State& state)
{
    Bare bare;
    for (auto _ : state) {
        PGresult* result = PQexec(bare.db, "SELECT recordkey FROM checkinformation ORDER BY recordkey");
        std::vector<long long> all;
        const int rows = PQntuples(result);
        all.reserve(rows);
        for (int i = 0; i < rows; ++i)
            all.push_back(std::strtoll(PQgetvalue(result, i, 0), nullptr, 10));
        PQclear(result);
        benchmark::DoNotOptimize(all.data());
    }
}

void BM_MoveNext(benchmark::State& state)
{
    RecordArea& records = area();
    records.recordset().moveFirst();
    for (auto _ : state) {
        if (records.recordset().position() + 1 >= records.recordset().recordCount())
            records.recordset().moveFirst();
        records.recordset().navigate(ClientRecordset::Move::Next);
    }
}

void BM_MovePrevious(benchmark::State& state)
{
    RecordArea& records = area();
    records.recordset().moveLast();
    for (auto _ : state) {
        if (records.recordset().position() == 0)
            records.recordset().moveLast();
        records.recordset().navigate(ClientRecordset::Move::Previous);
    }
}

void BM_MoveLast(benchmark::State& state)
{
    RecordArea& records = area();
    for (auto _ : state)
        records.recordset().navigate(ClientRecordset::Move::Last);
}

// The bare work of showing one record: its row read by key with a prepared statement.
void BM_BareReadRow(benchmark::State& state)
{
    Bare bare;
    PQclear(PQprepare(bare.db, "row", "SELECT * FROM checkinformation WHERE recordkey = $1", 1, nullptr));
    long long key = 1;
    for (auto _ : state) {
        const std::string text = std::to_string(key);
        const char* values[] = {text.c_str()};
        PGresult* result = PQexecPrepared(bare.db, "row", 1, values, nullptr, nullptr, 0);
        for (int i = 0; i < PQnfields(result); ++i)
            benchmark::DoNotOptimize(PQgetvalue(result, 0, i));
        PQclear(result);
        key = key % kRecords + 1;
    }
}

// Save: the guarded write (the record still as shown?) and the record shown again as stored.
void BM_Save(benchmark::State& state)
{
    RecordArea& records = area();
    records.recordset().moveFirst();
    int n = 0;
    for (auto _ : state) {
        records.box(ClientRecord::memo1)->setText(QStringLiteral("memo %1").arg(++n));
        records.actions().saveCurrent();
    }
}

void BM_BareUpdate(benchmark::State& state)
{
    Bare bare;
    PQclear(PQprepare(bare.db, "update", "UPDATE checkinformation SET memo1 = $1 WHERE recordkey = 1", 1,
                      nullptr));
    int n = 0;
    for (auto _ : state) {
        const std::string memo = "memo " + std::to_string(++n);
        const char* values[] = {memo.c_str()};
        bare.exec("BEGIN");
        PQclear(PQexecPrepared(bare.db, "update", 1, values, nullptr, nullptr, 0));
        bare.exec("COMMIT");
    }
}

void BM_DuplicateLookup(benchmark::State& state)
{
    ClientStore* store = area().recordset().store();
    int n = 0;
    for (auto _ : state) {
        n = n % kRecords + 7919;
        benchmark::DoNotOptimize(
            store->hasClientWithFirstLine(QStringLiteral("  CLIENT %1 ").arg(n)).value());
    }
}

void BM_BareDuplicateLookup(benchmark::State& state)
{
    Bare bare;
    PQclear(PQprepare(bare.db, "lookup",
                      "SELECT address1 FROM checkinformation WHERE lower(btrim(address1, ' ')) = $1", 1,
                      nullptr));
    int n = 0;
    for (auto _ : state) {
        n = n % kRecords + 7919;
        const std::string name = "client " + std::to_string(n);
        const char* values[] = {name.c_str()};
        PGresult* result = PQexecPrepared(bare.db, "lookup", 1, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQntuples(result));
        PQclear(result);
    }
}

void measureMemory(const StoreLocation& empty)
{
    {
        StoreLocation::use(empty);
        RecordArea records;
        records.recordset().openTable();
    }
    StoreLocation::use(g_location);
    const auto before = residentKb();
    area();
    const auto after = residentKb();
    std::printf("figure memory_open_table_above_empty_MB %.1f (peak %.1f) records=%d\n",
                (after.first - before.first) / 1024.0, (after.second - before.first) / 1024.0,
                area().recordset().recordCount());
    std::fflush(stdout);
}
} // namespace

BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareReadKeys)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MoveNext)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MovePrevious)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MoveLast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareReadRow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_DuplicateLookup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareDuplicateLookup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir data;
    DataFolder::use(data.path());

    // The server: the one named, or a private one started here and stopped at the end.
    const QString script = QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/tests/support/testserver-");
    const QString details = data.filePath(QStringLiteral("server"));
    QString url = qEnvironmentVariable("CHECKWRIGHT_BENCH_SERVER");
    bool own = false;
    if (url.isEmpty()) {
        if (QProcess::execute(script + QStringLiteral("start.sh"), {details}) != 0)
            return 1;
        own = true;
        QFile file(details);
        file.open(QIODevice::ReadOnly);
        QString host;
        QString port;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("host="))
                host = QString::fromUtf8(line.mid(5));
            if (line.startsWith("port="))
                port = QString::fromUtf8(line.mid(5));
        }
        const QString base = QStringLiteral("postgresql://checkwright@") +
                             QString::fromUtf8(QUrl::toPercentEncoding(host)) + QLatin1Char(':') + port;
        for (const char* database : {"large", "empty"}) {
            QProcess::execute(QStringLiteral("psql"),
                              {QStringLiteral("-q"), QStringLiteral("-h"), host, QStringLiteral("-p"), port,
                               QStringLiteral("-U"), QStringLiteral("checkwright"), QStringLiteral("-d"),
                               QStringLiteral("postgres"), QStringLiteral("-c"),
                               QStringLiteral("CREATE DATABASE %1").arg(QLatin1String(database))});
        }
        url = base + QStringLiteral("/large");
    }
    g_location = StoreLocation::fromUrl(url).value();
    g_conninfo = conninfoOf(g_location);
    StoreLocation::use(g_location);
    int code = 0;
    if (makeBigTable()) {
        // The memory above an empty table needs an empty database: the private server's, or the one
        // CHECKWRIGHT_BENCH_SERVER_EMPTY names on a given server. Without one the figure is not made,
        // rather than made from the large table opened twice.
        const QString emptyUrl = own ? url.left(url.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/empty")
                                     : qEnvironmentVariable("CHECKWRIGHT_BENCH_SERVER_EMPTY");
        if (!emptyUrl.isEmpty() && emptyUrl != url) {
            measureMemory(StoreLocation::fromUrl(emptyUrl).value());
        } else {
            std::printf("figure memory_open_table_above_empty_MB not measured: set "
                        "CHECKWRIGHT_BENCH_SERVER_EMPTY to an empty database of the same server\n");
            std::fflush(stdout);
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } else {
        code = 1;
    }
    if (own)
        QProcess::execute(script + QStringLiteral("stop.sh"), {details});
    return code;
}

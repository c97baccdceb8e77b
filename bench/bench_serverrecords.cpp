// The client table at scale on a PostgreSQL server: 1,000,000 records (or --clients N of bench/run) in a
// database of a private server that this program starts for itself (tests/support/testserver-start.sh:
// a Unix socket only, its data kept in the benchmark's folder, so that each size's table is made once)
// and stops at the end, or the server named by CHECKWRIGHT_BENCH_SERVER (a postgresql:// URL whose
// table is filled up to the size when it holds fewer records). Each figure of the program's recordset
// and record commands stands next to the bare libpq work of the same kind in the same run. Before the
// benchmarks, the memory that the open table holds is printed: resident memory with the large table
// open, above the same with an empty one, and the peak.
#include "benchsize.h"
#include "common/datafolder.h"
#include "common/messageport.h"
#include "records/clientrecord.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "store/storelocation.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

namespace {
const int kRecords = BenchSize::clients(1'000'000);

StoreLocation g_location;
std::string g_conninfo;
bool g_serverHere = false; // the server runs on this machine: its processes' CPU time can be read

// Covers this process alone. What the server uses for the table is in its own processes and isn't
// counted.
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
    if (!location.sslMode().isEmpty())
        info += " sslmode='" + location.sslMode().toStdString() + "'";
    return info;
}

struct Bare
{
    PGconn* db = nullptr;
    explicit Bare(const std::string& conninfo = g_conninfo) { db = PQconnectdb(conninfo.c_str()); }
    ~Bare() { PQfinish(db); }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;
    bool ok() const { return PQstatus(db) == CONNECTION_OK; }
    // Runs a statement; its error text, empty when it succeeded.
    std::string exec(const std::string& sql)
    {
        PGresult* result = PQexec(db, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        std::string error;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = PQerrorMessage(db);
        PQclear(result);
        return error;
    }
    // The first value of a query's first row, as a number.
    long long number(const std::string& sql)
    {
        PGresult* result = PQexec(db, sql.c_str());
        const long long value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                    ? std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10)
                                    : -1;
        PQclear(result);
        return value;
    }
};

// The CPU time that the server's process of one connection spends during a benchmark, per iteration
// beside the benchmark's own CPU time (which is the client's alone): read from /proc, so only of a
// server on this machine.
class ServerCpu
{
public:
    ServerCpu(benchmark::State& state, int backendPid)
        : m_state(state), m_pid(g_serverHere ? backendPid : 0), m_start(spentNs())
    {
    }
    ~ServerCpu()
    {
        const long long end = spentNs();
        if (m_start >= 0 && end >= 0)
            m_state.counters["server_cpu_us"] =
                benchmark::Counter((end - m_start - m_paused) / 1000.0, benchmark::Counter::kAvgIterations);
    }
    // Beside the state's PauseTiming and ResumeTiming: the server's work meanwhile is not counted.
    void pause() { m_pausedAt = spentNs(); }
    void resume() { m_paused += spentNs() - m_pausedAt; }
    ServerCpu(const ServerCpu&) = delete;
    ServerCpu& operator=(const ServerCpu&) = delete;

    // The CPU time the process has spent so far, in ns; -1 when it cannot be read.
    static long long spentNs(int pid)
    {
        if (!g_serverHere || pid <= 0)
            return -1;
        QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        bool ok = false;
        const long long spent = stat.readAll().split(' ').first().toLongLong(&ok);
        return ok ? spent : -1;
    }

private:
    long long spentNs() const { return spentNs(m_pid); }

    benchmark::State& m_state;
    int m_pid;
    long long m_start;
    long long m_pausedAt = 0;
    long long m_paused = 0;
};

// The private server, its data kept in the benchmark's folder; stopped when this ends.
class PrivateServer
{
public:
    ~PrivateServer() { stop(); }

    // Starts the server on the data kept in the folder (made there when missing) with the databases
    // "large" and "empty"; the URL of the server without a database, or nothing when it cannot start.
    std::optional<QString> start(const QString& folder)
    {
        m_details = m_temporary.filePath(QStringLiteral("server"));
        if (QProcess::execute(script(QStringLiteral("start.sh")), {m_details, folder}) != 0)
            return std::nullopt;
        m_started = true;
        QFile file(m_details);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QString host;
        QString port;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("host="))
                host = QString::fromUtf8(line.mid(5));
            if (line.startsWith("port="))
                port = QString::fromUtf8(line.mid(5));
        }
        Bare admin("host='" + host.toStdString() + "' port=" + port.toStdString() +
                   " user=checkwright dbname=postgres");
        if (!admin.ok())
            return std::nullopt;
        for (const char* database : {"large", "empty"}) {
            if (admin.number(std::string("SELECT count(*) FROM pg_database WHERE datname = '") + database +
                             "'") == 0)
                admin.exec(std::string("CREATE DATABASE ") + database);
        }
        return QStringLiteral("postgresql://checkwright@") +
               QString::fromUtf8(QUrl::toPercentEncoding(host)) + QLatin1Char(':') + port;
    }

    void stop()
    {
        if (m_started)
            QProcess::execute(script(QStringLiteral("stop.sh")), {m_details});
        m_started = false;
    }

private:
    static QString script(const QString& step)
    {
        return QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/tests/support/testserver-") + step;
    }

    QTemporaryDir m_temporary;
    QString m_details;
    bool m_started = false;
};

// Rows "Client first" to "Client last", of a realistic size, the same texts a user would type.
std::string fillStatement(long long first, long long last)
{
    return "INSERT INTO checkinformation (address1, address2, address3, bank1, bank2, branch, checknumber, "
           "checkdate, payee, amount, longhand, sig1, transit, account) "
           "SELECT 'Client ' || n, n || ' Main Street', 'Springfield, IL 62701', "
           "'First Bank of Springfield', 'PO Box ' || (n % 1000), '11-1111/1111', (1000 + n % 9000)::text, "
           "'3/5/2024', 'Acme Supplies', (n % 100000) || '.45', 'One Hundred Twenty-Three and 45/100', "
           "'Client ' || n, '123456780', (100000 + n)::text FROM generate_series(" +
           std::to_string(first) + ", " + std::to_string(last) + ") AS n";
}

// Makes the table as the program makes it and fills it with kRecords records, once: a table that holds
// them already is used as it is. On the private server the table holds exactly the records 1 to
// kRecords (what an earlier run added beyond them is removed, a table of another size filled afresh); a
// given server's table is only ever filled up.
bool makeBigTable(bool ownServer)
{
    {
        auto store = ClientStore::open(g_location, ClientStore::Options());
        if (!store) {
            std::fprintf(stderr, "%s\n", qPrintable(store.error()));
            return false;
        }
    }
    Bare bare;
    const std::string size = std::to_string(kRecords);
    const long long held = bare.number("SELECT count(*) FROM checkinformation");
    QElapsedTimer timer;
    timer.start();
    std::string error;
    bool filled = false;
    if (ownServer) {
        const long long fill =
            bare.number("SELECT count(*) FROM checkinformation WHERE recordkey <= " + size);
        if (fill == kRecords && held == kRecords)
            return true;
        if (fill == kRecords) {
            error = bare.exec("DELETE FROM checkinformation WHERE recordkey > " + size);
        } else {
            error = bare.exec("TRUNCATE checkinformation RESTART IDENTITY");
            if (error.empty())
                error = bare.exec(fillStatement(1, kRecords));
            filled = true;
        }
    } else if (held >= 0 && held < kRecords) {
        error = bare.exec(fillStatement(held + 1, kRecords));
        filled = true;
    } else if (held < 0) {
        error = PQerrorMessage(bare.db);
    } else {
        return true;
    }
    if (error.empty())
        error = bare.exec("VACUUM ANALYZE checkinformation");
    if (!error.empty()) {
        std::fprintf(stderr, "The benchmark's table could not be made: %s\n", error.c_str());
        return false;
    }
    if (filled) {
        std::printf("figure table of %d clients made in %.1f s\n", kRecords, timer.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    return true;
}

// No location is passed in: the area opens the one last given to StoreLocation::use. The first
// call must therefore come after that is set to g_location, and it belongs in measureMemory,
// between the two readings. Later calls return the same object, which lives until the process
// ends.
RecordArea& area()
{
    static RecordArea* shared = [] {
        auto* made = new RecordArea;
        made->recordset().openTable();
        return made;
    }();
    return *shared;
}

// The server process of the program's own connection.
int areaBackend()
{
    static const int pid = [] {
        QSqlQuery query = area().recordset().store()->query();
        return query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next() ? query.value(0).toInt()
                                                                                     : 0;
    }();
    return pid;
}

// Open the table and show the first record, as when the main window becomes active.
void BM_OpenTable(benchmark::State& state)
{
    RecordArea& records = area();
    const ServerCpu server(state, areaBackend());
    for (auto _ : state)
        benchmark::DoNotOptimize(records.recordset().openTable().ok());
    state.counters["records"] = records.recordset().recordCount();
}

void BM_BareReadKeys(benchmark::State& state)
{
    Bare bare;
    const ServerCpu server(state, PQbackendPID(bare.db));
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
    const ServerCpu server(state, areaBackend());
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
    const ServerCpu server(state, areaBackend());
    for (auto _ : state) {
        if (records.recordset().position() == 0)
            records.recordset().moveLast();
        records.recordset().navigate(ClientRecordset::Move::Previous);
    }
}

void BM_MoveFirst(benchmark::State& state)
{
    RecordArea& records = area();
    const ServerCpu server(state, areaBackend());
    for (auto _ : state)
        records.recordset().navigate(ClientRecordset::Move::First);
}

void BM_MoveLast(benchmark::State& state)
{
    RecordArea& records = area();
    const ServerCpu server(state, areaBackend());
    for (auto _ : state)
        records.recordset().navigate(ClientRecordset::Move::Last);
}

// The bare work of showing one record: its row read by key with a prepared statement.
void BM_BareReadRow(benchmark::State& state)
{
    Bare bare;
    PQclear(PQprepare(bare.db, "row", "SELECT * FROM checkinformation WHERE recordkey = $1", 1, nullptr));
    long long key = 1;
    const ServerCpu server(state, PQbackendPID(bare.db));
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
    const ServerCpu server(state, areaBackend());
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
    const ServerCpu server(state, PQbackendPID(bare.db));
    for (auto _ : state) {
        const std::string memo = "memo " + std::to_string(++n);
        const char* values[] = {memo.c_str()};
        bare.exec("BEGIN");
        PQclear(PQexecPrepared(bare.db, "update", 1, values, nullptr, nullptr, 0));
        bare.exec("COMMIT");
    }
}

void BM_New(benchmark::State& state)
{
    RecordArea& records = area();
    const ServerCpu server(state, areaBackend());
    for (auto _ : state)
        records.actions().addNewClient();
}

void BM_BareInsert(benchmark::State& state)
{
    Bare bare;
    PQclear(PQprepare(bare.db, "insert",
                      "INSERT INTO checkinformation (checkdate, payee) VALUES ('3/5/2024', 'Acme') "
                      "RETURNING recordkey",
                      0, nullptr));
    const ServerCpu server(state, PQbackendPID(bare.db));
    for (auto _ : state) {
        bare.exec("BEGIN");
        PQclear(PQexecPrepared(bare.db, "insert", 0, nullptr, nullptr, nullptr, 0));
        bare.exec("COMMIT");
    }
}

// Delete removes a record that New added and shows the first record again, from the keys it holds.
void BM_Delete(benchmark::State& state)
{
    RecordArea& records = area();
    ServerCpu server(state, areaBackend());
    for (auto _ : state) {
        state.PauseTiming();
        server.pause();
        records.recordset().moveLast(); // a record that New added
        server.resume();
        state.ResumeTiming();
        records.actions().deleteCurrent();
    }
}

void BM_BareDelete(benchmark::State& state)
{
    Bare bare;
    PQclear(PQprepare(bare.db, "remove", "DELETE FROM checkinformation WHERE recordkey = $1", 1, nullptr));
    const ServerCpu server(state, PQbackendPID(bare.db));
    for (auto _ : state) {
        const std::string key = std::to_string(bare.number("SELECT max(recordkey) FROM checkinformation"));
        const char* values[] = {key.c_str()};
        bare.exec("BEGIN");
        PQclear(PQexecPrepared(bare.db, "remove", 1, values, nullptr, nullptr, 0));
        bare.exec("COMMIT");
    }
}

// The order import's duplicate check: is there a client with this first address line?
void BM_DuplicateLookup(benchmark::State& state)
{
    ClientStore* store = area().recordset().store();
    int n = 0;
    const ServerCpu server(state, areaBackend());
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
    const ServerCpu server(state, PQbackendPID(bare.db));
    for (auto _ : state) {
        n = n % kRecords + 7919;
        const std::string name = "client " + std::to_string(n);
        const char* values[] = {name.c_str()};
        PGresult* result = PQexecPrepared(bare.db, "lookup", 1, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQntuples(result));
        PQclear(result);
    }
}

// What the program would show in a message box (a failed action): printed as a line of the run, so that
// a figure made of failures is seen as such; a question is answered No.
class PrintedMessages : public MessagePort
{
public:
    Answer ask(QWidget*, const Message& message) override
    {
        std::printf("figure message shown: %s\n", qPrintable(message.text.simplified()));
        std::fflush(stdout);
        return message.buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
};

// The duplicate lookup and the bare query in turns of 100 calls each, so that both meet the same load of a
// shared machine (whose round trips to the server may take three times as long from one second to the
// next): the medians of the turns' wall-clock times per call, and the ratio of the CPU times per call
// (this program's and the server's process's together, where the server is on this machine).
void BM_DuplicateLookupInTurns(benchmark::State& state)
{
    ClientStore* store = area().recordset().store();
    Bare bare;
    PQclear(PQprepare(bare.db, "lookup",
                      "SELECT address1 FROM checkinformation WHERE lower(btrim(address1, ' ')) = $1", 1,
                      nullptr));
    constexpr int kCalls = 100;
    const auto cpuNs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    };
    std::vector<double> wall[2];
    double cpu[2] = {0, 0};
    bool serverCounted = true;
    int n = 0;
    for (auto _ : state) {
        int next = n;
        for (int way = 0; way < 2; ++way) {
            const int pid = way == 0 ? areaBackend() : PQbackendPID(bare.db);
            const long long serverBefore = ServerCpu::spentNs(pid);
            const long long cpuBefore = cpuNs();
            QElapsedTimer timer;
            timer.start();
            next = n;
            for (int i = 0; i < kCalls; ++i) {
                next = next % kRecords + 7919;
                if (way == 0) {
                    benchmark::DoNotOptimize(
                        store->hasClientWithFirstLine(QStringLiteral("  CLIENT %1 ").arg(next)).value());
                } else {
                    const std::string name = "client " + std::to_string(next);
                    const char* values[] = {name.c_str()};
                    PGresult* result = PQexecPrepared(bare.db, "lookup", 1, values, nullptr, nullptr, 0);
                    benchmark::DoNotOptimize(PQntuples(result));
                    PQclear(result);
                }
            }
            wall[way].push_back(timer.nsecsElapsed() / 1000.0 / kCalls);
            const long long serverAfter = ServerCpu::spentNs(pid);
            serverCounted = serverCounted && serverBefore >= 0 && serverAfter >= 0;
            cpu[way] += (cpuNs() - cpuBefore) + (serverAfter - serverBefore);
        }
        n = next;
    }
    for (std::vector<double>& turns : wall)
        std::sort(turns.begin(), turns.end());
    if (wall[0].empty())
        return;
    state.counters["ours_us"] = wall[0][wall[0].size() / 2];
    state.counters["bare_us"] = wall[1][wall[1].size() / 2];
    state.counters["ratio"] = wall[0][wall[0].size() / 2] / wall[1][wall[1].size() / 2];
    if (serverCounted)
        state.counters["cpu_ratio"] = cpu[0] / cpu[1];
}

// Resident memory with the large table open, above the same with an empty table on a server, each
// opened once; the empty one is closed again before the large one is opened.
void measureMemory(const StoreLocation& empty)
{
    int emptyRecords = -1;
    {
        StoreLocation::use(empty);
        RecordArea records;
        if (records.recordset().openTable())
            emptyRecords = records.recordset().recordCount();
    }
    StoreLocation::use(g_location);
    if (emptyRecords != 0) {
        std::printf("figure memory_open_table_above_empty_MB not measured: %s %s\n",
                    qPrintable(empty.serverName()), emptyRecords < 0 ? "cannot be opened" : "is not empty");
        std::fflush(stdout);
        return;
    }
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
BENCHMARK(BM_MoveFirst)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MoveLast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareReadRow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
// As many records deleted as New adds, so that the kept table keeps its size from run to run.
BENCHMARK(BM_New)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareInsert)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_Delete)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareDelete)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_DuplicateLookup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareDuplicateLookup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_DuplicateLookupInTurns)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrintedMessages messages;
    MessagePort::install(&messages);
    QTemporaryDir data;
    DataFolder::use(data.path()); // payto.txt for New
    QFile payto(data.filePath(QStringLiteral("payto.txt")));
    if (payto.open(QIODevice::WriteOnly))
        payto.write("payto=Acme Supplies\n");
    payto.close();

    // The server: the one named, or the private one, whose data are kept for this size.
    const QString kept =
        BenchSize::folder(QStringLiteral("serverrecords"), kRecords) + QStringLiteral("/server");
    PrivateServer server;
    QString url = qEnvironmentVariable("CHECKWRIGHT_BENCH_SERVER");
    const bool ownServer = url.isEmpty();
    std::optional<QString> privateBase;
    if (ownServer) {
        privateBase = server.start(kept);
        if (!privateBase) {
            std::printf("figure none made: the private server on %s could not start (its reason on standard "
                        "error)\n",
                        qPrintable(kept));
            return 1;
        }
        url = *privateBase + QStringLiteral("/large");
    }
    const Result<StoreLocation> location = StoreLocation::fromUrl(url);
    if (!location) {
        std::fprintf(stderr, "CHECKWRIGHT_BENCH_SERVER: %s\n", qPrintable(location.error()));
        return 1;
    }
    g_location = location.value();
    g_conninfo = conninfoOf(g_location);
    g_serverHere = ownServer || g_location.host().startsWith(QLatin1Char('/'));
    StoreLocation::use(g_location);
    if (!makeBigTable(ownServer)) {
        std::printf("figure none made: the table could not be made (the reason on standard error)\n");
        return 1;
    }

    // The memory above an empty table: the private server's empty database, or on a given server the
    // one CHECKWRIGHT_BENCH_SERVER_EMPTY names; without it, the private server is started for its empty
    // database alone (the client's memory does not depend on which server answers).
    QString emptyUrl = qEnvironmentVariable("CHECKWRIGHT_BENCH_SERVER_EMPTY");
    if (ownServer || emptyUrl.isEmpty()) {
        if (!privateBase)
            privateBase = server.start(kept);
        emptyUrl = privateBase ? *privateBase + QStringLiteral("/empty") : QString();
    }
    const Result<StoreLocation> empty = StoreLocation::fromUrl(emptyUrl);
    if (!empty || empty->samePlaceAs(g_location)) {
        std::printf("figure memory_open_table_above_empty_MB not measured: %s\n",
                    emptyUrl.isEmpty() ? "no private server, and CHECKWRIGHT_BENCH_SERVER_EMPTY is not set"
                    : !empty           ? qPrintable(empty.error())
                                       : "CHECKWRIGHT_BENCH_SERVER_EMPTY names the large table's database");
        std::fflush(stdout);
    } else {
        measureMemory(empty.value());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

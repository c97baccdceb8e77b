// Whole commands as a user runs them, each process timed from its start to its end, beside the sqlite3
// program doing the same work in the same run: the CSV export of every client beside `sqlite3 -csv`
// of the same columns, and `print --record` of 1,000 checks spread over the table (the last record
// among them, so that the records up to the end of the table are counted). Each line gives the wall
// time and, as counters, the process's CPU time and its peak resident memory.
#include "benchsize.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace {
const int kRecords = BenchSize::clients(1'000'000);
constexpr int kChecks = 1000;

QString benchFolder()
{
    return BenchSize::folder(QStringLiteral("commands"), kRecords);
}

QString database()
{
    return benchFolder() + QStringLiteral("/check.mdb");
}

struct Finished
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    int exitCode = -1;
};

// Runs `arguments` with its standard output into `output` and waits for its end.
Finished run(const QStringList& arguments, const QString& output = QStringLiteral("/dev/null"))
{
    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = output.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    Finished finished;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return finished;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    finished.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    finished.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    finished.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

// The table, made once for each size with the sqlite3 program (kept between runs; bench_batch's
// table of the same size in the same folder is taken as it is).
void makeDatabase()
{
    if (QFile::exists(database()))
        return;
    QDir().mkpath(benchFolder());
    const QString part = database() + QStringLiteral(".part");
    QFile::remove(part);
    const QString script = QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/bench/clients.sql");
    const Finished made = run({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                               QStringLiteral("sqlite3 -cmd '.parameter set :N %1' '%2' < '%3'")
                                   .arg(kRecords)
                                   .arg(part, script)});
    if (made.exitCode != 0 || !QFile::rename(part, database()))
        qFatal("The table of %d clients could not be made in %s", kRecords, qPrintable(database()));
}

// A data folder of its own for the program: the table (linked), the sample check format.
QString dataFolder()
{
    static QTemporaryDir folder;
    static const bool ready = [] {
        return QFile::link(database(), folder.filePath(QStringLiteral("check.mdb"))) &&
               QFile::copy(QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/samples/coordinates.dat"),
                           folder.filePath(QStringLiteral("coordinates.dat")));
    }();
    if (!ready)
        qFatal("The benchmark's data folder could not be made");
    return folder.path();
}

void report(benchmark::State& state, const Finished& finished, double& cpu, double& peak)
{
    if (finished.exitCode != 0)
        state.SkipWithError("the command failed");
    state.SetIterationTime(finished.wallSeconds);
    cpu += finished.cpuSeconds;
    peak = std::max(peak, finished.peakMegabytes);
}

void finish(benchmark::State& state, double cpu, double peak)
{
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0 / double(state.iterations()));
    state.counters["peak_MB"] = peak;
}

QString outputFile(const QString& name)
{
    return QDir::tempPath() + QStringLiteral("/checkwright-bench-commands-") + name;
}

QStringList exportedColumns()
{
    return {"address1", "address2", "address3", "address4",    "address5", "bank1",  "bank2",    "bank3",
            "bank4",    "bank5",    "branch",   "checknumber", "checkdate", "payee", "amount",   "longhand",
            "memo1",    "memo2",    "sig1",     "sig2",        "transit",  "account", "checkcoordname"};
}

void exportCsv(benchmark::State& state)
{
    double cpu = 0, peak = 0;
    for (auto _ : state)
        report(state,
               run({QStringLiteral(CHECKWRIGHT_PROGRAM), QStringLiteral("--data-dir"), dataFolder(),
                    QStringLiteral("export"), QStringLiteral("--csv"), outputFile(QStringLiteral("export.csv")),
                    QStringLiteral("--raw")}),
               cpu, peak);
    finish(state, cpu, peak);
}

void bareSqliteCsv(benchmark::State& state)
{
    double cpu = 0, peak = 0;
    const QString select = QStringLiteral("SELECT %1 FROM checkinformation ORDER BY rowid")
                               .arg(exportedColumns().join(QStringLiteral(", ")));
    for (auto _ : state)
        report(state,
               run({QStringLiteral("/usr/bin/sqlite3"), QStringLiteral("-csv"), QStringLiteral("-header"),
                    database(), select},
                   outputFile(QStringLiteral("bare.csv"))),
               cpu, peak);
    finish(state, cpu, peak);
}

// 1,000 record numbers spread evenly over the table, its last record among them.
QStringList spreadRecords()
{
    QStringList arguments;
    const int count = std::min(kChecks, kRecords);
    for (int i = 1; i <= count; ++i)
        arguments << QStringLiteral("--record") << QString::number(qint64(kRecords) * i / count);
    return arguments;
}

void printRecords(benchmark::State& state)
{
    double cpu = 0, peak = 0;
    const QStringList command = QStringList{QStringLiteral(CHECKWRIGHT_PROGRAM),
                                            QStringLiteral("--data-dir"),
                                            dataFolder(),
                                            QStringLiteral("print")} +
                                spreadRecords() +
                                QStringList{QStringLiteral("--pdf"), outputFile(QStringLiteral("checks.pdf")),
                                            QStringLiteral("--reprint")};
    for (auto _ : state)
        report(state, run(command), cpu, peak);
    finish(state, cpu, peak);
}

} // namespace

BENCHMARK(exportCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bareSqliteCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(printRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer made;
    made.start();
    makeDatabase();
    std::printf("figure table of %d clients ready in %lld ms\n", kRecords, made.elapsed());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QFile::remove(outputFile(QStringLiteral("export.csv")));
    QFile::remove(outputFile(QStringLiteral("bare.csv")));
    QFile::remove(outputFile(QStringLiteral("checks.pdf")));
    return 0;
}

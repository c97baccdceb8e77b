#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

// How many clients a benchmark's table holds: CHECKWRIGHT_BENCH_CLIENTS (bench/run --clients N), or
// the benchmark's own number. The tables are made once for each size and kept, in CHECKWRIGHT_BENCH_DIR
// when it is set, else in the temporary folder under a name of the benchmark and the size.
namespace BenchSize {

inline int clients(int otherwise)
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("CHECKWRIGHT_BENCH_CLIENTS", &ok);
    return ok && given > 0 ? given : otherwise;
}

inline QString folder(const QString& benchmark, int clients)
{
    const QString given = qEnvironmentVariable("CHECKWRIGHT_BENCH_DIR");
    if (!given.isEmpty())
        return given;
    return QDir::tempPath() + QStringLiteral("/checkwright-bench-%1-%2").arg(benchmark).arg(clients);
}

} // namespace BenchSize

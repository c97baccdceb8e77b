#pragma once

// What the order reader fuzz targets share: the order file each input is written to, and the checks
// every run must pass.
#include "import/orderfilereader.h"

#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace OrderFuzzing {

// The order file is rewritten for every input; a memory-backed folder keeps that fast where there is one.
inline const QString& orderFilePath()
{
    static const QString path = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QDir folder = shm.isDir() && shm.isWritable() ? QDir(shm.filePath()) : QDir::temp();
        return folder.filePath(QStringLiteral("checkwright-fuzz-order-%1.txt").arg(::getpid()));
    }();
    // Removed again when the fuzzer ends normally.
    static const struct Remover
    {
        ~Remover() { QFile::remove(path); }
    } remover;
    return path;
}

inline void writeOrderFile(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(QFile::encodeName(orderFilePath()).constData(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

inline ImportedOrder filledOrder()
{
    ImportedOrder order;
    for (int f = 0; f < ImportedOrder::FieldCount; ++f)
        order[ImportedOrder::Field(f)] = QStringLiteral("before");
    return order;
}

// What every reader run must show, whatever the bytes: the size limit checked first and changing nothing,
// a file just written always readable, and a message exactly when the run did not end normally.
inline void checkOutcome(size_t size, const OrderFileReader::Report& report, const ImportedOrder& order)
{
    using Outcome = OrderFileReader::Report::Outcome;
    if ((size > size_t(OrderFileReader::kMaxFileSize)) != (report.outcome == Outcome::TooLarge))
        std::abort();
    if (report.outcome == Outcome::TooLarge && !(order == filledOrder()))
        std::abort();
    if (report.outcome == Outcome::Unreadable)
        std::abort();
    if ((report.outcome == Outcome::Read) == report.message.has_value())
        std::abort();
}

} // namespace OrderFuzzing

// Feeds arbitrary bytes as an order file to OrderFileReader::getoutlookimport: no crash, no hang, no
// unbounded memory, and the outcome always matches what happened to the order.
#include "orderfilereader.h"

#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

// The order file is rewritten for every input; a memory-backed folder keeps that fast where there is one.
const QString& orderFilePath()
{
    static const QString path = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QDir folder = shm.isDir() && shm.isWritable() ? QDir(shm.filePath()) : QDir::temp();
        return folder.filePath(QStringLiteral("checkwright-fuzz-outlook-%1.txt").arg(::getpid()));
    }();
    // Removed again when the fuzzer ends normally.
    static const struct Remover
    {
        ~Remover() { QFile::remove(path); }
    } remover;
    return path;
}

void writeOrderFile(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(QFile::encodeName(orderFilePath()).constData(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

ImportedOrder filledOrder()
{
    ImportedOrder order;
    for (int f = 0; f < ImportedOrder::FieldCount; ++f)
        order[ImportedOrder::Field(f)] = QStringLiteral("before");
    return order;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeOrderFile(data, size);
    ImportedOrder order = filledOrder();
    using Outcome = OrderFileReader::Report::Outcome;
    const auto report = OrderFileReader::getoutlookimport(orderFilePath(), order, [](const QString& name) {
        return Result<bool>::success(name == QStringLiteral("a. client"));
    });
    if (report.outcome == Outcome::Duplicate && !(order == ImportedOrder()))
        std::abort();
    if ((size > size_t(OrderFileReader::kMaxFileSize)) != (report.outcome == Outcome::TooLarge))
        std::abort();
    if (report.outcome == Outcome::TooLarge && !(order == filledOrder()))
        std::abort();
    if (report.outcome == Outcome::Unreadable)
        std::abort(); // a file just written is always readable
    if ((report.outcome == Outcome::Read) == report.message.has_value())
        std::abort();
    return 0;
}

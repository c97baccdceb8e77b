/*
 * Parses the command line, checks both ends and streams the records of one store into the other.
 * run() settles what it can refuse before the first write: the arguments, the two locations, the
 * source file and a target that is not empty. The copy is driven by the target: insertAll() is
 * given one lambda that hands over the next record and one that is told the count done, and the
 * first keeps its batch, last key and counter in run()'s own variables. Errors go to the errors
 * stream, the closing summary to out, and the progress line straight to stderr.
 */
#include "records/copyclientscommand.h"

#include "records/clientstore.h"

#include <cstdio>
#include <limits>
#include <QElapsedTimer>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

QString CopyClientsCommand::synopsis()
{
    return QStringLiteral("copy-clients --from URL|FILE --to URL|FILE [--append]");
}

QString CopyClientsCommand::description()
{
    return QStringLiteral("Copy every client record between a check.mdb file and a PostgreSQL database "
                          "(postgresql:// URL), in table order and in one transaction; a target that "
                          "holds records is refused unless --append.");
}

bool CopyClientsCommand::progressWanted()
{
#if defined(Q_OS_UNIX)
    return ::isatty(fileno(stderr)) != 0;
#elif defined(Q_OS_WIN)
    return ::_isatty(_fileno(stderr)) != 0;
#else
    return false;
#endif
}

int CopyClientsCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& errors)
{
    QString from;
    QString to;
    bool append = false;
    const auto usage = [&](const QString& problem) {
        errors << problem << "\nUsage: checkwright " << synopsis() << "\n";
        return 2;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--append")) {
            append = true;
        } else if (argument == QLatin1String("--from") || argument == QLatin1String("--to")) {
            // The value is whatever argument comes next, and ++i steps over it so that the loop
            // does not read it again. "--from --to x" therefore takes "--to" as the source and
            // then stops at x as an unknown argument. An option given twice keeps its last value.
            if (i + 1 >= arguments.size())
                return usage(QStringLiteral("%1 needs a URL or a file.").arg(argument));
            (argument == QLatin1String("--from") ? from : to) = arguments.at(++i);
        } else {
            return usage(QStringLiteral("Unknown argument: %1").arg(argument));
        }
    }
    if (from.isEmpty() || to.isEmpty())
        return usage(QStringLiteral("Both --from and --to are needed."));
    const Result<StoreLocation> source = StoreLocation::fromText(from);
    if (!source) {
        errors << source.error() << "\n";
        return 1;
    }
    const Result<StoreLocation> target = StoreLocation::fromText(to);
    if (!target) {
        errors << target.error() << "\n";
        return 1;
    }
    // Checked before either store is opened. With --append, one store on both sides would
    // otherwise be read and written at the same time.
    if (source->samePlaceAs(target.value())) {
        errors << "The source and the target are the same store: " << source->description() << "\n";
        return 1;
    }
    // Only a file can be looked for in this way; a server that cannot be reached is left for
    // open() to report.
    if (!source->isServer() && !QFileInfo::exists(source->path())) {
        errors << "There is no client database " << source->path() << ".\n";
        return 1;
    }

    ClientStore::Options reading;
    reading.access = ClientStore::Access::ReadOnly;
    auto opened = ClientStore::open(source.value(), reading);
    if (!opened) {
        errors << opened.error() << "\n";
        return 1;
    }
    ClientStore& sourceStore = *opened.value();
    auto openedTarget = ClientStore::open(target.value(), ClientStore::Options());
    if (!openedTarget) {
        errors << openedTarget.error() << "\n";
        return 1;
    }
    ClientStore& targetStore = *openedTarget.value();

    const Result<QList<qint64>> sourceKeys = sourceStore.keys();
    if (!sourceKeys) {
        errors << sourceKeys.error() << "\n";
        return 1;
    }
    const Result<QList<qint64>> targetKeys = targetStore.keys();
    if (!targetKeys) {
        errors << targetKeys.error() << "\n";
        return 1;
    }
    if (!targetKeys->isEmpty() && !append) {
        errors << "The target " << target->description() << " already holds " << targetKeys->size()
               << " client record(s); nothing was copied. Give --append to add the records after them.\n";
        return 1;
    }

    // The records are read in table order a batch at a time and written as they are read: memory stays
    // small however large the table is.
    const qint64 total = sourceKeys->size();
    constexpr int kBatch = 2000;
    QList<ClientStore::KeyedRecord> batch;
    qsizetype inBatch = 0;
    // The smallest qint64, so that the first readAfter() starts ahead of the keys, negative ones
    // included.
    qint64 lastKey = std::numeric_limits<qint64>::min();
    qint64 read = 0;
    // Short copies show no progress line: it takes a terminal and at least 1000 records.
    const bool progress = progressWanted() && total >= 1000;
    QElapsedTimer sinceShown;
    sinceShown.start();
    QTextStream progressOut(stderr);
    const Status copied = targetStore.insertAll(
        [&](ClientRecord& record) {
            // The batch starts empty, so the first call already fetches. With 4500 records the
            // fetches bring 2000, 2000 and 500; the next call finds read at total and ends the
            // copy without another query.
            if (inBatch >= batch.size()) {
                if (read >= total)
                    return Result<bool>::success(false);
                const auto more = sourceStore.readAfter(lastKey, kBatch);
                if (!more)
                    return Result<bool>::failure(more.error());
                batch = more.value();
                inBatch = 0;
                if (batch.isEmpty())
                    return Result<bool>::success(false);
            }
            // The key is taken before inBatch moves on in the next statement, since the next fetch
            // continues after the last record handed over.
            lastKey = batch.at(inBatch).key;
            record = batch.at(inBatch++).record;
            ++read;
            return Result<bool>::success(true);
        },
        [&](qint64 done) {
            // Redrawn at most every 200 ms, except that the final count is shown whenever it
            // comes. The carriage return makes each count overwrite the one before.
            if (progress && (sinceShown.elapsed() >= 200 || done == total)) {
                progressOut << "\rCopied " << done << " of " << total << " client records" << Qt::flush;
                sinceShown.restart();
            }
        });
    if (progress)
        progressOut << "\n" << Qt::flush;
    if (!copied) {
        errors << "Nothing was copied: " << copied.error() << "\n";
        return 1;
    }
    out << "Copied " << total << " client record(s) from " << source->description() << " to "
        << target->description() << ".\n";
    return 0;
}

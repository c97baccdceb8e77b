/*
 * Copies the client records of one store into another and stops at the first obstacle, with a line
 * on the error output and exit code 1. The checks in run() go from cheap to costly: both texts
 * become locations, the two are compared, the target is vetted, the source file is looked for, and
 * only then are the stores opened, the source read-only. The target's keys decide last whether
 * --append is needed, and StoreCopy::copyAll does the copying.
 */
#include "cli/copyclientscommand.h"

#include "common/terminalprogress.h"
#include "store/clientstore.h"
#include "store/storecopy.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace {
const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("The store to copy from."),
                                    QStringLiteral("URL|FILE"));
const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("The store to copy to."),
                                  QStringLiteral("URL|FILE"));
const QCommandLineOption appendOption(QStringLiteral("append"),
                                      QStringLiteral("Add the records after those the target holds."));
} // namespace

QString CopyClientsCommand::description() const
{
    return QStringLiteral("Copy every client record between a check.mdb file and a PostgreSQL database "
                          "(postgresql:// URL), in table order and in one transaction; a target that "
                          "holds records is refused unless --append.");
}

QList<QCommandLineOption> CopyClientsCommand::options() const
{
    return {fromOption, toOption, appendOption};
}

QString CopyClientsCommand::synopsis() const
{
    return QStringLiteral("copy-clients --from URL|FILE --to URL|FILE [--append]");
}

std::optional<QString> CopyClientsCommand::usageProblem(const QCommandLineParser& parsed) const
{
    // value() is empty for an option that was not given, so this one test refuses both a missing
    // --from and an empty one.
    if (parsed.value(fromOption).isEmpty() || parsed.value(toOption).isEmpty())
        return QStringLiteral("Both --from and --to are needed.");
    return Command::usageProblem(parsed);
}

int CopyClientsCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    QTextStream& errors = context.errors;
    const QString from = parsed.value(fromOption);
    const QString to = parsed.value(toOption);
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
    if (source->samePlaceAs(target.value())) {
        errors << "The source and the target are the same store: " << source->description() << "\n";
        return 1;
    }
    if (const std::optional<QString> refusal = StoreCopy::targetRefusal(target.value())) {
        errors << *refusal << "\n";
        return 1;
    }
    // Only a file can be looked for on disk; a server's database is first tried by open(). The
    // test comes before the target is opened, so a mistyped source path never gets that far.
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
    auto openedTarget = ClientStore::open(target.value(), ClientStore::Options());
    if (!openedTarget) {
        errors << openedTarget.error() << "\n";
        return 1;
    }
    const Result<QList<qint64>> targetKeys = openedTarget.value()->keys();
    if (!targetKeys) {
        errors << targetKeys.error() << "\n";
        return 1;
    }
    // A target with 12 records and no --append ends here with exit code 1; with --append, or with
    // an empty target, the copy goes on.
    if (!targetKeys->isEmpty() && !parsed.isSet(appendOption)) {
        errors << "The target " << target->description() << " already holds " << targetKeys->size()
               << " client record(s); nothing was copied. Give --append to add the records after them.\n";
        return 1;
    }

    TerminalProgress progressLine(QStringLiteral("Copying client records"));
    const Result<qint64> copied =
        StoreCopy::copyAll(*opened.value(), *openedTarget.value(),
                           [&progressLine](qint64 done, qint64 total) { progressLine.update(done, total); });
    // Ended on success and failure alike before the next message, which would otherwise run into
    // the progress line.
    progressLine.finish();
    if (!copied) {
        errors << "Nothing was copied: " << copied.error() << "\n";
        return 1;
    }
    context.out << "Copied " << copied.value() << " client record(s) from " << source->description() << " to "
                << target->description() << ".\n";
    return 0;
}

/*
 * Exports the client table as CSV through an OutputTarget, which opens the file or standard
 * output, reports a failure and gives the exit code. ClientExport produces the rows and calls back
 * with the number written, which drives the progress line.
 */
#include "cli/exportcommand.h"

#include "cli/outputtarget.h"
#include "common/terminalprogress.h"
#include "recordset/clientexport.h"
#include "store/clientstore.h"

#include <QCommandLineParser>

namespace {
const QCommandLineOption csvOption(QStringLiteral("csv"),
                                   QStringLiteral("Write to FILE; - or no --csv writes to standard output."),
                                   QStringLiteral("FILE"));
const QCommandLineOption rawOption(QStringLiteral("raw"),
                                   QStringLiteral("Write every value exactly as stored."));
} // namespace

QString ExportCommand::description() const
{
    return QStringLiteral(
        "Write every client record of the client database as CSV to FILE (standard output when FILE is - "
        "or not given); values a spreadsheet would run as formulas get a leading ', unless --raw.");
}

QList<QCommandLineOption> ExportCommand::options() const
{
    return {csvOption, rawOption};
}

int ExportCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    const OutputTarget target(parsed.value(csvOption));
    ClientStore& store = *context.store;
    // A progress line for a large table, on a terminal that does not show the CSV itself.
    TerminalProgress progressLine(QStringLiteral("Exporting clients"));
    std::function<void(qint64)> progress;
    // A terminal that receives the CSV gets no progress line, as the two would be mixed on one
    // screen.
    const bool csvOnTerminal = target.isStandardOutput() && TerminalProgress::standardOutputIsTerminal();
    // Otherwise `progress` stays empty and the keys are not read at all.
    if (TerminalProgress::standardErrorIsTerminal() && !csvOnTerminal) {
        qint64 total = 0;
        // The keys are read only to count the records. If that fails, the total stays 0 and the
        // export goes on, since the count serves nothing but the display.
        if (const Result<QList<qint64>> keys = store.keys(); keys)
            total = keys.value().size();
        progress = [&progressLine, total](qint64 written) { progressLine.update(written, total); };
    }
    // Guarded is the default, so leaving cells as stored has to be asked for with --raw.
    const auto cells = parsed.isSet(rawOption) ? ClientExport::Cells::Raw : ClientExport::Cells::Guarded;
    const int exitCode = target.write(
        context, [&](QIODevice& device) { return ClientExport::writeCsv(store, device, cells, progress); });
    progressLine.finish();
    return exitCode;
}

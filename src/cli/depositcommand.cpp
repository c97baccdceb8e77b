/*
 * Makes the deposit list and sends it, or only drafts it for a dry run. Both paths begin by
 * marking settled checks in the print register, then share one CheckOutput for the painted list
 * and one CsvOutput for the CSV. The CSV has to be prepared before it is finished: a real run
 * prepares it in a hook given to DepositSender and finishes it after the send has succeeded, while
 * a dry run does both in a row. Messages move to the error stream whenever an output takes
 * standard output.
 */
#include "cli/depositcommand.h"

#include "cli/destinationoptions.h"
#include "cli/outputtarget.h"
#include "common/datafolder.h"
#include "common/outputfile.h"
#include "common/terminalprogress.h"
#include "deposit/depositsender.h"
#include "print/checkdocument.h"
#include "print/checkprintjob.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {
const QCommandLineOption pdfOption = DestinationOptions::pdf(QStringLiteral("deposit list"));
const QCommandLineOption
    csvOption(QStringLiteral("csv"),
              QStringLiteral("Also write the list's lines as CSV to FILE; - writes to standard output."),
              QStringLiteral("FILE|-"));
const QCommandLineOption dryRunOption(
    QStringLiteral("dry-run"),
    QStringLiteral("Write the list (as CSV, or PDF with --pdf) without marking any check deposited."));

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// The CSV of a list that is sent: written into a temporary file before the list is sent, put in place
// after; standard output is written once the checks are marked.
class CsvOutput
{
public:
    // `given` is copied into m_target before it is moved into m_path. That holds because members
    // are initialized in the order they are declared, so m_target must stay declared ahead of
    // m_path.
    explicit CsvOutput(QString given) : m_target(given), m_path(std::move(given)) {}

    bool toStandardOutput() const { return m_target.isStandardOutput(); }
    bool reachesStandardOutput() const { return m_target.reachesStandardOutput(); }
    std::optional<QString> refusal() const { return m_target.refusal(); }

    // Writes the CSV without putting it in place. For standard output there is nothing to prepare,
    // since finish writes the lines itself.
    Status prepare(const DepositList& list)
    {
        if (toStandardOutput())
            return succeeded();
        m_file = std::make_unique<OutputFile>(m_path);
        if (const Status opened = m_file->open(); !opened)
            return failed(cannotWrite(m_path, opened.error()));
        // A list written only in part is cancelled, so that finish has no broken file to put in
        // place.
        if (const Status written = list.writeCsv(m_file->device()); !written) {
            m_file->cancel();
            return written;
        }
        return succeeded();
    }
    // Puts the prepared file in place, or writes standard output.
    int finish(const DepositList& list, CommandContext& context)
    {
        // OutputTarget::write reports its own failure and returns 0 or 1, the same codes as the
        // file branch below.
        if (toStandardOutput())
            return m_target.write(context, [&list](QIODevice& device) { return list.writeCsv(device); });
        // Needs a prepare that succeeded for this file target, because m_file is null until then.
        if (const Status committed = m_file->commit(); !committed) {
            context.errors << cannotWrite(m_path, committed.error()) << Qt::endl;
            return 1;
        }
        return 0;
    }

private:
    OutputTarget m_target;
    QString m_path;
    // Null until prepare opens a file target, and null throughout for standard output.
    std::unique_ptr<OutputFile> m_file;
};
} // namespace

QString DepositCommand::description() const
{
    return QStringLiteral(
        "Make the deposit list of every check printed and neither void nor deposited yet, send it to "
        "the default printer, a named printer or a PDF file, and mark its checks deposited under the "
        "list's number. --dry-run writes the list and marks nothing.");
}

QList<QCommandLineOption> DepositCommand::options() const
{
    return {pdfOption, csvOption, dryRunOption, DestinationOptions::printer()};
}

QString DepositCommand::synopsis() const
{
    return QStringLiteral("deposit [--pdf FILE | --printer NAME] [--csv FILE|-] [--dry-run]");
}

// Looks at the parsed options alone and touches no database or file content. run relies on the
// destination check here, as it takes the destination's value without testing it again.
std::optional<QString> DepositCommand::usageProblem(const QCommandLineParser& parsed) const
{
    if (const Result<CheckPrintJob::Destination> destination = DestinationOptions::destination(parsed, pdfOption);
        !destination)
        return destination.error();
    // QCommandLineParser::value returns the last of several values, so a repeated --csv would
    // silently drop the earlier files.
    if (parsed.values(csvOption).size() > 1)
        return QStringLiteral("Give --csv once.");
    if (parsed.isSet(dryRunOption) && parsed.isSet(DestinationOptions::printer()))
        return QStringLiteral("--dry-run writes the list as CSV (--csv) or PDF (--pdf) and prints nothing; "
                              "leave out --printer.");
    // The two options read their values differently: --pdf always names a file, even for "-",
    // while "-" for --csv means standard output. So "--pdf /dev/stdout --csv -" is compared as
    // /dev/stdout against /dev/stdout, although the spellings differ.
    if (parsed.isSet(pdfOption) && parsed.isSet(csvOption)) {
        if (const std::optional<QString> clash = OutputTarget::sameFileProblem(
                {{QStringLiteral("--pdf"), OutputTarget::file(parsed.value(pdfOption))},
                 {QStringLiteral("--csv"), OutputTarget(parsed.value(csvOption))}}))
            return clash;
    }
    return Command::usageProblem(parsed);
}

int DepositCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    QTextStream& errors = context.errors;
    const bool dryRun = parsed.isSet(dryRunOption);
    // Without --pdf or --csv a dry run lists the checks as CSV on standard output.
    const bool wantsCsv = parsed.isSet(csvOption) || (dryRun && !parsed.isSet(pdfOption));
    // Built even when no CSV is wanted. Its value is then empty, which reads as standard output,
    // so each use below must first test wantsCsv. For a dry run without options that same reading
    // gives the intended default.
    CsvOutput csv(parsed.value(csvOption));
    // Messages go where neither the CSV nor the PDF does.
    const bool pdfToStandardOutput =
        parsed.isSet(pdfOption) && OutputTarget::file(parsed.value(pdfOption)).reachesStandardOutput();
    QTextStream& messages =
        (wantsCsv && csv.reachesStandardOutput()) || pdfToStandardOutput ? errors : context.out;
    // Refused ahead of any sending, so that no check is marked deposited for a run whose CSV has
    // nowhere to go.
    if (wantsCsv) {
        if (const std::optional<QString> refused = csv.refusal()) {
            errors << *refused << Qt::endl;
            return 1;
        }
    }
    const CheckPrintJob::Destination destination = DestinationOptions::destination(parsed, pdfOption).value();
    const std::unique_ptr<CheckOutput> output =
        CheckPrintJob::output(destination, DepositList::documentKind());
    // A dry run without --pdf never sends to this output, so a refusal by the printer does not
    // stop it from listing the checks as CSV.
    if (const std::optional<QString> refused = output->refusal();
        refused && (!dryRun || parsed.isSet(pdfOption))) {
        errors << *refused << Qt::endl;
        return 1;
    }

    DepositSender::Settings settings;
    settings.payToPath = DataFolder::filePath(DataFile::payTo);
    settings.lockWaitMs = m_lockWaitMs;
    DepositSender sender(*context.store, settings);
    TerminalProgress progressLine(QStringLiteral("Painting the deposit list"));
    // Returns true every time: this command only shows how far the painting is and never uses the
    // callback to stop it.
    const auto progress = [&progressLine](int done, int total) {
        progressLine.update(done, total);
        return true;
    };

    // A register made before the settled marks gets them first, so that this list and the later ones
    // read only the checks not settled; one that cannot be written is read whole, as right.
    {
        TerminalProgress marking(QStringLiteral("Marking the settled checks of the print register"));
        sender.markSettledChecks([&marking](const PrintRegister::SettlingStep& step) {
            marking.update(step.walked, step.total);
            return true;
        });
        // Ends the marking line before the painting line or any message is written to the
        // terminal.
        marking.finish();
    }

    if (dryRun) {
        const Result<DepositList> draft = sender.draft();
        if (!draft) {
            errors << draft.error() << Qt::endl;
            return 1;
        }
        const DepositList& list = draft.value();
        // Tested before either output is touched, so an empty draft leaves no PDF or CSV behind
        // and still counts as success.
        if (list.count() == 0) {
            messages << DepositSender::nothingToDepositMessage() << Qt::endl;
            return 0;
        }
        // The PDF is complete before the CSV is begun; if the CSV then fails, the exit code is 1
        // and the PDF stays.
        if (parsed.isSet(pdfOption)) {
            const Status written = output->send(list.pageSource(), progress);
            progressLine.finish();
            if (!written) {
                errors << written.error() << Qt::endl;
                return 1;
            }
        }
        // Nothing gets marked in a dry run, so there is no step to wait for between preparing the
        // file and putting it in place.
        if (wantsCsv) {
            if (const Status prepared = csv.prepare(list); !prepared) {
                errors << prepared.error() << Qt::endl;
                return 1;
            }
            if (const int written = csv.finish(list, context); written != 0)
                return written;
        }
        messages << QStringLiteral("Deposit list %1 would hold %2; nothing is marked deposited (dry run).")
                        .arg(list.heading().number)
                        .arg(DepositList::countAndTotal(list.count(), list.totalCents()))
                 << Qt::endl;
        return 0;
    }

    DepositSender::Hooks hooks;
    hooks.progress = progress;
    // The hook holds csv by reference, which is sound as csv outlives the send. Without a CSV the
    // hook stays empty.
    if (wantsCsv)
        hooks.beforeSending = [&csv](const DepositList& list) { return csv.prepare(list); };
    const Result<DepositSender::Sent> sent = sender.send(std::nullopt, *output, hooks);
    progressLine.finish();
    if (!sent) {
        errors << sent.error() << Qt::endl;
        return 1;
    }
    // Returning here also keeps csv.finish from being called for an empty list.
    if (sent->list.count() == 0) {
        messages << DepositSender::nothingToDepositMessage() << Qt::endl;
        return 0;
    }
    // The send is over at this point, so a CSV that cannot be put in place does not undo it: the
    // sent message is still written, and only the exit code turns to 1.
    const int csvWritten = wantsCsv ? csv.finish(sent->list, context) : 0;
    messages << DepositSender::sentMessage(sent->list, sent->placeText) << Qt::endl;
    return csvWritten;
}

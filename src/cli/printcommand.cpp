/*
 * Prints checks for chosen client records, or writes them to a PDF file. usageProblem turns the
 * options into an Arguments value and keeps it in m_checked, and run takes it from there, or
 * parses again when none is held. run then reads the check format, resolves the records to a
 * CheckSource and hands both to CheckSender. During the send, FlagQuestions answers the sender's
 * doubts about single checks from --force, --reprint and --reprint-deposited, sharing the progress
 * line and the error stream with run. The exit code is 0 only if no chosen record was left out.
 */
#include "cli/printcommand.h"

#include "alignment/printeroffset.h"
#include "alignment/sheetlayout.h"
#include "cli/destinationoptions.h"
#include "cli/outputtarget.h"
#include "common/datafolder.h"
#include "common/terminalprogress.h"
#include "formats/checkformatfile.h"
#include "page/draftoptions.h"
#include "print/checkdocument.h"
#include "print/checkprintjob.h"
#include "print/checksender.h"
#include "store/clientstore.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QCommandLineOption allOption(QStringLiteral("all"), QStringLiteral("Print every client record."));
const QCommandLineOption recordOption(
    QStringLiteral("record"),
    QStringLiteral(
        "Print record N, counted from 1 in table order; more numbers may follow (--record 1 3 4)."),
    QStringLiteral("N"));
const QCommandLineOption pdfOption = DestinationOptions::pdf(QStringLiteral("checks"));
const QCommandLineOption offsetOption(
    QStringLiteral("offset"),
    QStringLiteral("Move a PDF file's pages by X,Y inches (-0.50 to 0.50, \".\" as the decimal point)."),
    QStringLiteral("X,Y"));
const QCommandLineOption forceOption(
    QStringLiteral("force"),
    QStringLiteral("Print checks that are not whole, whose bank numbers a bank's reader would refuse, or "
                   "whose words run over \" DOLLARS\" or whose elements lie in the MICR line's clear band."));
const QCommandLineOption perSheetOption(
    QStringLiteral("per-sheet"),
    QStringLiteral("Print N checks on one sheet of check stock, 1 to 3 (default 1): slot 1 at the check "
                   "format's place, each further slot one check height lower (the printer's check height "
                   "in Printer Alignment; 3.50 in for a PDF file)."),
    QStringLiteral("N"));
const QCommandLineOption startAtOption(
    QStringLiteral("start-at"),
    QStringLiteral("Begin the first sheet in slot K, 1 to N, to use up a partly used sheet; the later "
                   "sheets begin in slot 1 (default 1)."),
    QStringLiteral("K"));
const QCommandLineOption
    reprintOption(QStringLiteral("reprint"),
                  QStringLiteral("Print checks that the print register lists as printed."));
// Includes what --reprint allows; printArguments sets both flags for it.
const QCommandLineOption reprintDepositedOption(
    QStringLiteral("reprint-deposited"),
    QStringLiteral("Print checks that the print register lists as printed, also those already deposited "
                   "on a deposit list."));

} // namespace

// The options after checking. Values here have passed printArguments, so later code does not test
// their ranges or combinations again.
struct PrintCommand::Arguments
{
    bool all = false;
    // Also true whenever reprintDeposited is, so a test for checks printed before needs this flag
    // alone.
    bool reprint = false;
    bool reprintDeposited = false;
    bool force = false;
    QList<int> records; // numbers counted from 1 in table order, in the order given
    CheckPrintJob::Destination destination;
    int perSheet = 1;
    // Never greater than perSheet once readSheetOptions has succeeded.
    int startAt = 1;
};

namespace {
using PrintArguments = PrintCommand::Arguments;

// A whole number from 1, written with digits ("3", not "+3").
std::optional<int> positiveNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // toInt reports false through ok for text that is no number or does not fit an int. It accepts
    // a leading plus sign, which is why that needs a test of its own; "0" and "-2" fail as less
    // than 1.
    if (!ok || number < 1 || text.startsWith(u'+'))
        return std::nullopt;
    return number;
}

// --per-sheet and --start-at; a failure names the value and what may be given.
Status readSheetOptions(const QCommandLineParser& parsed, PrintArguments& arguments)
{
    // --per-sheet is read first because --start-at is checked against arguments.perSheet below.
    if (parsed.isSet(perSheetOption)) {
        const QString given = parsed.value(perSheetOption);
        const std::optional<int> perSheet = positiveNumber(given);
        if (!perSheet || *perSheet > SheetLayout::kMostPerSheet)
            return failed(QStringLiteral("--per-sheet needs the number of checks on one sheet, 1 to %1, not "
                                         "\"%2\".")
                              .arg(SheetLayout::kMostPerSheet)
                              .arg(given));
        arguments.perSheet = *perSheet;
    }
    if (parsed.isSet(startAtOption)) {
        const QString given = parsed.value(startAtOption);
        const std::optional<int> startAt = positiveNumber(given);
        // This first test catches text that is no slot on any sheet; whether the slot exists on
        // the chosen sheet is tested next. With --per-sheet 2, "--start-at x" fails here, while
        // "--start-at 3" passes and is then refused because 3 > 2.
        if (!startAt || *startAt > SheetLayout::kMostPerSheet)
            return failed(
                QStringLiteral("--start-at needs the slot the first check takes on the first sheet, "
                               "1 to the checks per sheet (--per-sheet), not \"%1\".")
                    .arg(given));
        // Slot 1 is where every sheet begins anyway; a later slot needs a sheet that has one.
        if (*startAt > arguments.perSheet) {
            // One check a sheet is also the default, so this message points to the --per-sheet
            // option that may simply have been left out.
            if (arguments.perSheet == 1)
                return failed(QStringLiteral("--start-at %1 needs --per-sheet %1 or more: with one check "
                                             "per sheet every check begins a sheet.")
                                  .arg(*startAt));
            return failed(QStringLiteral("--start-at %1 lies past the last slot of a sheet of %2 checks "
                                         "(--per-sheet %2): give 1 to %2.")
                              .arg(*startAt)
                              .arg(arguments.perSheet));
        }
        arguments.startAt = *startAt;
    }
    return succeeded();
}

// The options as the print job takes them; a failure is a usage error with its reason.
Result<PrintArguments> printArguments(const QCommandLineParser& parsed)
{
    using R = Result<PrintArguments>;
    PrintArguments arguments;
    arguments.all = parsed.isSet(allOption);
    arguments.reprintDeposited = parsed.isSet(reprintDepositedOption);
    // --reprint-deposited implies --reprint, as a deposited check counts as one printed before.
    arguments.reprint = parsed.isSet(reprintOption) || arguments.reprintDeposited;
    arguments.force = parsed.isSet(forceOption);
    // "--record 1 3 4": the numbers after the first are the command's other arguments.
    const QStringList extra = parsed.positionalArguments();
    // Bare numbers mean something only after --record, so "print 1 3" is refused with the 1 named
    // as the unknown argument.
    if (!parsed.isSet(recordOption) && !extra.isEmpty())
        return R::failure(QStringLiteral("Unknown argument \"%1\".").arg(extra.first()));
    // The values of --record come first and the bare arguments after them. A number given twice
    // stays in the list twice.
    for (const QString& value : parsed.values(recordOption) + extra) {
        const std::optional<int> number = positiveNumber(value);
        if (!number)
            return R::failure(
                QStringLiteral("--record needs record numbers counted from 1, not \"%1\".").arg(value));
        arguments.records.append(*number);
    }
    const Result<CheckPrintJob::Destination> destination = DestinationOptions::destination(parsed, pdfOption);
    if (!destination)
        return R::failure(destination.error());
    arguments.destination = destination.value();
    // True when both are given or neither is: --all with --record 2 compares true with true, no
    // choice at all compares false with false. Exactly one of the two passes.
    if (arguments.all == !arguments.records.isEmpty())
        return R::failure(QStringLiteral("Choose the records to print: --all or --record N."));
    if (const Status sheets = readSheetOptions(parsed, arguments); !sheets)
        return R::failure(sheets.error());
    if (parsed.isSet(offsetOption)) {
        const std::optional<PrinterOffset> offset = PrinterOffset::parsePair(parsed.value(offsetOption));
        if (!offset) {
            return R::failure(QStringLiteral("--offset needs X,Y: two offsets in inches from -0.50 to 0.50 "
                                             "with \".\" as the decimal point, such as 0.12,-0.05."));
        }
        // A printer's offsets are its own, set in Printer Alignment; a PDF file is moved only when asked.
        if (arguments.destination.kind != CheckPrintJob::Destination::Kind::PdfFile)
            return R::failure(
                QStringLiteral("--offset moves the pages of a PDF file (--pdf FILE); a printer's "
                               "offsets are set in Print Options > Printer Alignment."));
        // Set on the destination itself, so the offset travels with the PDF file to the print job
        // and run needs no extra step for it.
        arguments.destination.pdfOffset = *offset;
    }
    return R::success(arguments);
}
// The command's answers to the sending path: a concern leaves the record out with its reason on the
// error output, unless --force (a check that is not whole, wrong bank numbers), --reprint (a check
// printed before) or --reprint-deposited (one deposited too) says to print it; then the reason is a
// warning. Elements off the paper are warnings; what a bank could not read needs --force.
class FlagQuestions : public SendQuestions
{
public:
    FlagQuestions(const PrintArguments& arguments, TerminalProgress& progress, QTextStream& errors)
        : m_arguments(arguments), m_progress(progress), m_errors(errors)
    {
    }

    // Writes the reason only when the check goes ahead in spite of it. A no stays silent here,
    // since leftOut is where the reason for a missing check is told.
    bool sendAnyway(Concern concern, const CheckToSend& check, const QString& reason) override
    {
        const bool yes = allowed(concern);
        if (yes) {
            clearProgress();
            m_errors << QStringLiteral("Record %1: %2").arg(check.number).arg(reason) << Qt::endl;
        }
        return yes;
    }
    // Elements off the paper are warnings; what a bank could not read stops the run unless --force.
    bool sendOffPage(const QList<PageBounds::Finding>& findings) override
    {
        // Decided for all findings together before any is written, so one unreadable element
        // refuses the whole run and not just its own check.
        const bool refused = !m_arguments.force && PageBounds::anyUnreadable(findings);
        QStringList told;
        for (const PageBounds::Finding& finding : findings) {
            // Several checks can have the same finding; each distinct message is written once.
            if (told.contains(finding.message))
                continue;
            clearProgress();
            // In a refused run only the unreadable findings are labelled "Not printed"; those
            // merely off the paper remain warnings. With --force all of them are warnings.
            const bool refusing = refused && finding.kind == PageBounds::Finding::Kind::Unreadable;
            m_errors << (refusing ? QStringLiteral("Not printed: ") : QStringLiteral("Warning: "))
                     << finding.message << '.' << Qt::endl;
            told.append(finding.message);
        }
        if (refused)
            m_errors << "A bank could not read these checks as they would be printed. Give --force to print "
                        "them as they are."
                     << Qt::endl;
        return !refused;
    }
    // Names the option that would print the check after all. A concern about the amount gets no
    // such hint, because allowed has no option that overrides it.
    void leftOut(Concern concern, const CheckToSend& check, const QString& reason, bool) override
    {
        clearProgress();
        QString line = QStringLiteral("Record %1 is not printed: %2").arg(check.number).arg(reason);
        if (concern == Concern::Incomplete || concern == Concern::BankNumbers)
            line += QStringLiteral(" Give --force to print it as it is.");
        else if (concern == Concern::PrintedBefore || concern == Concern::SameInThisRun)
            line += QStringLiteral(" Give --reprint to print it again.");
        else if (concern == Concern::Deposited)
            line += QStringLiteral(" Give --reprint-deposited to print it again.");
        m_errors << line << Qt::endl;
    }

private:
    // Ties each concern to the flag that overrides it. The switch has no default branch, so a
    // compiler that warns about unhandled enum values can point out a new concern; until it is
    // given a case, it is refused.
    bool allowed(Concern concern) const
    {
        switch (concern) {
        case Concern::Incomplete:
        case Concern::BankNumbers:
            return m_arguments.force;
        case Concern::PrintedBefore:
        case Concern::SameInThisRun:
            return m_arguments.reprint;
        case Concern::Deposited:
            return m_arguments.reprintDeposited;
        // An amount that is absent or refused cannot be forced by any option.
        case Concern::NoAmount:
        case Concern::AmountRefused:
            break;
        }
        return false;
    }
    // Called before each write to the error stream, so that a message does not land on the same
    // terminal line as the progress text.
    void clearProgress() { m_progress.finish(); }

    // These refer to objects of the caller and are not owned. run declares the arguments and the
    // progress line before this object, so they are destroyed after it.
    const PrintArguments& m_arguments;
    TerminalProgress& m_progress;
    QTextStream& m_errors;
};

// The checks the command line names: every record (--all), whose keys are all read, or the records
// numbered, whose keys alone are looked up. Every number is checked before anything is printed. Each
// check is made as it is composed, so that a long run holds only the keys.
Result<CheckSource> chosenChecks(const PrintArguments& arguments, ClientStore& store)
{
    using Chosen = Result<CheckSource>;
    QList<CheckToSend> named;
    // Looks up all the numbers in one call. With --all the list is empty, as printArguments lets
    // only one of the two through.
    const Result<ClientStore::KeysAtPositions> numbered = store.keysAt(arguments.records);
    if (!numbered)
        return Chosen::failure(numbered.error());
    for (const int n : arguments.records) {
        // A number missing from the result has no record at that position. One such number fails
        // the whole choice, so the valid ones beside it are not printed either.
        const auto key = numbered.value().keys.constFind(n);
        if (key == numbered.value().keys.cend())
            return Chosen::failure(
                QStringLiteral("There is no record %1: the client database holds %2 client records.")
                    .arg(n)
                    .arg(numbered.value().count));
        // The position is kept with the key because the messages name a record by the number the
        // user typed.
        named.append(CheckToSend::stored(n, key.value()));
    }
    if (!arguments.all)
        return Chosen::success(CheckSource::of(named));
    Result<QList<qint64>> keys = store.keys();
    if (!keys)
        return Chosen::failure(keys.error());
    // An empty table is an error under --all, so a run that could print nothing does not end as a
    // success.
    if (keys.value().isEmpty())
        return Chosen::failure(
            QStringLiteral("The client database holds no client records: there is nothing to print."));
    // The records numbered come first, then every record in table order.
    const int first = int(named.size());
    // Braces evaluate their items from left to right, so the size of the key list is read before
    // the list is moved into the lambda. `first` is taken beforehand for the same reason, as
    // `named` is moved too.
    return Chosen::success(CheckSource{
        first + int(keys.value().size()),
        [named = std::move(named), all = std::move(keys.value()), first](int index) {
            // Past the named checks the index is shifted back: with first = 0, index 0 is record 1
            // with key all.at(0); with first = 2, index 2 would be that same record.
            return index < first ? named.at(index) : CheckToSend::stored(index - first + 1, all.at(index - first));
        }});
}
} // namespace

QString PrintCommand::description() const
{
    return QStringLiteral(
        "Print the checks of client records of the client database (N counts from 1 in table "
        "order), one check a sheet or up to three (--per-sheet), in one document, to the default "
        "printer, a named printer or a PDF file.");
}

QList<QCommandLineOption> PrintCommand::options() const
{
    return {allOption,      recordOption,  pdfOption,   offsetOption,  DestinationOptions::printer(),
            perSheetOption, startAtOption, forceOption, reprintOption, reprintDepositedOption};
}

QString PrintCommand::synopsis() const
{
    return QStringLiteral("print (--all | --record N ...) [--pdf FILE [--offset X,Y] | --printer NAME] "
                          "[--per-sheet N [--start-at K]] [--force] [--reprint | --reprint-deposited]");
}

PrintCommand::PrintCommand(int lockWaitMs) : m_lockWaitMs(lockWaitMs) {}

// Defined here, where Arguments is a complete type, because destroying m_checked has to delete
// one.
PrintCommand::~PrintCommand() = default;

// Checks the options and, on success, keeps the result for run, so that the same command line is
// not parsed twice.
std::optional<QString> PrintCommand::usageProblem(const QCommandLineParser& parsed) const
{
    Result<PrintArguments> given = printArguments(parsed);
    if (!given) {
        // Drops the result of an earlier call, so that run cannot print with options from another
        // command line.
        m_checked.reset();
        return given.error();
    }
    m_checked = std::make_unique<Arguments>(std::move(given.value()));
    return std::nullopt;
}

int PrintCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    // Covers a run without a successful usageProblem before it. The call fills m_checked when it
    // finds no problem, so the pointer is set from here on.
    if (!m_checked) {
        if (const std::optional<QString> problem = usageProblem(parsed)) {
            context.errors << *problem << Qt::endl;
            return 1;
        }
    }
    // Moving the pointer out empties m_checked: the arguments serve this run only, and the next
    // one has to check its own.
    const std::unique_ptr<Arguments> checked = std::move(m_checked);
    const Arguments& arguments = *checked;
    QTextStream& errors = context.errors;
    // A PDF written to standard output is not followed by the message that says where it went.
    const bool pdfToStandardOutput =
        arguments.destination.kind == CheckPrintJob::Destination::Kind::PdfFile &&
        OutputTarget::file(arguments.destination.name).reachesStandardOutput();
    QTextStream& out = pdfToStandardOutput ? errors : context.out;
    const QString formatPath = DataFolder::filePath(DataFile::checkFormats);
    // The format is read before the records are looked up, so a format file that cannot be read
    // ends the run without reading the store.
    const Result<CheckFormat> format = CheckFormatFile::readFirstFormat(formatPath);
    if (!format) {
        errors << format.error() << Qt::endl;
        return 1;
    }
    const Result<CheckSource> chosen = chosenChecks(arguments, *context.store);
    if (!chosen) {
        errors << chosen.error() << Qt::endl;
        return 1;
    }
    const CheckSource& checks = chosen.value();

    // Declared before the questions and the sender, which both use it during the send.
    TerminalProgress progressLine(QStringLiteral("Preparing checks"));
    FlagQuestions questions(arguments, progressLine, errors);
    CheckSender::Settings settings{formatPath, m_lockWaitMs};
    // The format read above is passed along with its path, so the sender starts from a format
    // already known to be readable.
    settings.format = format.value();
    settings.perSheet = arguments.perSheet;
    settings.startAt = arguments.startAt;
    // A damaged draft options file prints with its defaults; the user is told which line is wrong.
    settings.draftOptions = DraftOptions::read(settings.draftOptionsPath);
    // Reported but not fatal: the run goes on with the options as read.
    for (const QString& problem : settings.draftOptions->problems)
        errors << problem << Qt::endl;
    CheckSender sender(*context.store, questions, settings);
    CheckSender::Progress progress;
    // Only shows progress; returning true every time means this command never stops the composing.
    progress.composing = [&progressLine](int done, int total) {
        progressLine.update(done, total);
        return true;
    };
    const std::unique_ptr<CheckOutput> output = CheckPrintJob::output(arguments.destination);
    const Result<CheckSender::Sent> sent = sender.send(checks, *output, progress);
    // Closes the progress line before the outcome is written, whether the send succeeded or not.
    progressLine.finish();
    if (!sent) {
        errors << sent.error() << Qt::endl;
        return 1;
    }
    // A send can succeed without printing anything, for instance when each chosen record was left
    // out. That counts as a failure here.
    if (sent->count == 0) {
        errors << "No check was printed." << Qt::endl;
        return 1;
    }
    out << CheckSender::sentMessage(sent.value()) << Qt::endl;
    // A partly done run also ends with 1: if one of three records is left out, two checks are
    // printed and the sent message is written, yet a script can still tell that something is
    // missing.
    return sent->composed.leftOut.isEmpty() ? 0 : 1;
}

/*
 * Prints checks from the command line. parse() turns the arguments into a value or a message
 * without touching the database; run() then checks the format file and the record numbers and
 * hands the records to a CheckSender as one document. Where the sender would ask a user,
 * FlagQuestions answers from the flags and writes the reasons to the error output. run() returns 0
 * when checks were sent and none was left out, and 1 otherwise, even if some were printed.
 */
#include "print/printcommand.h"

#include "print/checksender.h"
#include "records/clientstore.h"

#include <QDir>
#include <QTextStream>

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE"; advances i past it.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& i, const QString& name)
{
    const QString& argument = arguments[i];
    // "--pdf=" gives an empty text, not a missing value, so the callers have to refuse empty
    // values themselves.
    if (argument.startsWith(name + u'='))
        return argument.mid(name.size() + 1);
    if (i + 1 >= arguments.size())
        return std::nullopt;
    // The next argument is taken whatever it begins with, so that an offset such as -0.05,0.10 is
    // accepted as a value.
    return arguments[++i];
}

// Accepts whole numbers from 1 up. "0", "-2", "3x" and numbers too large for an int are refused;
// "+3" needs its own test because toInt() would read it as 3.
std::optional<int> recordNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1 || text.startsWith(u'+'))
        return std::nullopt;
    return number;
}

} // namespace

QString PrintCommand::description()
{
    return QStringLiteral(
        "Print the checks of client records of the client database (N counts from 1 in table "
        "order), one page each in one document, to the default printer, a named "
        "printer or a PDF file.");
}

QString PrintCommand::usage()
{
    return QStringLiteral("Usage: checkwright [--data-dir DIR] ") + synopsis();
}

// Reads the arguments from left to right and stops at the first error. Rules that concern two
// options are tested after the loop, since the options may come in any order.
Result<PrintCommand::Arguments> PrintCommand::parse(const QStringList& arguments)
{
    using R = Result<Arguments>;
    Arguments parsed;
    bool destinationGiven = false;
    std::optional<PrinterOffset> offset;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--all")) {
            parsed.all = true;
        } else if (argument == QLatin1String("--reprint")) {
            parsed.reprint = true;
        } else if (argument == QLatin1String("--record") || argument.startsWith(QLatin1String("--record="))) {
            const std::optional<QString> value = optionValue(arguments, i, QStringLiteral("--record"));
            if (!value)
                return R::failure(QStringLiteral("--record needs a record number."));
            std::optional<int> number = recordNumber(*value);
            if (!number) {
                return R::failure(
                    QStringLiteral("--record needs a record number counted from 1, not \"%1\".").arg(*value));
            }
            parsed.records.append(*number);
            // More numbers may follow: "--record 1 3 4".
            while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"))) {
                // In "--record 1 3 4 --force", optionValue() has taken the 1; this loop takes 3
                // and 4 and leaves i on the 4, so the outer loop goes on with --force. An argument
                // such as "-3" does not end the list, as it lacks the second dash, and is reported
                // as a bad number.
                number = recordNumber(arguments[i + 1]);
                if (!number) {
                    return R::failure(
                        QStringLiteral("--record needs record numbers counted from 1, not \"%1\".")
                            .arg(arguments[i + 1]));
                }
                parsed.records.append(*number);
                ++i;
            }
        } else if (argument == QLatin1String("--pdf") || argument.startsWith(QLatin1String("--pdf=")) ||
                   argument == QLatin1String("--printer") ||
                   argument.startsWith(QLatin1String("--printer="))) {
            // The condition above let through just the two options, alone or with "=", so the
            // beginning is enough to tell them apart.
            const bool pdf = argument.startsWith(QLatin1String("--pdf"));
            const QString name = pdf ? QStringLiteral("--pdf") : QStringLiteral("--printer");
            if (destinationGiven)
                return R::failure(QStringLiteral("Give one destination: --pdf FILE or --printer NAME."));
            const std::optional<QString> value = optionValue(arguments, i, name);
            if (!value || value->isEmpty()) {
                return R::failure(pdf ? QStringLiteral("--pdf needs the name of the PDF file to write.")
                                      : QStringLiteral("--printer needs the name of a printer."));
            }
            parsed.destination = pdf ? CheckPrintJob::Destination::pdfFile(*value)
                                     : CheckPrintJob::Destination::printer(*value);
            destinationGiven = true;
        } else if (argument == QLatin1String("--force")) {
            parsed.force = true;
        } else if (argument == QLatin1String("--offset") || argument.startsWith(QLatin1String("--offset="))) {
            const std::optional<QString> value = optionValue(arguments, i, QStringLiteral("--offset"));
            // A missing value and a malformed one both end up as no offset and get the same
            // message. If the option is repeated, the last one counts.
            offset = value ? PrinterOffset::parsePair(*value) : std::nullopt;
            if (!offset) {
                return R::failure(
                    QStringLiteral("--offset needs X,Y: two offsets in inches from -0.50 to 0.50 "
                                   "with \".\" as the decimal point, such as 0.12,-0.05."));
            }
        } else {
            return R::failure(QStringLiteral("Unknown argument \"%1\".").arg(argument));
        }
    }
    // The two sides are equal in exactly the two wrong cases: neither option given (false and
    // false), or both --all and record numbers given (true and true).
    if (parsed.all == !parsed.records.isEmpty())
        return R::failure(QStringLiteral("Choose the records to print: --all or --record N."));
    if (offset) {
        // A printer's offsets are its own, set in Printer Alignment; a PDF file is moved only when asked.
        if (parsed.destination.kind != CheckPrintJob::Destination::Kind::PdfFile)
            return R::failure(
                QStringLiteral("--offset moves the pages of a PDF file (--pdf FILE); a printer's "
                               "offsets are set in Print Options > Printer Alignment."));
        // Put in only now because --pdf may come after --offset, and reading it replaces the whole
        // destination.
        parsed.destination.pdfOffset = *offset;
    }
    return R::success(parsed);
}

namespace {
// The command's answers to the sending path: a concern leaves the record out with its reason on the
// error output, unless --force (a check that is not whole, wrong bank numbers) or --reprint (a check
// printed before) says to print it; then the reason is a warning. Elements off the paper are warnings.
class FlagQuestions : public SendQuestions
{
public:
    FlagQuestions(const PrintCommand::Arguments& arguments, const PrintCommand::Services& services,
                  QTextStream& errors)
        : m_arguments(arguments), m_services(services), m_errors(errors)
    {
    }

    bool sendAnyway(Concern concern, const CheckToSend& check, const QString& reason) override
    {
        // Writes a line only if the check is printed after all. A refusal stays silent here
        // because leftOut() writes the line for a record that is left out.
        const bool yes = allowed(concern);
        if (yes) {
            clearProgress();
            m_errors << QStringLiteral("Record %1: %2").arg(check.number).arg(reason) << Qt::endl;
        }
        return yes;
    }
    bool sendOffPage(const QList<PageBounds::Finding>& findings) override
    {
        // Several checks can run off the paper in the same way; each different message is written
        // once per call. The answer is yes in any case, as there is no user to ask.
        QStringList warned;
        for (const PageBounds::Finding& finding : findings) {
            if (warned.contains(finding.message))
                continue;
            clearProgress();
            m_errors << QStringLiteral("Warning: ") << finding.message << '.' << Qt::endl;
            warned.append(finding.message);
        }
        return true;
    }
    void leftOut(Concern concern, const CheckToSend& check, const QString& reason, bool) override
    {
        clearProgress();
        QString line = QStringLiteral("Record %1 is not printed: %2").arg(check.number).arg(reason);
        // The hints must agree with allowed(): each names the flag that would waive the concern.
        // The two concerns about the amount get no hint because no flag waives them.
        if (concern == Concern::Incomplete || concern == Concern::BankNumbers)
            line += QStringLiteral(" Give --force to print it as it is.");
        else if (concern == Concern::PrintedBefore || concern == Concern::SameInThisRun)
            line += QStringLiteral(" Give --reprint to print it again.");
        m_errors << line << Qt::endl;
    }

private:
    bool allowed(Concern concern) const
    {
        switch (concern) {
        case Concern::Incomplete:
        case Concern::BankNumbers:
            return m_arguments.force;
        case Concern::PrintedBefore:
        case Concern::SameInThisRun:
            return m_arguments.reprint;
        case Concern::NoAmount:
        case Concern::AmountRefused:
            break;
        }
        return false;
    }
    // Called before a line goes to the error output, so that a progress display does not get mixed
    // up with it. The callback is optional.
    void clearProgress()
    {
        if (m_services.clearProgress)
            m_services.clearProgress();
    }

    // The arguments, services and stream are held by reference and must outlive this object; in
    // run() they do.
    const PrintCommand::Arguments& m_arguments;
    const PrintCommand::Services& m_services;
    QTextStream& m_errors;
};
} // namespace

int PrintCommand::run(const Arguments& arguments, const Services& services, QTextStream& out,
                      QTextStream& errors)
{
    // The format read here is not passed on, since the sender gets the path. Reading it first
    // reports an unusable format file before the database is touched.
    const Result<CheckFormat> format = CheckDocument::readFirstFormat(services.formatPath);
    if (!format) {
        errors << format.error() << Qt::endl;
        return 1;
    }
    // services.store must not be null; unlike the Print Checks window, the command does not test
    // for it.
    const Result<QList<qint64>> keys = services.store->keys();
    if (!keys) {
        errors << keys.error() << Qt::endl;
        return 1;
    }
    const int count = int(keys.value().size());
    QList<int> numbers = arguments.records;
    if (arguments.all) {
        if (count == 0) {
            errors << "The client database holds no client records: there is nothing to print." << Qt::endl;
            return 1;
        }
        // The list is still empty here, because parse() refuses --all together with record
        // numbers, so it becomes exactly 1 to count.
        for (int n = 1; n <= count; ++n)
            numbers.append(n);
    }
    // Every number is checked before anything is printed.
    QList<CheckToSend> checks;
    for (const int n : numbers) {
        // Only the upper end needs a test, as parse() admits no number below 1. With 12 records,
        // "--record 3 13" fails here and record 3 is not printed either.
        if (n > count) {
            errors << QStringLiteral("There is no record %1: the client database holds %2 client records.")
                          .arg(n)
                          .arg(count)
                   << Qt::endl;
            return 1;
        }
        checks.append(CheckToSend::stored(n, keys.value().at(n - 1)));
    }

    FlagQuestions questions(arguments, services, errors);
    CheckSender sender(*services.store, questions, {services.formatPath, services.lockWaitMs});
    CheckSender::Progress progress;
    progress.composing = [&services](int done, int total) {
        if (services.progress)
            services.progress(done, total);
        // The command has no way to cancel, so composing is told to go on each time.
        return true;
    };
    const std::unique_ptr<CheckOutput> output = CheckPrintJob::output(arguments.destination);
    const Result<CheckSender::Sent> sent = sender.send(checks, *output, progress);
    // Done for success and failure alike, before the outcome is written.
    if (services.clearProgress)
        services.clearProgress();
    if (!sent) {
        errors << sent.error() << Qt::endl;
        return 1;
    }
    if (sent->count == 0) {
        errors << "No check was printed." << Qt::endl;
        return 1;
    }
    out << CheckSender::sentMessage(sent->count, sent->placeText) << Qt::endl;
    // A batch that was printed in part also returns 1, so a calling script can tell that records
    // were left out; the reasons are already on the error output.
    return sent->composed.leftOut.isEmpty() ? 0 : 1;
}

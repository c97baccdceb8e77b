#include "print/printcommand.h"

#include "common/clock.h"
#include "common/outputfile.h"
#include "print/checkpagebuilder.h"
#include "print/pagebounds.h"
#include "print/printrecorder.h"
#include "records/banknumbers.h"

#include <QDir>
#include <QHash>
#include <QTextStream>

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE"; advances i past it.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& i, const QString& name)
{
    const QString& argument = arguments[i];
    if (argument.startsWith(name + u'='))
        return argument.mid(name.size() + 1);
    if (i + 1 >= arguments.size())
        return std::nullopt;
    return arguments[++i];
}

std::optional<int> recordNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1 || text.startsWith(u'+'))
        return std::nullopt;
    return number;
}

QString destinationText(const CheckPrintJob::Destination& destination)
{
    switch (destination.kind) {
    case CheckPrintJob::Destination::Kind::PdfFile:
        return QStringLiteral("into %1").arg(QDir::toNativeSeparators(destination.name));
    case CheckPrintJob::Destination::Kind::NamedPrinter:
        return QStringLiteral("on the printer \"%1\"").arg(destination.name);
    case CheckPrintJob::Destination::Kind::DefaultPrinter:
        break;
    }
    return QStringLiteral("on the default printer");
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
    if (parsed.all == !parsed.records.isEmpty())
        return R::failure(QStringLiteral("Choose the records to print: --all or --record N."));
    if (offset) {
        // A printer's offsets are its own, set in Printer Alignment; a PDF file is moved only when asked.
        if (parsed.destination.kind != CheckPrintJob::Destination::Kind::PdfFile)
            return R::failure(
                QStringLiteral("--offset moves the pages of a PDF file (--pdf FILE); a printer's "
                               "offsets are set in Print Options > Printer Alignment."));
        parsed.destination.pdfOffset = *offset;
    }
    return R::success(parsed);
}

int PrintCommand::run(const Arguments& arguments, const Services& services, QTextStream& out,
                      QTextStream& errors)
{
    const Result<CheckFormat> format = CheckPrintJob::readFirstFormat(services.formatPath);
    if (!format) {
        errors << format.error() << Qt::endl;
        return 1;
    }
    const Result<int> count = services.recordCount();
    if (!count) {
        errors << count.error() << Qt::endl;
        return 1;
    }

    QList<int> numbers = arguments.records;
    if (arguments.all) {
        if (count.value() == 0) {
            errors << "The client database holds no client records: there is nothing to print." << Qt::endl;
            return 1;
        }
        for (int n = 1; n <= count.value(); ++n)
            numbers.append(n);
    }
    // Every number is checked before anything is printed.
    for (const int n : numbers) {
        if (n > count.value()) {
            errors << QStringLiteral("There is no record %1: the client database holds %2 client records.")
                          .arg(n)
                          .arg(count.value())
                   << Qt::endl;
            return 1;
        }
    }

    QList<CheckPage> pages;
    QList<CheckTexts> sent;
    QHash<QString, int> inThisRun; // a check's numbers -> the record that prints it now
    bool refused = false;
    int done = 0;
    for (const int n : numbers) {
        if (services.progress)
            services.progress(done++, int(numbers.size()));
        Result<CheckTexts> texts = services.readRecord(n);
        if (!texts) {
            if (services.clearProgress)
                services.clearProgress();
            errors << QStringLiteral("Record %1: %2").arg(n).arg(texts.error()) << Qt::endl;
            return 1;
        }
        const CheckedAmount amount = services.checkAmount(texts.value().amount);
        if (!amount.accepted) {
            if (services.clearProgress)
                services.clearProgress();
            errors << QStringLiteral("Record %1 is not printed: %2").arg(n).arg(amount.message) << Qt::endl;
            refused = true;
            continue;
        }
        const QList<BankNumbers::Problem> wrong =
            BankNumbers::problems(texts.value().transit, texts.value().account, texts.value().checknumber);
        if (!wrong.isEmpty()) {
            if (services.clearProgress)
                services.clearProgress();
            for (const BankNumbers::Problem& problem : wrong) {
                errors << QStringLiteral("Record %1%2: %3")
                              .arg(n)
                              .arg(arguments.force ? QString() : QStringLiteral(" is not printed"),
                                   problem.reason)
                       << Qt::endl;
            }
            if (!arguments.force) {
                errors << QStringLiteral("Correct record %1, or give --force to print it as it is.").arg(n)
                       << Qt::endl;
                refused = true;
                continue;
            }
        }
        texts.value().amount = amount.amountText;
        texts.value().longhand = amount.longhand;
        // A check printed before, or twice in this run, could be deposited twice: it is left out unless
        // --reprint asks for it.
        if (!arguments.reprint) {
            const QString identity = PrintRecorder::checkIdentity(texts.value());
            if (const auto same = identity.isEmpty() ? inThisRun.cend() : inThisRun.constFind(identity);
                same != inThisRun.cend()) {
                if (services.clearProgress)
                    services.clearProgress();
                errors << QStringLiteral(
                              "Record %1 is not printed: it is the same check (transit, account and "
                              "check number) as record %2. Give --reprint to print it anyway.")
                              .arg(n)
                              .arg(same.value())
                       << Qt::endl;
                refused = true;
                continue;
            }
            if (services.earlierPrint) {
                const auto earlier = services.earlierPrint(texts.value());
                if (!earlier) {
                    if (services.clearProgress)
                        services.clearProgress();
                    errors << earlier.error() << Qt::endl;
                    return 1;
                }
                if (earlier.value()) {
                    const PrintRegister::Entry& entry = *earlier.value();
                    if (services.clearProgress)
                        services.clearProgress();
                    errors << QStringLiteral(
                                  "Record %1 is not printed: check %2 of %3 for %4 was printed on %5 "
                                  "to %6. Give --reprint to print it again.")
                                  .arg(n)
                                  .arg(texts.value().checknumber.trimmed(),
                                       texts.value().address[0].trimmed(), texts.value().amount,
                                       Clock::shortDate(entry.printedAt.toLocalTime().date()),
                                       entry.destination)
                           << Qt::endl;
                    refused = true;
                    continue;
                }
            }
            if (!identity.isEmpty())
                inThisRun.insert(identity, n);
        }
        CheckPage page = CheckPageBuilder::build(format.value(), texts.value());
        if (!page.complete()) {
            if (services.clearProgress)
                services.clearProgress();
            errors << page.failure->message() << Qt::endl;
            return 1;
        }
        pages.append(std::move(page));
        sent.append(texts.value());
    }
    if (services.progress)
        services.progress(int(numbers.size()), int(numbers.size()));
    if (pages.isEmpty()) {
        errors << "No check was printed." << Qt::endl;
        return 1;
    }
    // Elements that would miss the paper are named before anything is printed.
    const Result<CheckPrintJob::PrintableArea> area = CheckPrintJob::printableArea(arguments.destination);
    if (!area) {
        errors << area.error() << Qt::endl;
        return 1;
    }
    const QList<PageBounds::Finding> findings =
        PageBounds::findings(pages, area->inches, area->name, area->offset);
    QStringList warned;
    for (const PageBounds::Finding& finding : findings) {
        if (!warned.contains(finding.message)) {
            errors << QStringLiteral("Warning: ") << finding.message << '.' << Qt::endl;
            warned.append(finding.message);
        }
    }
    // A PDF file that must not be written is refused before the register is touched.
    if (arguments.destination.kind == CheckPrintJob::Destination::Kind::PdfFile) {
        if (const std::optional<QString> refusal = OutputFile::refusal(arguments.destination.name)) {
            errors << QStringLiteral("The PDF file %1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(arguments.destination.name), *refusal)
                   << Qt::endl;
            return 1;
        }
    }
    // A check is sent only when it can be entered in the register afterwards.
    if (services.prepareRegister) {
        if (const Status prepared = services.prepareRegister(); !prepared) {
            errors << prepared.error() << Qt::endl;
            return 1;
        }
    }

    const QString destinationName = CheckPrintJob::destinationName(arguments.destination);
    const Status printed = CheckPrintJob::printPages(pages, arguments.destination);
    if (!printed) {
        errors << printed.error() << Qt::endl;
        return 1;
    }
    if (services.recordPrinted) {
        if (const Status recorded = services.recordPrinted(sent, destinationName); !recorded) {
            errors << QStringLiteral("The checks were sent, but the print register could not be written: %1")
                          .arg(recorded.error())
                   << Qt::endl;
            return 1;
        }
    }
    out << QStringLiteral("Printed %1 %2 %3.")
               .arg(pages.size())
               .arg(pages.size() == 1 ? QStringLiteral("check") : QStringLiteral("checks"),
                    destinationText(arguments.destination))
        << Qt::endl;
    return refused ? 1 : 0;
}

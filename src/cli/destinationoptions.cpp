/*
 * Offers the --pdf and --printer options and turns what was parsed into one
 * CheckPrintJob::Destination or a usage message. The caller passes in its own --pdf option,
 * because the wording differs by command, while --printer is one shared object.
 */
#include "cli/destinationoptions.h"

#include <QCommandLineParser>

QCommandLineOption DestinationOptions::pdf(const QString& what)
{
    return {QStringLiteral("pdf"), QStringLiteral("Write the %1 to the PDF file FILE.").arg(what),
            QStringLiteral("FILE")};
}

const QCommandLineOption& DestinationOptions::printer()
{
    static const QCommandLineOption option(
        QStringLiteral("printer"), QStringLiteral("Print on the printer NAME instead of the default printer."),
        QStringLiteral("NAME"));
    return option;
}

Result<CheckPrintJob::Destination> DestinationOptions::destination(const QCommandLineParser& parsed,
                                                                   const QCommandLineOption& pdf)
{
    using R = Result<CheckPrintJob::Destination>;
    const QStringList pdfs = parsed.values(pdf);
    const QStringList printers = parsed.values(printer());
    // Values are counted, not options, so a repeated option is refused too: "--pdf a --pdf b"
    // gives 2 + 0 and "--pdf a --printer p" gives 1 + 1, both over 1.
    if (pdfs.size() + printers.size() > 1)
        return R::failure(QStringLiteral("Give one destination: --pdf FILE or --printer NAME."));
    if (!pdfs.isEmpty()) {
        // An empty value, as from --pdf "", is refused here instead of passing for an option not
        // given.
        if (pdfs.first().isEmpty())
            return R::failure(QStringLiteral("--pdf needs the name of the PDF file to write."));
        return R::success(CheckPrintJob::Destination::pdfFile(pdfs.first()));
    }
    if (!printers.isEmpty()) {
        if (printers.first().isEmpty())
            return R::failure(QStringLiteral("--printer needs the name of a printer."));
        return R::success(CheckPrintJob::Destination::printer(printers.first()));
    }
    return R::success(CheckPrintJob::Destination::defaultPrinter());
}

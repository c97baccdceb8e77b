/*
 * Routes check pages to a PDF file or a printer. A destination is either printed directly through
 * printPages() or wrapped by output() as a CheckOutput for the sending path. Both ways choose in
 * the same order: a PDF file is written by CheckDocument, a printer goes through the print system
 * where that is available, and otherwise Qt's QPrinter paints the pages. A printer already set up
 * by a dialog has its own overload of output(), which keeps the dialog's choices.
 */
#include "print/checkprintjob.h"

#include "alignment/printerpages.h"
#include "alignment/printers.h"
#include "print/printeroutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// Callers must deal with PDF destinations first: any kind but DefaultPrinter counts as named here,
// so a file path would be looked up as a printer. The default printer is asked for with an empty
// name.
Result<QPrinterInfo> printerOf(const CheckPrintJob::Destination& destination,
                               const CheckPrintJob::Document& document)
{
    const bool byName = destination.kind != CheckPrintJob::Destination::Kind::DefaultPrinter;
    return Printers::find(byName ? destination.name : QString(), document.what);
}
} // namespace

Result<PrintableArea> CheckPrintJob::printableArea(const Destination& destination)
{
    using R = Result<PrintableArea>;
    if (destination.kind == Destination::Kind::PdfFile)
        return PdfCheckOutput(destination.name, destination.pdfOffset).printableArea();
    const Result<QPrinterInfo> info = printerOf(destination, Document::checks());
    if (!info)
        return R::failure(info.error());
    // Uses the name of the printer found and not destination.name, which is empty for the default
    // printer.
    if (PrintSystem::available())
        return PrinterPages::printableArea(info->printerName());
    const QPrinter printer(info.value(), QPrinter::HighResolution);
    return Printers::printableArea(printer);
}

QString CheckPrintJob::destinationName(const Destination& destination)
{
    switch (destination.kind) {
    case Destination::Kind::PdfFile:
        return QDir::toNativeSeparators(QFileInfo(destination.name).absoluteFilePath());
    case Destination::Kind::NamedPrinter:
        return destination.name;
    // Leaves the switch for the lookup below. The default printer is resolved at each call, so the
    // answer follows a change of the system's default; with no default printer the name is empty.
    case Destination::Kind::DefaultPrinter:
        break;
    }
    return QPrinterInfo::defaultPrinter().printerName();
}

Status CheckPrintJob::printPages(const QList<CheckPage>& pages, const Destination& destination,
                                 const Document& document, const Progress& progress)
{
    return printPages(PageSource::of(pages), destination, document, progress);
}

Status CheckPrintJob::printPages(const PageSource& pages, const Destination& destination,
                                 const Document& document, const Progress& progress)
{
    if (destination.kind == Destination::Kind::PdfFile)
        return CheckDocument::writePdf(destination.name, pages, document, destination.pdfOffset, progress);

    const Result<QPrinterInfo> info = printerOf(destination, document);
    if (!info)
        return failed(info.error());
    if (PrintSystem::available()) {
        // The result carries a job number, which this function reduces to success or failure
        // because its callers get a plain Status.
        const Result<int> job =
            PrinterPages::send(info->printerName(), document.name, pages, {}, {}, progress);
        return job ? succeeded() : failed(job.error());
    }
    QPrinter printer(info.value(), QPrinter::HighResolution);
    printer.setDocName(document.name);
    // Set explicitly so that no check comes out twice.
    printer.setCopyCount(1);
    return Printers::paintPages(printer, pages, progress);
}

namespace {
// A printer of the print system, named or the default one, as the sending path's destination.
class NamedPrinterOutput : public CheckOutput
{
public:
    // Takes its own copies, so the object may outlive the arguments given to output().
    NamedPrinterOutput(CheckPrintJob::Destination destination, CheckPrintJob::Document document)
        : m_destination(std::move(destination)), m_document(std::move(document))
    {
    }
    QString registerName() const override { return CheckPrintJob::destinationName(m_destination); }
    QString placeText() const override
    {
        if (m_destination.kind == CheckPrintJob::Destination::Kind::DefaultPrinter)
            return QStringLiteral("on the default printer");
        return QStringLiteral("on the printer \"%1\"").arg(m_destination.name);
    }
    Result<PrintableArea> printableArea() const override
    {
        return CheckPrintJob::printableArea(m_destination);
    }
    using CheckOutput::send;
    Status send(const PageSource& pages, const CheckDocument::Progress& progress) override
    {
        // printPages() looks the printer up again, so one that disappeared after printableArea()
        // was asked is reported as a failure here.
        return CheckPrintJob::printPages(pages, m_destination, m_document, progress);
    }

private:
    CheckPrintJob::Destination m_destination;
    CheckPrintJob::Document m_document;
};

// A printer set up by a print dialog: a printer of the print system, or a PDF file it prints to.
class SetUpPrinterOutput : public CheckOutput
{
public:
    // Keeps a reference, not a copy: the QPrinter must live as long as this output, and send()
    // changes its document name.
    explicit SetUpPrinterOutput(QPrinter& printer) : m_printer(printer) {}
    QString registerName() const override
    {
        if (printsToFile())
            return QDir::toNativeSeparators(QFileInfo(m_printer.outputFileName()).absoluteFilePath());
        return m_printer.printerName();
    }
    QString placeText() const override
    {
        if (printsToFile())
            return QStringLiteral("into %1").arg(QDir::toNativeSeparators(m_printer.outputFileName()));
        return QStringLiteral("on the printer \"%1\"").arg(m_printer.printerName());
    }
    Result<PrintableArea> printableArea() const override { return Printers::printableArea(m_printer); }
    std::optional<QString> refusal() const override
    {
        if (!printsToFile())
            return std::nullopt;
        // Only a file can be refused, because only there could something existing be replaced; the
        // test is the same as for a PDF destination.
        return CheckDocument::pdfRefusal(m_printer.outputFileName());
    }
    using CheckOutput::send;
    Status send(const PageSource& pages, const CheckDocument::Progress& progress) override
    {
        m_printer.setDocName(CheckPrintJob::documentName());
        return Printers::paintPages(m_printer, pages, progress);
    }

private:
    // Both conditions are needed. PDF format without a file name, or a file name with another
    // format, is treated as a printer and goes by the printer's name in the texts and the
    // register.
    bool printsToFile() const
    {
        return m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty();
    }
    QPrinter& m_printer;
};
} // namespace

// The document travels with each kind of output, so its name is settled here and not at send().
// NamedPrinterOutput is the fallback for when the print system is not available.
std::unique_ptr<CheckOutput> CheckPrintJob::output(const Destination& destination, const Document& document)
{
    if (destination.kind == Destination::Kind::PdfFile)
        return std::make_unique<PdfCheckOutput>(destination.name, destination.pdfOffset, document);
    if (PrintSystem::available()) {
        // PdfFile has already returned, so what is not named is the default printer, passed on as
        // an empty name.
        const bool byName = destination.kind == Destination::Kind::NamedPrinter;
        return std::make_unique<PrinterCheckOutput>(byName ? destination.name : QString(), document);
    }
    return std::make_unique<NamedPrinterOutput>(destination, document);
}

std::unique_ptr<CheckOutput> CheckPrintJob::output(QPrinter& printer)
{
    // What the dialog chose (the printer, its paper and options) goes with the job.
    if (Printers::printsThroughPrintSystem(printer))
        return std::make_unique<PrinterCheckOutput>(printer.printerName(), Document::checks(),
                                                    Printers::jobOptions(printer),
                                                    Printers::paperPoints(printer));
    // This branch holds on to the caller's printer, which therefore has to stay alive until the
    // checks are sent.
    return std::make_unique<SetUpPrinterOutput>(printer);
}

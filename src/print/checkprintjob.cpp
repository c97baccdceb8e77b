#include "print/checkprintjob.h"

#include "common/datafolder.h"
#include "common/outputfile.h"
#include "formats/checkformatfile.h"
#include "print/checkpagebuilder.h"
#include "print/checkpainter.h"
#include "print/printeralignmentfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QString setupHint()
{
    return QStringLiteral(
        "Open Setup Printing Coordinates, enter the positions of the check and press Update "
        "(or copy a coordinates.dat into that folder), then print again.");
}

Status printerFailure(const QString& description)
{
    return failed(PrintFailure{PrintFailure::PrinterFailed, description}.message());
}

// Paints one page moved by an offset: inches become device units by the device's resolution.
void paintMoved(QPainter& painter, const CheckPage& page, const PrinterOffset& offset)
{
    painter.save();
    const QPaintDevice* device = painter.device();
    painter.translate(offset.xInches() * device->logicalDpiX(), offset.yInches() * device->logicalDpiY());
    CheckPainter::paint(painter, page);
    painter.restore();
}

// Ends a document that must not be printed, where the print system can abort one.
void discardDocument(QPrinter& printer, QPainter& painter)
{
    printer.abort();
    painter.end();
}
} // namespace

Result<CheckFormat> CheckPrintJob::readFirstFormat(const QString& path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!QFileInfo(path).isFile()) {
        return Result<CheckFormat>::failure(
            QStringLiteral("The check cannot be printed: the check format file coordinates.dat is missing "
                           "from %1. ")
                .arg(folder) +
            setupHint());
    }
    const CheckFormatFile file(path);
    const Result<int> count = file.count();
    if (!count)
        return Result<CheckFormat>::failure(QStringLiteral("The check cannot be printed: ") + count.error());
    if (count.value() < 1) {
        return Result<CheckFormat>::failure(
            QStringLiteral(
                "The check cannot be printed: coordinates.dat in %1 holds no complete check format "
                "(a format takes %2 bytes; the file has %3). ")
                .arg(folder)
                .arg(CheckFormat::kRecordSize)
                .arg(QFileInfo(path).size()) +
            setupHint());
    }
    const Result<CheckFormat> format = file.read(1);
    if (!format)
        return Result<CheckFormat>::failure(QStringLiteral("The check cannot be printed: ") + format.error());
    return format;
}

Result<CheckFormat> CheckPrintJob::readFirstFormat()
{
    return readFirstFormat(DataFolder::filePath(QStringLiteral("coordinates.dat")));
}

QString CheckPrintJob::noPrinterMessage(const Document& document)
{
    return QStringLiteral("The %1 cannot be printed: no printer is installed, or none is chosen as the "
                          "default printer. Install a printer, make it the default printer, then print "
                          "again.")
        .arg(document.what);
}

Status CheckPrintJob::printCheck(const CheckTexts& texts, const Destination& destination)
{
    const Result<CheckFormat> format = readFirstFormat();
    if (!format)
        return failed(format.error());
    const CheckPage page = CheckPageBuilder::build(format.value(), texts);
    if (!page.complete())
        return failed(page.failure->message());
    return printPages({page}, destination);
}

namespace {
Result<QPrinterInfo> printerOf(const CheckPrintJob::Destination& destination,
                               const CheckPrintJob::Document& document)
{
    using R = Result<QPrinterInfo>;
    if (destination.kind == CheckPrintJob::Destination::Kind::DefaultPrinter) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return R::failure(CheckPrintJob::noPrinterMessage(document));
        return R::success(info);
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(destination.name);
    if (info.isNull()) {
        return R::failure(
            QStringLiteral("There is no printer named \"%1\". Installed printers: %2.")
                .arg(destination.name, QPrinterInfo::availablePrinterNames().join(QStringLiteral(", "))));
    }
    return R::success(info);
}
} // namespace

Result<CheckPrintJob::PrintableArea> CheckPrintJob::printableArea(const QPrinter& printer)
{
    using R = Result<PrintableArea>;
    const Result<PrinterOffset> offset = offsetFor(printer);
    if (!offset)
        return R::failure(offset.error());
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QRectF paper = layout.fullRect();
    const QMarginsF laidOut = layout.margins();
    const QMarginsF needed = layout.minimumMargins();
    const QRectF inches(needed.left() - laidOut.left(), needed.top() - laidOut.top(),
                        paper.width() - needed.left() - needed.right(),
                        paper.height() - needed.top() - needed.bottom());
    return R::success({printer.printerName(), inches, offset.value()});
}

Result<CheckPrintJob::PrintableArea> CheckPrintJob::printableArea(const Destination& destination)
{
    using R = Result<PrintableArea>;
    if (destination.kind == Destination::Kind::PdfFile) {
        const QString name = destination.name.isEmpty() ? QStringLiteral("a PDF page")
                                                        : QDir::toNativeSeparators(destination.name);
        return R::success({name, QRectF(QPointF(0, 0), QPageSize(QPageSize::Letter).size(QPageSize::Inch)),
                           destination.pdfOffset});
    }
    const Result<QPrinterInfo> info = printerOf(destination, Document::checks());
    if (!info)
        return R::failure(info.error());
    const QPrinter printer(info.value(), QPrinter::HighResolution);
    return printableArea(printer);
}

QString CheckPrintJob::destinationName(const Destination& destination)
{
    switch (destination.kind) {
    case Destination::Kind::PdfFile:
        return QDir::toNativeSeparators(QFileInfo(destination.name).absoluteFilePath());
    case Destination::Kind::NamedPrinter:
        return destination.name;
    case Destination::Kind::DefaultPrinter:
        break;
    }
    return QPrinterInfo::defaultPrinter().printerName();
}

Status CheckPrintJob::printPages(const QList<CheckPage>& pages, const Destination& destination,
                                 const Document& document, const Progress& progress)
{
    if (destination.kind == Destination::Kind::PdfFile)
        return writePdf(destination.name, pages, document, destination.pdfOffset, progress);

    const Result<QPrinterInfo> info = printerOf(destination, document);
    if (!info)
        return failed(info.error());
    QPrinter printer(info.value(), QPrinter::HighResolution);
    printer.setDocName(document.name);
    printer.setCopyCount(1);
    return paintPages(printer, pages, progress);
}

Result<PrinterOffset> CheckPrintJob::offsetFor(const QPrinter& printer)
{
    // A PDF file (a print dialog's "print to file" as well) is not that printer's paper.
    if (printer.printerName().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat)
        return Result<PrinterOffset>::success({});
    return PrinterAlignmentFile::inDataFolder().offsetFor(printer.printerName());
}

Status CheckPrintJob::paintPages(QPrinter& printer, const QList<CheckPage>& pages, const Progress& progress)
{
    const Result<PrinterOffset> offset = offsetFor(printer);
    if (!offset)
        return failed(offset.error());
    // A document that may be cancelled is painted in full into a scratch PDF first, with the progress
    // told and the cancel heard there: a print system does not always take back a document once the
    // printer has begun it (CUPS receives whatever was painted when the painter ends), so the printer
    // is only given a document that will be finished.
    if (progress) {
        QBuffer scratch;
        scratch.open(QIODevice::WriteOnly);
        QPdfWriter writer(&scratch);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        if (const Status rehearsed = paintOn(writer, pages, offset.value(), progress); !rehearsed)
            return rehearsed;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return printerFailure(
            QStringLiteral("The printer \"%1\" could not start the document.").arg(printer.printerName()));
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            discardDocument(printer, painter);
            return printerFailure(
                QStringLiteral("The printer \"%1\" could not start a new page.").arg(printer.printerName()));
        }
        paintMoved(painter, pages[i], offset.value());
        if (printer.printerState() == QPrinter::Error) {
            discardDocument(printer, painter);
            return printerFailure(QStringLiteral("The printer \"%1\" reported an error; the document was "
                                                 "cancelled.")
                                      .arg(printer.printerName()));
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return printerFailure(
            QStringLiteral("The printer \"%1\" did not accept the document.").arg(printer.printerName()));
    }
    return succeeded();
}

Status CheckPrintJob::paintOn(QPagedPaintDevice& device, const QList<CheckPage>& pages,
                              const PrinterOffset& offset, const Progress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return printerFailure(QStringLiteral("The document could not be started."));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return printerFailure(QStringLiteral("A new page could not be started."));
        }
        paintMoved(painter, pages[i], offset);
        if (progress && !progress(int(i + 1), int(pages.size()))) {
            painter.end();
            return failed(cancelledMessage());
        }
    }
    if (!painter.end())
        return printerFailure(QStringLiteral("The document could not be finished."));
    return succeeded();
}

Status CheckPrintJob::writePdf(const QString& path, const QList<CheckPage>& pages, const Document& document,
                               const PrinterOffset& offset, const Progress& progress)
{
    // A file is written whole or not at all: a failure leaves an existing file as it was. A device or a
    // pipe is written in place; the data folder's own files are never written over.
    OutputFile file(path);
    if (const Status opened = file.open(); !opened) {
        return failed(QStringLiteral("The PDF file %1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(path), opened.error()));
    }
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(document.name);
        writer.setCreator(QStringLiteral("Checkwright"));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
        const Status painted = paintOn(writer, pages, offset, progress);
        if (!painted) {
            file.cancel();
            return painted;
        }
    }
    if (const Status committed = file.commit(); !committed) {
        return failed(QStringLiteral("The PDF file %1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(path), committed.error()));
    }
    return succeeded();
}

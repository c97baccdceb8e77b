/*
 * Connects Qt's printers and print dialogs with the alignment kept for each printer, and prints
 * pages through one of two routes. printsThroughPrintSystem decides the route: a named native
 * printer with no output file is handed to PrinterPages with its dialog choices turned into job
 * options, while the rest is painted here with QPainter. send, printableArea, usePrintersPaper and
 * pageOrigin all consult that same test, so measuring and printing follow the same route. On the
 * painted route the offset is read first, then an optional full rehearsal runs, and only then is
 * the printer started.
 */
#include "alignment/printers.h"

#include "alignment/printerpages.h"
#include "page/printfailure.h"

#include <QComboBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

namespace {
// Ends a document that must not be printed, where the print system can abort one.
void discardDocument(QPrinter& printer, QPainter& painter)
{
    // The abort has to come first: ending the painter is what completes a document, so the other
    // order could hand over the unfinished pages.
    printer.abort();
    painter.end();
}
} // namespace

QString Printers::noPrinterMessage(const QString& what)
{
    return PrinterPages::noPrinterMessage(what);
}

Result<QPrinterInfo> Printers::find(const QString& name, const QString& what)
{
    using R = Result<QPrinterInfo>;
    if (name.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return R::failure(noPrinterMessage(what));
        return R::success(info);
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // Qt reports an unknown name as a null info object rather than an error, so it is turned here
    // into a message listing the names that would work.
    if (info.isNull()) {
        return R::failure(QStringLiteral("There is no printer named \"%1\". Installed printers: %2.")
                              .arg(name, QPrinterInfo::availablePrinterNames().join(QStringLiteral(", "))));
    }
    return R::success(info);
}

void Printers::offerPrinters(QComboBox& choice)
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    choice.addItems(printers);
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    // The default may be empty or absent from the list. The choice then keeps whatever entry it
    // already shows.
    if (printers.contains(defaultPrinter))
        choice.setCurrentText(defaultPrinter);
}

Result<PrinterAlignment> Printers::alignmentFor(const QPrinter& printer)
{
    // A PDF file (a print dialog's "print to file" as well) is not that printer's paper.
    if (printer.printerName().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat)
        return Result<PrinterAlignment>::success({});
    return PrinterAlignmentFile::inDataFolder().alignmentFor(printer.printerName());
}

Result<PrinterOffset> Printers::offsetFor(const QPrinter& printer)
{
    const Result<PrinterAlignment> alignment = alignmentFor(printer);
    if (!alignment)
        return Result<PrinterOffset>::failure(alignment.error());
    return Result<PrinterOffset>::success(alignment->offset);
}

Result<PrintableArea> Printers::printableArea(const QPrinter& printer)
{
    using R = Result<PrintableArea>;
    // The paper chosen on this printer is passed along, so the area describes that size and not
    // the queue's default.
    if (printsThroughPrintSystem(printer))
        return PrinterPages::printableArea(printer.printerName(), paperPoints(printer));
    const Result<PrinterAlignment> alignment = alignmentFor(printer);
    if (!alignment)
        return R::failure(alignment.error());
    QPageLayout layout = printer.pageLayout();
    // The units are switched before any measure is read, because the rectangles and margins below
    // come back in the layout's current units.
    layout.setUnits(QPageLayout::Inch);
    const QRectF paper = layout.fullRect();
    const QMarginsF laidOut = layout.margins();
    const QMarginsF needed = layout.minimumMargins();
    // Positions count from the corner of the layout's margins, while the printer's limit is its
    // minimum margin. With margins of 0.5 in laid out and 0.25 in needed, the area starts at
    // -0.25: a quarter inch left of the origin can still be printed. On paper 8.5 in wide its
    // width is 8.5 - 0.25 - 0.25 = 8.0 in.
    const QRectF inches(needed.left() - laidOut.left(), needed.top() - laidOut.top(),
                        paper.width() - needed.left() - needed.right(),
                        paper.height() - needed.top() - needed.bottom());
    return R::success(
        {printer.printerName(), inches, alignment->offset, alignment->checkHeightHundredths, paper.size()});
}

Result<PrintableArea> Printers::printableArea(const QString& name)
{
    const Result<QPrinterInfo> info = find(name);
    if (!info)
        return Result<PrintableArea>::failure(info.error());
    if (PrintSystem::available())
        return PrinterPages::printableArea(info->printerName()); // the queue's own paper
    // Without the print system's interface a QPrinter is built only to be measured; no document is
    // started on it.
    const QPrinter printer(info.value(), QPrinter::HighResolution);
    return printableArea(printer);
}

bool Printers::printsThroughPrintSystem(const QPrinter& printer)
{
    // All four conditions matter: a PDF format or an output file means the result goes to disk,
    // and without a name there is no queue to send to.
    return PrintSystem::available() && printer.outputFormat() == QPrinter::NativeFormat &&
           !printer.printerName().isEmpty() && printer.outputFileName().isEmpty();
}

PrintSystem::Options Printers::jobOptions(const QPrinter& printer)
{
    PrintSystem::Options options;
    // At least one copy is always requested, even if the printer reports a count below 1.
    // Collation is stated only for several copies, where it makes a difference.
    options.append({QStringLiteral("copies"), QString::number(std::max(1, printer.copyCount()))});
    if (printer.copyCount() > 1)
        options.append({QStringLiteral("collate"),
                        printer.collateCopies() ? QStringLiteral("true") : QStringLiteral("false")});
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.append({QStringLiteral("sides"), QStringLiteral("one-sided")});
        break;
    case QPrinter::DuplexLongSide:
        options.append({QStringLiteral("sides"), QStringLiteral("two-sided-long-edge")});
        break;
    case QPrinter::DuplexShortSide:
        options.append({QStringLiteral("sides"), QStringLiteral("two-sided-short-edge")});
        break;
    case QPrinter::DuplexAuto:
        break; // the printer's own default
    }
    if (printer.colorMode() == QPrinter::GrayScale)
        options.append({QStringLiteral("print-color-mode"), QStringLiteral("monochrome")});
    // The options chosen in the dialog's printer properties, as name/value pairs: the key Qt's CUPS
    // support keeps them under on the print engine (PPK_CupsOptions).
    constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList chosen = printer.printEngine()->property(kCupsOptions).toStringList();
    // Names and values alternate, so the step is two, and the bound drops a last name without a
    // value: five strings give two pairs. If a pair names media or PageSize, PrinterPages::send
    // leaves out its own media option.
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.append({chosen.at(i), chosen.at(i + 1)});
    return options;
}

QSizeF Printers::paperPoints(const QPrinter& printer)
{
    // The size comes from the page size, not the full layout, so orientation is not applied:
    // Letter gives 612 x 792 either way.
    return printer.pageLayout().pageSize().size(QPageSize::Point);
}

void Printers::usePrintersPaper(QPrinter& printer)
{
    if (!printsThroughPrintSystem(printer))
        return;
    const Result<PrintSystem::Paper> paper = PrintSystem::paper(printer.printerName());
    if (!paper)
        return; // the dialog offers what Qt chose; sending names the problem
    // The page's frame begins at the printable area's corner, as the printer's pages are laid out.
    printer.setPageLayout(
        QPageLayout(QPageSize(paper->points, QPageSize::Point, paper->media, QPageSize::FuzzyMatch),
                    QPageLayout::Portrait, paper->margins, QPageLayout::Point));
}

QPointF Printers::pageOrigin(const QPrinter& printer)
{
    if (printsThroughPrintSystem(printer)) {
        const Result<PrintSystem::Paper> paper =
            PrintSystem::paper(printer.printerName(), paperPoints(printer));
        // If the paper cannot be read, this falls through to Qt's layout instead of failing, since
        // the caller gets a plain point. Margins of 18 points give an origin of 0.25 in.
        if (paper)
            return QPointF(paper->margins.left(), paper->margins.top()) / 72.0;
    }
    return printer.pageLayout().paintRect(QPageLayout::Inch).topLeft();
}

Result<int> Printers::send(QPrinter& printer, const QList<CheckPage>& pages,
                           const CheckPainter::Progress& progress)
{
    // Both routes apply the printer's alignment: PrinterPages reads it into its Sheet, and
    // paintPages reads it through offsetFor.
    if (printsThroughPrintSystem(printer))
        return PrinterPages::send(printer.printerName(), printer.docName(), pages, jobOptions(printer),
                                  paperPoints(printer), progress);
    if (const Status painted = paintPages(printer, pages, progress); !painted)
        return Result<int>::failure(painted.error());
    return Result<int>::success(0);
}

Status Printers::paintPages(QPrinter& printer, const QList<CheckPage>& pages,
                            const CheckPainter::Progress& progress)
{
    return paintPages(printer, PageSource::of(pages), progress);
}

Status Printers::paintPages(QPrinter& printer, const PageSource& pages,
                            const CheckPainter::Progress& progress)
{
    // Read before the rehearsal and before the painter begins, so a failure here leaves the
    // printer untouched.
    const Result<PrinterOffset> offset = offsetFor(printer);
    if (!offset)
        return failed(offset.error());
    const QPointF moved = offset->inches();
    // A document that may be cancelled is painted in full into a scratch PDF first, with the progress
    // told and the cancel heard there: a print system does not always take back a document once the
    // printer has begun it (CUPS receives whatever was painted when the painter ends), so the printer
    // is only given a document that will be finished.
    if (progress) {
        // Written to a temporary file, so that a long document is not held whole in memory.
        QTemporaryFile scratch;
        if (!scratch.open())
            return PrintFailure::printerFailed(
                QStringLiteral("The document could not be prepared: %1").arg(scratch.errorString()));
        QPdfWriter writer(&scratch);
        // The scratch PDF takes the printer's resolution and page layout, so the rehearsal lays
        // the pages out as the real run will.
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        // A cancel or a failed page returns here, before the printer is opened. After a good
        // rehearsal the pages are requested again below, so the source must be able to supply them
        // a second time.
        if (const Status rehearsed = CheckPainter::paintPages(writer, pages, moved, progress); !rehearsed)
            return rehearsed;
    }
    QPainter painter;
    // From here on the printer has an open document, so each early return inside the loop discards
    // it first. Progress is not reported in this pass, and it can no longer be cancelled.
    if (!painter.begin(&printer)) {
        return PrintFailure::printerFailed(
            QStringLiteral("The printer \"%1\" could not start the document.").arg(printer.printerName()));
    }
    for (int i = 0; i < pages.count; ++i) {
        // Beginning the painter already supplies the first page; asking for a new one at i = 0
        // would put a blank page in front.
        if (i > 0 && !printer.newPage()) {
            discardDocument(printer, painter);
            return PrintFailure::printerFailed(
                QStringLiteral("The printer \"%1\" could not start a new page.").arg(printer.printerName()));
        }
        const CheckPage page = pages.page(i);
        // A page source reports trouble inside the page itself, so each page is checked before any
        // of it is drawn.
        if (!page.complete()) {
            discardDocument(printer, painter);
            return failed(page.failure->message());
        }
        CheckPainter::paintMoved(painter, page, moved);
        // Checked after each page, so that a printer error stops a long document early instead of
        // after its last page.
        if (printer.printerState() == QPrinter::Error) {
            discardDocument(printer, painter);
            return PrintFailure::printerFailed(
                QStringLiteral("The printer \"%1\" reported an error; the document was cancelled.")
                    .arg(printer.printerName()));
        }
    }
    // Ending the painter completes the document, so a refusal may only appear now; ignoring this
    // result would report a lost document as printed.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return PrintFailure::printerFailed(
            QStringLiteral("The printer \"%1\" did not accept the document.").arg(printer.printerName()));
    }
    return succeeded();
}

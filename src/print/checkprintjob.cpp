/*
 * Puts finished check pages on a printer and passes those meant for a PDF file on to
 * CheckDocument. Pages for a printer go through paintPages, whether printPages built the QPrinter
 * from a destination or a print dialog handed one over, and there they are moved by that printer's
 * alignment offset. printableArea takes its offset from the same alignmentFor, so a check of the
 * page bounds and the print itself work with equal numbers. The two output classes wrap these
 * functions as a CheckOutput, which lets a sender ask for a name, an area or a refusal without
 * knowing what kind of target it has.
 */
#include "print/checkprintjob.h"

#include "common/datafolder.h"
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
#include <QComboBox>
#include <QPrinterInfo>

namespace {
Status printerFailure(const QString& description)
{
    return CheckDocument::printerFailure(description);
}

// Ends a document that must not be printed, where the print system can abort one.
void discardDocument(QPrinter& printer, QPainter& painter)
{
    // The abort has to come before the end: ending the painter completes the document, and after
    // that there would be nothing left to take back.
    printer.abort();
    painter.end();
}
} // namespace

QString CheckPrintJob::noPrinterMessage(const Document& document)
{
    return QStringLiteral("The %1 cannot be printed: no printer is installed, or none is chosen as the "
                          "default printer. Install a printer, make it the default printer, then print "
                          "again.")
        .arg(document.what);
}

namespace {
// Turns a destination into an installed printer. A null QPrinterInfo becomes a failure here,
// before a QPrinter is built from it, so the user reads which name was wrong and which printers
// exist. The destination must not be a PDF file, whose path would be looked up as a printer name;
// callers branch on that kind first.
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
    const Result<PrinterAlignment> alignment = alignmentFor(printer);
    if (!alignment)
        return R::failure(alignment.error());
    QPageLayout layout = printer.pageLayout();
    // The layout is a copy, so changing its units leaves the printer's own layout alone. From here
    // on its rectangle and margins are read in inches.
    layout.setUnits(QPageLayout::Inch);
    const QRectF paper = layout.fullRect();
    const QMarginsF laidOut = layout.margins();
    const QMarginsF needed = layout.minimumMargins();
    // The origin is the corner where the layout's margins end, not the corner of the paper. On 8.5
    // x 11 paper with layout margins of 0.5 and minimum margins of 0.25, the area starts at
    // (-0.25, -0.25) and measures 8.0 x 10.5. With equal margins it starts at (0, 0).
    const QRectF inches(needed.left() - laidOut.left(), needed.top() - laidOut.top(),
                        paper.width() - needed.left() - needed.right(),
                        paper.height() - needed.top() - needed.bottom());
    // The rectangle is not moved by the offset. Both are handed over side by side, and whoever
    // compares elements with the area has to take the offset into account.
    return R::success({printer.printerName(), inches, alignment->offset, alignment->checkHeightHundredths});
}

Result<CheckPrintJob::PrintableArea> CheckPrintJob::printableArea(const Destination& destination)
{
    using R = Result<PrintableArea>;
    if (destination.kind == Destination::Kind::PdfFile) {
        const QString name = destination.name.isEmpty() ? QStringLiteral("a PDF page")
                                                        : QDir::toNativeSeparators(destination.name);
        // A PDF page has no unprintable border, so the area is the whole Letter sheet from (0, 0).
        // The check height is left out and falls to what PrintableArea gives it.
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
        // The full path makes a file given by a relative path and the same file given in full end
        // up under one name.
        return QDir::toNativeSeparators(QFileInfo(destination.name).absoluteFilePath());
    case Destination::Kind::NamedPrinter:
        return destination.name;
    case Destination::Kind::DefaultPrinter:
        break;
    }
    // The default printer is looked up at the moment of the call. Without one the name comes back
    // empty and no failure is reported; printerOf is the place that reports it.
    return QPrinterInfo::defaultPrinter().printerName();
}

Status CheckPrintJob::printPages(const QList<CheckPage>& pages, const Destination& destination,
                                 const Document& document, const Progress& progress)
{
    if (destination.kind == Destination::Kind::PdfFile)
        return CheckDocument::writePdf(destination.name, pages, document, destination.pdfOffset, progress);

    const Result<QPrinterInfo> info = printerOf(destination, document);
    if (!info)
        return failed(info.error());
    QPrinter printer(info.value(), QPrinter::HighResolution);
    printer.setDocName(document.name);
    // Every copy would be another valid check, so the count is set to one explicitly.
    printer.setCopyCount(1);
    return paintPages(printer, pages, progress);
}

Result<PrinterAlignment> CheckPrintJob::alignmentFor(const QPrinter& printer)
{
    // A PDF file (a print dialog's "print to file" as well) is not that printer's paper.
    if (printer.printerName().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat)
        return Result<PrinterAlignment>::success({});
    // Alignments are kept by printer name, so a printer installed under a different name does not
    // find the entry made for the old one.
    return PrinterAlignmentFile::inDataFolder().alignmentFor(printer.printerName());
}

Result<PrinterOffset> CheckPrintJob::offsetFor(const QPrinter& printer)
{
    const Result<PrinterAlignment> alignment = alignmentFor(printer);
    if (!alignment)
        return Result<PrinterOffset>::failure(alignment.error());
    return Result<PrinterOffset>::success(alignment->offset);
}

// Works in three steps: read the offset, rehearse the document if progress is given, then paint on
// the printer. Progress is not told during the real painting, so a cancel can take effect in the
// rehearsal and not later. Success is returned after the painter has ended and the printer shows
// no error.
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
        // The buffer is declared before the writer and so is destroyed after it, which the writer
        // needs because it writes into the buffer until its end. Its contents are dropped with the
        // block.
        QBuffer scratch;
        scratch.open(QIODevice::WriteOnly);
        QPdfWriter writer(&scratch);
        // Resolution and page layout are copied from the printer so that the rehearsal paints on a
        // page of the same size and grid as the real one.
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        // A cancel or a painting failure returns from here, before a painter has begun on the
        // printer, so the print system has not been given a document.
        if (const Status rehearsed = CheckDocument::paintOn(writer, pages, offset.value(), progress);
            !rehearsed)
            return rehearsed;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return printerFailure(
            QStringLiteral("The printer \"%1\" could not start the document.").arg(printer.printerName()));
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Beginning the painter opens the first page already. Three pages therefore need two calls
        // of newPage; one more before the first would feed a blank sheet.
        if (i > 0 && !printer.newPage()) {
            discardDocument(printer, painter);
            return printerFailure(
                QStringLiteral("The printer \"%1\" could not start a new page.").arg(printer.printerName()));
        }
        CheckDocument::paintMoved(painter, pages[i], offset.value());
        // The state is looked at after each page, so that an error stops the run there and the
        // remaining pages are not painted.
        if (printer.printerState() == QPrinter::Error) {
            discardDocument(printer, painter);
            return printerFailure(QStringLiteral("The printer \"%1\" reported an error; the document was "
                                                 "cancelled.")
                                      .arg(printer.printerName()));
        }
    }
    // The painter is ended first and the state read afterwards, because an error may show up only
    // when the document is handed over. Either sign counts as a failure.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        return printerFailure(
            QStringLiteral("The printer \"%1\" did not accept the document.").arg(printer.printerName()));
    }
    return succeeded();
}

namespace {
// A printer of the print system, named or the default one, as the sending path's destination.
class NamedPrinterOutput : public CheckOutput
{
public:
    NamedPrinterOutput(CheckPrintJob::Destination destination, CheckPrintJob::Document document)
        : m_destination(std::move(destination)), m_document(std::move(document))
    {
    }
    QString registerName() const override { return CheckPrintJob::destinationName(m_destination); }
    // The text carries its own preposition so that it can close a sentence, as in "Printed 2
    // checks on the default printer."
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
    Status send(const QList<CheckPage>& pages, const CheckDocument::Progress& progress) override
    {
        // The printer is looked up again here, so one that was removed after printableArea was
        // asked gives a failure instead of a print.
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
    Result<PrintableArea> printableArea() const override { return CheckPrintJob::printableArea(m_printer); }
    std::optional<QString> refusal() const override
    {
        if (!printsToFile())
            return std::nullopt;
        // Asked of the file's present name at each call, so the answer follows a file name that
        // was changed on the printer in between.
        return CheckDocument::pdfRefusal(m_printer.outputFileName());
    }
    Status send(const QList<CheckPage>& pages, const CheckDocument::Progress& progress) override
    {
        m_printer.setDocName(CheckPrintJob::documentName());
        return CheckPrintJob::paintPages(m_printer, pages, progress);
    }

private:
    bool printsToFile() const
    {
        // Both conditions must hold. With the PDF format but no file name, the texts above use the
        // printer's name.
        return m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty();
    }
    // Held by reference: the owner must keep the printer alive as long as this output, and the
    // answers follow its current settings.
    QPrinter& m_printer;
};
} // namespace

std::unique_ptr<CheckOutput> CheckPrintJob::output(const Destination& destination, const Document& document)
{
    if (destination.kind == Destination::Kind::PdfFile)
        return std::make_unique<PdfCheckOutput>(destination.name, destination.pdfOffset, document);
    // Covers the default printer as well as a named one. Nothing is looked up yet, so a missing
    // printer shows when the area is asked for or the pages are sent.
    return std::make_unique<NamedPrinterOutput>(destination, document);
}

std::unique_ptr<CheckOutput> CheckPrintJob::output(QPrinter& printer)
{
    return std::make_unique<SetUpPrinterOutput>(printer);
}

void CheckPrintJob::offerPrinters(QComboBox& choice)
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    choice.addItems(printers);
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    // The default is chosen when it is in the list. Otherwise the choice keeps its current entry,
    // and an editable box is not given a name that cannot be printed on.
    if (printers.contains(defaultPrinter))
        choice.setCurrentText(defaultPrinter);
}

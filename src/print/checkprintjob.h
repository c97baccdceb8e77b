#pragma once

#include "common/result.h"
#include "formats/checkformat.h"
#include "print/checkpage.h"
#include "print/checktexts.h"
#include "print/printeroffset.h"

#include <functional>
#include <QList>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// The check print job: reads the first check format of coordinates.dat, composes the pages and puts
// them on a printer or into a PDF file. A run either delivers every page or nothing: a failure while
// composing stops before anything reaches the printer, and a failure while printing aborts the
// document, so no half-printed check comes out.
class CheckPrintJob
{
public:
    // Where the pages go.
    struct Destination
    {
        enum class Kind
        {
            DefaultPrinter,
            NamedPrinter,
            PdfFile
        };
        Kind kind = Kind::DefaultPrinter;
        QString name; // the printer's name or the PDF file's path
        // A PDF file's pages are moved by this much; a printer's pages by that printer's own offsets.
        PrinterOffset pdfOffset;

        static Destination defaultPrinter() { return {}; }
        static Destination printer(const QString& name) { return {Kind::NamedPrinter, name, {}}; }
        static Destination pdfFile(const QString& path, const PrinterOffset& offset = {})
        {
            return {Kind::PdfFile, path, offset};
        }
    };

    // Record 1 of the check format file at path. A missing file, or one without a complete first
    // record, is a failure whose message says what to do.
    static Result<CheckFormat> readFirstFormat(const QString& path);
    // The same for coordinates.dat in the data folder.
    static Result<CheckFormat> readFirstFormat();

    // One check as the main window prints it: record 1 of coordinates.dat and the boxes' texts, on one
    // page of the default printer. The failure message is ready to be shown.
    static Status printCheck(const CheckTexts& texts,
                             const Destination& destination = Destination::defaultPrinter());

    // What a document holds: its name in the print queue and the words its messages use.
    struct Document
    {
        QString name = QStringLiteral("Checkwright check");
        QString what = QStringLiteral("check"); // "The check cannot be printed: ..."

        static Document checks() { return {}; }
        static Document orderForm()
        {
            return {QStringLiteral("Checkwright order form"), QStringLiteral("order form")};
        }
    };

    // Told after each page is painted (pages done, pages in all); answering false cancels the document,
    // and then nothing of it reaches the printer or the file.
    using Progress = std::function<bool(int done, int total)>;

    // Complete pages, one check each, as one document.
    static Status printPages(const QList<CheckPage>& pages, const Destination& destination,
                             const Document& document = Document::checks(), const Progress& progress = {});
    // Paints the pages on a printer that is set up already (a preview's printer as well). Every page is
    // moved by the printer's offsets from printeralignment.txt: every way of printing passes here, so
    // each printer's pages land where its alignment says. An offsets file that cannot be read stops the
    // run before anything is printed.
    static Status paintPages(QPrinter& printer, const QList<CheckPage>& pages, const Progress& progress = {});
    // The offsets of a printer as paintPages applies them; zero when the printer writes a PDF file.
    static Result<PrinterOffset> offsetFor(const QPrinter& printer);
    // Writes the pages as a PDF document of US Letter pages whose printable area is the whole page,
    // moved by the offset given (none unless asked for).
    static Status writePdf(const QString& path, const QList<CheckPage>& pages,
                           const Document& document = Document::checks(), const PrinterOffset& offset = {},
                           const Progress& progress = {});
    // Paints the pages on any paged device (PDF writer, printer) as one document, each page moved by
    // the offset.
    static Status paintOn(QPagedPaintDevice& device, const QList<CheckPage>& pages,
                          const PrinterOffset& offset = {}, const Progress& progress = {});

    // Where a destination can print and the offsets its pages are moved by: a PDF file's whole US Letter
    // page; for a printer, the paper less the margins the printer cannot print on. In inches in the
    // page's frame, whose origin is the top-left corner of the area the page is laid out in (a
    // printer's default margins may be wider than the ones it needs, so the area may begin before 0).
    struct PrintableArea
    {
        QString name; // the printer's name, or the PDF file's path
        QRectF inches;
        PrinterOffset offset;
    };
    // A failure when the printer does not exist or its offsets cannot be read.
    static Result<PrintableArea> printableArea(const Destination& destination);
    static Result<PrintableArea> printableArea(const QPrinter& printer);
    // The name under which a destination's pages are recorded: the printer's name (the default
    // printer's own name) or the PDF file's full path.
    static QString destinationName(const Destination& destination);
    static QString cancelledMessage()
    {
        return QStringLiteral("The printing was cancelled; nothing was sent.");
    }

    static QString documentName() { return Document::checks().name; }
    static QString noPrinterMessage(const Document& document = Document::checks());
};

#pragma once

#include "common/result.h"
#include "formats/checkformat.h"
#include "print/checkdocument.h"
#include "print/checkoutput.h"
#include "print/checkpage.h"
#include "print/printeralignmentfile.h"
#include "print/printeroffset.h"

#include <functional>
#include <memory>
#include <QList>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QComboBox;
class QPrinter;

// The check print job: puts complete pages on a printer or into a PDF file. A run either delivers every page
// or nothing: a failure while composing stops before anything reaches the printer, and a failure while
// printing aborts the document, so no half-printed check comes out.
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

    using Document = CheckDocument::Kind;
    using Progress = CheckDocument::Progress;
    using PrintableArea = ::PrintableArea;

    // Where checks sent through the one sending path go: a printer or a PDF file; the document named as
    // `document` in the print queue and the PDF's title.
    static std::unique_ptr<CheckOutput> output(const Destination& destination,
                                               const Document& document = Document::checks());
    // A printer set up already, such as the one a print dialog chose (which may print to a file).
    static std::unique_ptr<CheckOutput> output(QPrinter& printer);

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
    // The printer's offsets and the height of its stock's checks, from printeralignment.txt; none (and
    // 3.50 in checks) when the printer writes a PDF file.
    static Result<PrinterAlignment> alignmentFor(const QPrinter& printer);
    // A failure when the printer does not exist or its offsets cannot be read.
    static Result<PrintableArea> printableArea(const Destination& destination);
    static Result<PrintableArea> printableArea(const QPrinter& printer);
    // The name under which a destination's pages are recorded: the printer's name (the default
    // printer's own name) or the PDF file's full path.
    static QString destinationName(const Destination& destination);
    static QString documentName() { return Document::checks().name; }
    // Fills a printer choice with the installed printers, the default printer chosen.
    static void offerPrinters(QComboBox& choice);
    static QString noPrinterMessage(const Document& document = Document::checks());
};

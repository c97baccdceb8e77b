#pragma once

#include "alignment/printablearea.h"
#include "alignment/printeroffset.h"
#include "common/result.h"
#include "page/checkpage.h"
#include "print/checkdocument.h"
#include "print/checkoutput.h"

#include <functional>
#include <memory>
#include <QList>
#include <QString>

class QPrinter;

// The check print job: puts complete pages on a printer or into a PDF file. A run either delivers every page
// or nothing: a failure while composing stops before anything reaches the printer, and a failure while
// printing aborts the document, so no half-printed check comes out.
namespace CheckPrintJob {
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

// Where checks sent through the one sending path go: a printer or a PDF file; the document named as
// `document` in the print queue and the PDF's title.
std::unique_ptr<CheckOutput> output(const Destination& destination,
                                    const Document& document = Document::checks());
// A printer set up already, such as the one a print dialog chose (which may print to a file).
std::unique_ptr<CheckOutput> output(QPrinter& printer);

// Complete pages, one check each, as one document.
Status printPages(const QList<CheckPage>& pages, const Destination& destination,
                  const Document& document = Document::checks(), const Progress& progress = {});
// The same, each page made only when it is painted.
Status printPages(const PageSource& pages, const Destination& destination,
                  const Document& document = Document::checks(), const Progress& progress = {});
// A failure when the printer does not exist or its offsets cannot be read.
Result<PrintableArea> printableArea(const Destination& destination);
// The name under which a destination's pages are recorded: the printer's name (the default
// printer's own name) or the PDF file's full path.
QString destinationName(const Destination& destination);
inline QString documentName()
{
    return Document::checks().name;
}
} // namespace CheckPrintJob

#pragma once

#include "alignment/printablearea.h"
#include "alignment/printeralignmentfile.h"
#include "alignment/printeroffset.h"
#include "common/printsystem.h"
#include "common/result.h"
#include "page/checkpage.h"
#include "page/checkpainter.h"

#include <optional>
#include <QList>
#include <QPointF>
#include <QPrinterInfo>
#include <QSizeF>
#include <QString>

class QComboBox;
class QPrinter;

// The printers of the print system, each with its alignment from printeralignment.txt: which printers
// there are, where each can print, and its pages painted where its alignment says.
namespace Printers {
// The printer of that name, or the default printer when the name is empty; a failure that names the
// installed printers, or says that none is the default one (`what`: "check", "order form").
Result<QPrinterInfo> find(const QString& name, const QString& what = QStringLiteral("check"));
QString noPrinterMessage(const QString& what = QStringLiteral("check"));

// Fills a printer choice with the installed printers, the default printer chosen.
void offerPrinters(QComboBox& choice);

// The printer's offsets and the height of its stock's checks, from printeralignment.txt; none (and
// 3.50 in checks) when the printer writes a PDF file.
Result<PrinterAlignment> alignmentFor(const QPrinter& printer);
// The offsets of a printer as paintPages applies them; zero when the printer writes a PDF file.
Result<PrinterOffset> offsetFor(const QPrinter& printer);
// A failure when the printer's offsets cannot be read.
Result<PrintableArea> printableArea(const QPrinter& printer);
// The same for the printer of that name (the default printer when the name is empty); a failure too
// when there is no such printer.
Result<PrintableArea> printableArea(const QString& name);

// Paints the pages on a printer that is set up already (a preview's printer as well). Every page is
// moved by the printer's offsets from printeralignment.txt: every way of printing passes here, so
// each printer's pages land where its alignment says. An offsets file that cannot be read stops the
// run before anything is printed.
Status paintPages(QPrinter& printer, const QList<CheckPage>& pages,
                  const CheckPainter::Progress& progress = {});
// The same, each page made only when it is painted.
Status paintPages(QPrinter& printer, const PageSource& pages, const CheckPainter::Progress& progress = {});

// Whether the printer is one of the print system's, reached through its own interface (not a PDF
// file, and the build has that interface): its pages then go out through PrinterPages.
bool printsThroughPrintSystem(const QPrinter& printer);
// What a print dialog chose for the job: copies, collation, sides, colour and the options of its
// printer properties, as the print system's job options.
PrintSystem::Options jobOptions(const QPrinter& printer);
// The paper size chosen for the printer, in points.
QSizeF paperPoints(const QPrinter& printer);
// Sets the printer's paper to the paper its queue holds, before a print dialog offers it: a QPrinter
// starts with a paper of its own choosing (A4), not the queue's default.
void usePrintersPaper(QPrinter& printer);
// Where the frame of the printer's pages begins on its paper, in inches from the paper's corner: the
// corner of the printable area the print system reports, or Qt's page layout's paint rectangle.
QPointF pageOrigin(const QPrinter& printer);
// Sends the pages to a printer set up already (the order form's and the test page's dialogs) as one
// document: through the print system's interface where printsThroughPrintSystem(), as one job whose
// number is returned, else painted with paintPages (number 0).
Result<int> send(QPrinter& printer, const QList<CheckPage>& pages,
                 const CheckPainter::Progress& progress = {});
} // namespace Printers

#pragma once

#include "alignment/printablearea.h"
#include "alignment/printeralignmentfile.h"
#include "common/printsystem.h"
#include "common/result.h"
#include "page/checkpage.h"
#include "page/checkpainter.h"

#include <optional>
#include <QList>
#include <QSizeF>
#include <QString>

class QIODevice;

// Pages for a printer of the print system, laid out as it prints them: on the paper it holds (its
// default media, or the size chosen in a print dialog), with the origin at the corner of the area it
// can print on, every page moved by the printer's offsets from printeralignment.txt, and sent as one
// job of its own.
namespace PrinterPages {
// What a printer's pages are laid out on, and where it is; the printer of that name or the default one.
// "The check cannot be printed: no printer is installed, or none is chosen as the default printer. ..."
QString noPrinterMessage(const QString& what = QStringLiteral("check"));

struct Sheet
{
    QString printer; // the printer's own name (the default printer's as well)
    PrintSystem::Paper paper;
    PrinterAlignment alignment;
};
Result<Sheet> sheet(const QString& printer, const std::optional<QSizeF>& pointsAsked = std::nullopt);

// Where the printer can print, in inches from its printable area's corner, with its offsets.
Result<PrintableArea> printableArea(const QString& printer,
                                    const std::optional<QSizeF>& pointsAsked = std::nullopt);

// The pages as a PDF laid out on the sheet, written to the device; a cancel (progress false) or a
// failure ends it unfinished, with that failure.
Status pdf(QIODevice& device, const Sheet& sheet, const QString& title, const PageSource& pages,
           const CheckPainter::Progress& progress = {});

// Paints the pages for the printer and sends them as one job; its number. Nothing is sent when the
// printer takes no jobs now, the pages cannot be painted or the progress cancels them.
Result<int> send(const QString& printer, const QString& title, const QList<CheckPage>& pages,
                 const PrintSystem::Options& options = {},
                 const std::optional<QSizeF>& pointsAsked = std::nullopt,
                 const CheckPainter::Progress& progress = {});
Result<int> send(const QString& printer, const QString& title, const PageSource& pages,
                 const PrintSystem::Options& options = {},
                 const std::optional<QSizeF>& pointsAsked = std::nullopt,
                 const CheckPainter::Progress& progress = {});
// The same on a sheet read already.
Result<int> send(const Sheet& sheet, const QString& title, const QList<CheckPage>& pages,
                 const PrintSystem::Options& options = {}, const CheckPainter::Progress& progress = {});
// The same, each page made only when it is painted: the document is painted whole into a temporary
// file first, so that a cancel or a failure on the way leaves the print system without a job, and a
// long document holds one page at a time.
Result<int> send(const Sheet& sheet, const QString& title, const PageSource& pages,
                 const PrintSystem::Options& options = {}, const CheckPainter::Progress& progress = {});
// Where a sheet's printer can print, in inches from its printable area's corner, with its offsets.
PrintableArea printableArea(const Sheet& sheet);
} // namespace PrinterPages

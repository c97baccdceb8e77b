/*
 * Turns check pages into a PDF laid out for one printer and submits it as a print job. A Sheet,
 * resolved once from the printer's name, carries the paper and alignment that both the painting
 * and the reported printable area rely on, so the two agree. Sending runs in a fixed order: the
 * printer is asked whether it refuses jobs, the sheet is read, the whole document is painted to a
 * temporary file, and only then is it submitted. The overloads that take a list of pages wrap it
 * in a PageSource and forward.
 */
#include "alignment/printerpages.h"

#include "alignment/printeralignmentfile.h"

#include <algorithm>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryFile>

QString PrinterPages::noPrinterMessage(const QString& what)
{
    return QStringLiteral("The %1 cannot be printed: no printer is installed, or none is chosen as the "
                          "default printer. Install a printer, make it the default printer, then print "
                          "again.")
        .arg(what);
}

Result<PrinterPages::Sheet> PrinterPages::sheet(const QString& printer,
                                                const std::optional<QSizeF>& pointsAsked)
{
    using R = Result<Sheet>;
    Sheet sheet;
    // An empty name is replaced by the default printer's own name before anything else is looked
    // up, so the paper, the alignment and later messages all refer to a real queue.
    sheet.printer = printer.isEmpty() ? PrintSystem::defaultPrinter() : printer;
    if (sheet.printer.isEmpty())
        return R::failure(noPrinterMessage());
    const Result<PrintSystem::Paper> paper = PrintSystem::paper(sheet.printer, pointsAsked);
    if (!paper)
        return R::failure(paper.error());
    sheet.paper = paper.value();
    const Result<PrinterAlignment> alignment =
        PrinterAlignmentFile::inDataFolder().alignmentFor(sheet.printer);
    // An alignment that cannot be read fails the whole sheet instead of falling back to zero
    // offsets, which would print the checks out of place.
    if (!alignment)
        return R::failure(alignment.error());
    sheet.alignment = alignment.value();
    return R::success(std::move(sheet));
}

Result<PrintableArea> PrinterPages::printableArea(const QString& printer,
                                                  const std::optional<QSizeF>& pointsAsked)
{
    using R = Result<PrintableArea>;
    const Result<Sheet> found = sheet(printer, pointsAsked);
    if (!found)
        return R::failure(found.error());
    return R::success(printableArea(found.value()));
}

PrintableArea PrinterPages::printableArea(const Sheet& sheet)
{
    const PrintSystem::Paper& paper = sheet.paper;
    // Paper and margins are in points, 72 to the inch. Letter paper of 612 x 792 with margins of
    // 18 all round gives a rectangle of 8.0 x 10.5 in. It starts at 0,0 because positions are
    // counted from the printable corner, not the paper's.
    const QRectF inches(0, 0, (paper.points.width() - paper.margins.left() - paper.margins.right()) / 72.0,
                        (paper.points.height() - paper.margins.top() - paper.margins.bottom()) / 72.0);
    // The offset is handed on beside the rectangle and is not applied to it; the last value is the
    // full paper size in inches, 8.5 x 11 for Letter.
    return {sheet.printer, inches, sheet.alignment.offset, sheet.alignment.checkHeightHundredths,
            paper.points / 72.0};
}

Status PrinterPages::pdf(QIODevice& device, const Sheet& sheet, const QString& title, const PageSource& pages,
                         const CheckPainter::Progress& progress)
{
    QPdfWriter writer(&device);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Checkwright"));
    writer.setResolution(1200);
    // The page is the whole sheet, as the printer takes it unscaled; what it cannot print on is
    // left out by moving the origin to its printable area's corner.
    const QSizeF points = sheet.paper.points;
    writer.setPageLayout(
        QPageLayout(QPageSize(points, QPageSize::Point, sheet.paper.media, QPageSize::FuzzyMatch),
                    points.width() > points.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    // The layout has no margins, so this origin is measured from the sheet's corner. A left margin
    // of 18 points is 0.25 in; with a horizontal offset of 0.12 in the pages start 0.37 in from
    // the left edge.
    const QPointF origin(sheet.paper.margins.left() / 72.0, sheet.paper.margins.top() / 72.0);
    return CheckPainter::paintPages(writer, pages, origin + sheet.alignment.offset.inches(), progress);
}

Result<int> PrinterPages::send(const QString& printer, const QString& title, const QList<CheckPage>& pages,
                               const PrintSystem::Options& options, const std::optional<QSizeF>& pointsAsked,
                               const CheckPainter::Progress& progress)
{
    return send(printer, title, PageSource::of(pages), options, pointsAsked, progress);
}

Result<int> PrinterPages::send(const QString& printer, const QString& title, const PageSource& pages,
                               const PrintSystem::Options& options, const std::optional<QSizeF>& pointsAsked,
                               const CheckPainter::Progress& progress)
{
    using R = Result<int>;
    // Asked before the sheet is read or a page painted, so a refusing printer costs no work. The
    // overloads that take a Sheet do not ask this themselves.
    if (const std::optional<QString> refused = PrintSystem::refusal(printer))
        return R::failure(*refused);
    const Result<Sheet> found = sheet(printer, pointsAsked);
    if (!found)
        return R::failure(found.error());
    return send(found.value(), title, pages, options, progress);
}

Result<int> PrinterPages::send(const Sheet& sheet, const QString& title, const QList<CheckPage>& pages,
                               const PrintSystem::Options& options, const CheckPainter::Progress& progress)
{
    return send(sheet, title, PageSource::of(pages), options, progress);
}

Result<int> PrinterPages::send(const Sheet& sheet, const QString& title, const PageSource& pages,
                               const PrintSystem::Options& options, const CheckPainter::Progress& progress)
{
    using R = Result<int>;
    QTemporaryFile document(QDir::tempPath() + QStringLiteral("/checkwright-XXXXXX.pdf"));
    if (!document.open())
        return R::failure(QStringLiteral("The document for the printer \"%1\" cannot be prepared: %2")
                              .arg(sheet.printer, document.errorString()));
    // Returning here on a cancel or a painting failure comes before submitPdf, so no job exists
    // yet; the temporary file is removed when `document` is destroyed.
    if (const Status painted = pdf(document, sheet, title, pages, progress); !painted)
        return R::failure(painted.error());
    // Writes are buffered, so a full disk may show up only at the flush. Without this check a
    // truncated PDF could be submitted.
    if (!document.flush() || document.error() != QFileDevice::NoError)
        return R::failure(QStringLiteral("The document for the printer \"%1\" cannot be prepared: %2")
                              .arg(sheet.printer, document.errorString()));
    PrintSystem::Options jobOptions = options;
    // The paper the pages were laid out on, unless the print dialog's options name it already.
    if (std::none_of(options.cbegin(), options.cend(), [](const auto& o) {
            // Either name counts as a choice of paper, and the match is exact, including case.
            // Options holding only copies and sides, for example, still get the sheet's media
            // appended.
            return o.first == QLatin1String("media") || o.first == QLatin1String("PageSize");
        }))
        jobOptions.append({QStringLiteral("media"), sheet.paper.media});
    // The temporary file is deleted when this function returns, so the submission must have
    // finished reading it by then.
    return PrintSystem::submitPdf(sheet.printer, title, document, jobOptions);
}

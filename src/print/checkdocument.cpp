/*
 * Paints composed check pages onto a paged device and loads the check format they are built from.
 * writePdf prepares an output file and a PDF writer, then hands them to paintOn, which runs one
 * painter over all pages and calls paintMoved for each. readFirstFormat stands apart from
 * painting. Failures are returned as messages rather than shown, and the caller decides what to do
 * with them.
 */
#include "print/checkdocument.h"

#include "common/datafolder.h"
#include "common/outputfile.h"
#include "formats/checkformatfile.h"
#include "print/checkpainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
// Added only when the format file is absent or holds no complete format. Other read errors carry
// the file's own message alone.
QString setupHint()
{
    return QStringLiteral(
        "Open Setup Printing Coordinates, enter the positions of the check and press Update "
        "(or copy a coordinates.dat into that folder), then print again.");
}
} // namespace

// Inches become device units through the device's resolution: 0.10 in at 1200 dpi moves the
// drawing by 120 units. Saving and restoring the painter keeps one page's shift from adding to the
// next.
void CheckDocument::paintMoved(QPainter& painter, const CheckPage& page, const PrinterOffset& offset)
{
    painter.save();
    const QPaintDevice* device = painter.device();
    painter.translate(offset.xInches() * device->logicalDpiX(), offset.yInches() * device->logicalDpiY());
    CheckPainter::paint(painter, page);
    painter.restore();
}

Result<CheckFormat> CheckDocument::readFirstFormat(const QString& path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // A folder of that name also counts as missing.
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
    // Tested before reading, so that record 1 is requested only when the file has one.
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

Result<CheckFormat> CheckDocument::readFirstFormat()
{
    return readFirstFormat(DataFolder::filePath(QStringLiteral("coordinates.dat")));
}

// Progress is told after each painted page, counting from 1, and false cancels even after the last
// page. Each early return past a successful begin ends the painter first.
Status CheckDocument::paintOn(QPagedPaintDevice& device, const QList<CheckPage>& pages,
                              const PrinterOffset& offset, const Progress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return printerFailure(QStringLiteral("The document could not be started."));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The device already has its first page once painting begins, so three pages need two
        // calls to newPage.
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
    // Finishing the document can fail too, so success is reported only after this.
    if (!painter.end())
        return printerFailure(QStringLiteral("The document could not be finished."));
    return succeeded();
}

// Shared by pdfRefusal and writePdf, so a path refused early and one that fails on opening read
// alike.
QString CheckDocument::pdfNotWritten(const QString& path, const QString& reason)
{
    return QStringLiteral("The PDF file %1 cannot be written: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

std::optional<QString> CheckDocument::pdfRefusal(const QString& path)
{
    if (const std::optional<QString> reason = OutputFile::refusal(path))
        return pdfNotWritten(path, *reason);
    return std::nullopt;
}

Status CheckDocument::writePdf(const QString& path, const QList<CheckPage>& pages, const Kind& kind,
                               const PrinterOffset& offset, const Progress& progress)
{
    // A file is written whole or not at all: a failure leaves an existing file as it was. A device or a
    // pipe is written in place; the data folder's own files are never written over.
    OutputFile file(path);
    if (const Status opened = file.open(); !opened) {
        return failed(pdfNotWritten(path, opened.error()));
    }
    {
        // The inner block destroys the writer before commit, so that it no longer uses the file's
        // device by then.
        QPdfWriter writer(&file.device());
        writer.setTitle(kind.name);
        writer.setCreator(QStringLiteral("Checkwright"));
        writer.setResolution(1200);
        // With zero margins the page's origin is the paper's corner, and at 1200 dpi a letter page
        // measures 10200 by 13200 units.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
        const Status painted = paintOn(writer, pages, offset, progress);
        // A painting failure or a cancel drops the output and keeps its own text, without the
        // wording pdfNotWritten adds for opening and committing.
        if (!painted) {
            file.cancel();
            return painted;
        }
    }
    if (const Status committed = file.commit(); !committed) {
        return failed(pdfNotWritten(path, committed.error()));
    }
    return succeeded();
}

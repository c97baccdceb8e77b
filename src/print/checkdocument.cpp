#include "print/checkdocument.h"

#include "common/outputfile.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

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
    return writePdf(path, PageSource::of(pages), kind, offset, progress);
}

Status CheckDocument::writePdf(const QString& path, const PageSource& pages, const Kind& kind,
                               const PrinterOffset& offset, const Progress& progress)
{
    // A file is written whole or not at all: a failure leaves an existing file as it was. A device or a
    // pipe is written in place; the data folder's own files are never written over.
    OutputFile file(path);
    if (const Status opened = file.open(); !opened) {
        return failed(pdfNotWritten(path, opened.error()));
    }
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(kind.name);
        writer.setCreator(QStringLiteral("Checkwright"));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
        const Status painted = CheckPainter::paintPages(writer, pages, offset.inches(), progress);
        if (!painted) {
            // The writer refuses the next page once a write of the pages before failed: the file's
            // reason is the one to tell.
            const std::optional<QString> writeFailure = file.writeFailure();
            file.cancel();
            if (writeFailure)
                return failed(pdfNotWritten(path, *writeFailure));
            return painted;
        }
    }
    if (const Status committed = file.commit(); !committed) {
        return failed(pdfNotWritten(path, committed.error()));
    }
    return succeeded();
}

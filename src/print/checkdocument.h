#pragma once

#include "common/result.h"
#include "formats/checkformat.h"
#include "print/checkpage.h"
#include "print/printeroffset.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// The steps of putting checks on paper that need no printer: reading the check format that places
// them, and painting complete pages onto a paged device or into a PDF file.
class CheckDocument
{
public:
    // What a document holds: its name in the print queue and the words its messages use.
    struct Kind
    {
        QString name = QStringLiteral("Checkwright check");
        QString what = QStringLiteral("check"); // "The check cannot be printed: ..."

        static Kind checks() { return {}; }
        static Kind orderForm()
        {
            return {QStringLiteral("Checkwright order form"), QStringLiteral("order form")};
        }
    };

    // Told after each page is painted (pages done, pages in all); answering false cancels the document,
    // and then nothing of it reaches the printer or the file.
    using Progress = std::function<bool(int done, int total)>;

    // Record 1 of the check format file at path. A missing file, or one without a complete first
    // record, is a failure whose message says what to do.
    static Result<CheckFormat> readFirstFormat(const QString& path);
    // The same for coordinates.dat in the data folder.
    static Result<CheckFormat> readFirstFormat();

    // Paints one page moved by an offset: inches become device units by the device's resolution.
    static void paintMoved(QPainter& painter, const CheckPage& page, const PrinterOffset& offset);
    // Paints the pages on any paged device (PDF writer, printer) as one document, each page moved by
    // the offset.
    static Status paintOn(QPagedPaintDevice& device, const QList<CheckPage>& pages,
                          const PrinterOffset& offset = {}, const Progress& progress = {});
    // Writes the pages as a PDF document of US Letter pages whose printable area is the whole page,
    // moved by the offset given (none unless asked for). The file is written whole or not at all.
    static Status writePdf(const QString& path, const QList<CheckPage>& pages,
                           const Kind& kind = Kind::checks(), const PrinterOffset& offset = {},
                           const Progress& progress = {});

    // "The PDF file FILE cannot be written: REASON"
    static QString pdfNotWritten(const QString& path, const QString& reason);
    // Why no PDF may be written at path (one of the program's own files, a folder); nothing when it may.
    static std::optional<QString> pdfRefusal(const QString& path);

    static QString cancelledMessage()
    {
        return QStringLiteral("The printing was cancelled; nothing was sent.");
    }
    static Status printerFailure(const QString& description)
    {
        return failed(PrintFailure{PrintFailure::PrinterFailed, description}.message());
    }
};

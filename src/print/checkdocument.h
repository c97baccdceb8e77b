#pragma once

#include "alignment/printeroffset.h"
#include "common/result.h"
#include "page/checkpage.h"
#include "page/checkpainter.h"

#include <optional>
#include <QList>
#include <QString>

// Documents as the sending path sends them: what a document is called, and writing its complete pages
// into a PDF file.
namespace CheckDocument {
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

using Progress = CheckPainter::Progress;

// Writes the pages as a PDF document of US Letter pages whose printable area is the whole page,
// moved by the offset given (none unless asked for). The file is written whole or not at all.
Status writePdf(const QString& path, const QList<CheckPage>& pages, const Kind& kind = Kind::checks(),
                const PrinterOffset& offset = {}, const Progress& progress = {});
// The same, each page made only when it is painted.
Status writePdf(const QString& path, const PageSource& pages, const Kind& kind = Kind::checks(),
                const PrinterOffset& offset = {}, const Progress& progress = {});

// "The PDF file FILE cannot be written: REASON"
QString pdfNotWritten(const QString& path, const QString& reason);
// Why no PDF may be written at path (one of the program's own files, a folder); nothing when it may.
std::optional<QString> pdfRefusal(const QString& path);
} // namespace CheckDocument

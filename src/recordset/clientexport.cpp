/*
 * Streams the store's records through a CSV writer one at a time, so the table is never gathered
 * here. The first failed write ends the reading.
 */
#include "recordset/clientexport.h"

#include "common/csvwriter.h"
#include "records/clientrecord.h"
#include "store/clientstore.h"

#include <QDir>

Status ClientExport::writeCsv(ClientStore& store, QIODevice& out, Cells cells,
                              const std::function<void(qint64 written)>& progress)
{
    qint64 written = 0;
    CsvWriter csv(out, cells);
    if (!csv.writeRow(ClientRecord::columnNames()))
        return failed(QStringLiteral("Cannot write the export: %1").arg(out.errorString()));
    QString writeError;
    const Status read = store.forEachRecord([&](const ClientRecord& record) {
        if (csv.writeRow(record.fields)) {
            // The counter advances only when a callback is given, which is then called at 1000,
            // 2000 and so on.
            if (progress && ++written % 1000 == 0)
                progress(written);
            return true;
        }
        writeError = out.errorString();
        return false;
    });
    // Checked before the read status, because a failed write is what stopped the reading and its
    // message names the real cause.
    if (!writeError.isEmpty())
        return failed(QStringLiteral("Cannot write the export: %1").arg(writeError));
    if (!read)
        return failed(QStringLiteral("Cannot read the client records of %1: %2")
                          .arg(QDir::toNativeSeparators(store.path()), read.error()));
    return succeeded();
}

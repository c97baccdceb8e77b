#pragma once

#include "common/csvwriter.h"
#include "common/result.h"

#include <functional>
#include <QString>
#include <QStringList>

class ClientStore;
class QIODevice;
class QTextStream;

// The client records as CSV (RFC 4180, UTF-8): a header row of the 23 column names, then one row per
// record in table order, lines ended by CR LF.
namespace ClientExport {
using Cells = CsvWriter::Cells;

// `progress` is told the records written so far, now and then.
Status writeCsv(ClientStore& store, QIODevice& out, Cells cells = Cells::Guarded,
                const std::function<void(qint64 written)>& progress = {});
} // namespace ClientExport

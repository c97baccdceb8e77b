#pragma once

#include "common/result.h"

#include <functional>
#include <QString>
#include <QStringList>

class ClientStore;
class QIODevice;
class QTextStream;

// The client records as CSV (RFC 4180, UTF-8): a header row of the 23 column names, then one row per
// record in table order, lines ended by CR LF.
class ClientExport
{
public:
    enum class Cells
    {
        // A value a spreadsheet would run as a formula (one that begins with =, +, -, @, a tab or a
        // carriage return) gets a leading apostrophe, so that it opens as the text it is.
        Guarded,
        // Every value exactly as stored.
        Raw
    };

    // `progress` is told the records written so far, now and then.
    static Status writeCsv(ClientStore& store, QIODevice& out, Cells cells = Cells::Guarded,
                           const std::function<void(qint64 written)>& progress = {});
    // One field: quoted when it holds a comma, a quote, a line break or a blank at either end.
    static QString csvField(const QString& text);
    // The value with a leading apostrophe when a spreadsheet would take it for a formula.
    static QString guardedCell(const QString& text);

    // "export [--csv FILE] [--raw]" with the data folder in use: the records of check.mdb go to FILE,
    // or to standard output when FILE is "-" or not given. The database is never changed, and FILE is
    // never one of the data folder's own files. Returns the exit code (0 done, 1 failed, 2 usage
    // error); messages go to errors.
    static int run(const QStringList& arguments, QTextStream& errors);
};

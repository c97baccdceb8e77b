#pragma once

#include "result.h"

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
    static Status writeCsv(ClientStore& store, QIODevice& out);
    // One field: quoted when it holds a comma, a quote, a line break or a blank at either end.
    static QString csvField(const QString& text);

    // "export [--csv FILE]" with the data folder in use: the records of check.mdb go to FILE, or to
    // standard output when FILE is "-" or not given. The database is opened read-only and never
    // changed. Returns the exit code (0 done, 1 failed, 2 usage error); messages go to errors.
    static int run(const QStringList& arguments, QTextStream& errors);
};

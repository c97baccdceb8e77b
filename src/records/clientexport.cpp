/*
 * Writes the client records as CSV to a file or to standard output. run() reads the arguments,
 * settles the target, opens the store read-only and hands an open device to writeCsv(), which
 * writes the header and then a row for each record the store passes to its callback. Each row goes
 * through writeRow(), where a cell is guarded if asked for and then quoted. Success is returned
 * only after the output has been flushed or committed, since a write can still fail at that point.
 */
#include "records/clientexport.h"

#include "common/datafolder.h"
#include "common/outputfile.h"
#include "common/terminalprogress.h"
#include "records/clientrecord.h"
#include "records/clientstore.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QTextStream>

// Quotes only where needed, so plain values stay as they are. A value such as Smith, "Al" becomes
// "Smith, ""Al""".
QString ClientExport::csvField(const QString& text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (const QChar c : text)
        quote = quote || special.contains(c);
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        quote = true;
    if (!quote)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added; the other way round the outer pair
    // would be doubled as well.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Looks at the first character only, so a negative number is marked too: -25.00 becomes '-25.00.
// Output that must give back the stored values needs Cells::Raw.
QString ClientExport::guardedCell(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

namespace {
// Guarding comes before quoting, so that the apostrophe lands inside the quotes: =A1,B1 is written
// as "'=A1,B1". The size compared is that of the UTF-8 bytes, and a short write counts as a
// failure.
bool writeRow(QIODevice& out, const QStringList& fields, ClientExport::Cells cells)
{
    QStringList row;
    row.reserve(fields.size());
    for (const QString& field : fields)
        row.append(ClientExport::csvField(
            cells == ClientExport::Cells::Guarded ? ClientExport::guardedCell(field) : field));
    const QByteArray line = (row.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    return out.write(line) == line.size();
}

QString cannotWrite(const QString& target, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), reason);
}
} // namespace

Status ClientExport::writeCsv(ClientStore& store, QIODevice& out, Cells cells,
                              const std::function<void(qint64 written)>& progress)
{
    qint64 written = 0;
    if (!writeRow(out, ClientRecord::columnNames(), cells))
        return failed(QStringLiteral("Cannot write the export: %1").arg(out.errorString()));
    QString writeError;
    // Returning false from the callback ends the reading at the first row that cannot be written;
    // the reason is kept outside because the callback can only answer yes or no.
    const Status read = store.forEachRecord([&](const ClientRecord& record) {
        const QStringList fields(record.fields.cbegin(), record.fields.cend());
        if (writeRow(out, fields, cells)) {
            // The count goes up only when there is someone to tell. 2500 records give two calls,
            // at 1000 and at 2000.
            if (progress && ++written % 1000 == 0)
                progress(written);
            return true;
        }
        writeError = out.errorString();
        return false;
    });
    // Looked at before the status of the read, so that a failed write is reported as such and not
    // as trouble reading the records.
    if (!writeError.isEmpty())
        return failed(QStringLiteral("Cannot write the export: %1").arg(writeError));
    if (!read)
        return failed(QStringLiteral("Cannot read the client records of %1: %2")
                          .arg(QDir::toNativeSeparators(store.path()), read.error()));
    return succeeded();
}

int ClientExport::run(const QStringList& arguments, QTextStream& errors)
{
    QString target = QStringLiteral("-");
    Cells cells = Cells::Guarded;
    bool usageError = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // An --csv without a value after it falls through to the usage error. The word after --csv
        // is taken as the file name whatever it is, and the last --csv given wins.
        if (arguments.at(i) == QLatin1String("--csv") && i + 1 < arguments.size())
            target = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--raw"))
            cells = Cells::Raw;
        else
            usageError = true;
    }
    if (usageError) {
        errors << "Usage: checkwright [--data-dir DIR] export [--csv FILE] [--raw]\n";
        return 2;
    }
    const bool toStandardOutput = target == QLatin1String("-") || target.isEmpty();
    // A target that must not be written is refused before the database is opened.
    if (!toStandardOutput) {
        if (const std::optional<QString> refused = OutputFile::refusal(target)) {
            errors << cannotWrite(target, *refused) << "\n";
            return 1;
        }
    }

    ClientStore::Options options;
    options.access = ClientStore::Access::ReadOnly;
    auto opened = ClientStore::open(StoreLocation::inUse(), options);
    if (!opened) {
        errors << opened.error() << "\n";
        return 1;
    }
    ClientStore& store = *opened.value();
    // A progress line for a large table, on a terminal that does not show the CSV itself.
    TerminalProgress progressLine(QStringLiteral("Exporting clients"));
    std::function<void(qint64)> progress;
    const bool csvOnTerminal = toStandardOutput && TerminalProgress::standardOutputIsTerminal();
    qint64 total = 0;
    // Progress goes to standard error, so it is shown only if that is a terminal and the CSV is
    // not scrolling over a terminal as well. Otherwise the function stays empty and writeCsv()
    // skips it.
    if (TerminalProgress::standardErrorIsTerminal() && !csvOnTerminal) {
        // If the keys cannot be read the total stays 0 and the export goes on; the count serves
        // the progress line alone.
        if (const Result<QList<qint64>> keys = store.keys(); keys)
            total = keys.value().size();
        progress = [&progressLine, total](qint64 written) { progressLine.update(written, total); };
    }

    if (toStandardOutput) {
        // Straight to the descriptor, past the C library's buffer, so that a failure shows here.
        QFile out;
        // The descriptor belongs to the process, so it must stay open when this QFile goes out of
        // scope.
        if (!out.open(fileno(stdout), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            errors << "Cannot write to standard output: " << out.errorString() << "\n";
            return 1;
        }
        const Status written = writeCsv(store, out, cells, progress);
        progressLine.finish();
        if (!written) {
            errors << written.error() << "\n";
            return 1;
        }
        // The last rows are still buffered: a full disk or a closed pipe shows only now.
        if (!out.flush()) {
            errors << "Cannot write to standard output: " << out.errorString() << "\n";
            return 1;
        }
        return 0;
    }

    // A file appears whole or not at all; a device or a pipe is written in place.
    OutputFile out(target);
    if (const Status openedOut = out.open(); !openedOut) {
        errors << cannotWrite(target, openedOut.error()) << "\n";
        return 1;
    }
    const Status written = writeCsv(store, out.device(), cells, progress);
    progressLine.finish();
    if (!written) {
        // The rows written so far must not end up as the target file, so the output is cancelled
        // and never reaches commit().
        out.cancel();
        errors << written.error() << "\n";
        return 1;
    }
    if (const Status committed = out.commit(); !committed) {
        errors << cannotWrite(target, committed.error()) << "\n";
        return 1;
    }
    return 0;
}

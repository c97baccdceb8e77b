#include "clientexport.h"

#include "clientrecord.h"
#include "clientstore.h"
#include "datafolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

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
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {
bool writeRow(QIODevice& out, const QStringList& fields)
{
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString& field : fields)
        cells.append(ClientExport::csvField(field));
    const QByteArray line = (cells.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    return out.write(line) == line.size();
}
} // namespace

Status ClientExport::writeCsv(ClientStore& store, QIODevice& out)
{
    if (!writeRow(out, ClientRecord::columnNames()))
        return failed(QStringLiteral("Cannot write the export: %1").arg(out.errorString()));
    QString writeError;
    const Status read = store.forEachRecord([&](const ClientRecord& record) {
        const QStringList fields(record.fields.cbegin(), record.fields.cend());
        if (writeRow(out, fields))
            return true;
        writeError = out.errorString();
        return false;
    });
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
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("--csv")) {
        target = arguments.at(1);
    } else if (!arguments.isEmpty()) {
        errors << "Usage: checkwright [--data-dir DIR] export [--csv FILE]\n";
        return 2;
    }

    ClientStore::Options options;
    options.access = ClientStore::Access::ReadOnly;
    auto opened = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")), options);
    if (!opened) {
        errors << opened.error() << "\n";
        return 1;
    }
    ClientStore& store = *opened.value();

    if (target == QLatin1String("-") || target.isEmpty()) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)) {
            errors << "Cannot write to standard output: " << out.errorString() << "\n";
            return 1;
        }
        const Status written = writeCsv(store, out);
        out.flush();
        if (!written) {
            errors << written.error() << "\n";
            return 1;
        }
        return 0;
    }

    // The file appears whole or not at all.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        errors
            << QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString())
            << "\n";
        return 1;
    }
    const Status written = writeCsv(store, out);
    if (!written) {
        out.cancelWriting();
        errors << written.error() << "\n";
        return 1;
    }
    if (!out.commit()) {
        errors
            << QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString())
            << "\n";
        return 1;
    }
    return 0;
}

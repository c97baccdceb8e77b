/*
 * Runs the command that exports the print register: it reads the arguments, settles where the
 * output goes, opens the client store for reading and lets PrintRegister write the rows. The
 * arguments and the target are checked before the store is opened, so a mistyped command fails
 * early. Output goes either straight to standard output or to an OutputFile, which is committed
 * after the last row and cancelled when a row fails.
 */
#include "records/registercommand.h"

#include "common/outputfile.h"
#include "records/clientstore.h"
#include "records/printregister.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
QString usage()
{
    return QStringLiteral("Usage: checkwright [--data-dir DIR] ") + RegisterCommand::synopsis();
}

QString cannotWrite(const QString& target, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), reason);
}
} // namespace

QString RegisterCommand::description()
{
    return QStringLiteral(
        "Write the print register of the client database (every check printed or saved as PDF) as "
        "CSV to FILE (standard output when FILE is - or not given), from DATE on when "
        "--since is given.");
}

std::optional<QDateTime> RegisterCommand::parseSince(const QString& text)
{
    // The patterns fix the shape of the text and the Qt parse then checks the calendar:
    // "2026-02-30" matches the day pattern but gives an invalid date, so the result is nothing.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression moment(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(:\\d{2})?$"));
    const QString trimmed = text.trimmed();
    if (day.match(trimmed).hasMatch()) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (date.isValid())
            return date.startOfDay();
    } else if (moment.match(trimmed).hasMatch()) {
        QString iso = trimmed;
        // Position 10 is the separator after the ten characters of the date, which the pattern has
        // already matched. "2026-03-01 09:30" becomes "2026-03-01T09:30", and without an offset it
        // is read as local time.
        iso[10] = QLatin1Char('T');
        const QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

int RegisterCommand::run(const QStringList& arguments, QTextStream& errors)
{
    QString target = QStringLiteral("-");
    QDateTime since;
    bool raw = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // An option that needs a value matches when another argument follows it. "--csv" as the
        // last argument therefore falls through to the unknown argument branch and ends with 2.
        // When an option is repeated, the last value counts.
        if (argument == QLatin1String("--csv") && i + 1 < arguments.size()) {
            target = arguments.at(++i);
        } else if (argument == QLatin1String("--raw")) {
            raw = true;
        } else if (argument == QLatin1String("--since") && i + 1 < arguments.size()) {
            const QString value = arguments.at(++i);
            const std::optional<QDateTime> parsed = parseSince(value);
            if (!parsed) {
                errors << QStringLiteral(
                              "--since needs a date as YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"%1\".")
                              .arg(value)
                       << "\n"
                       << usage() << "\n";
                return 2;
            }
            since = *parsed;
        } else {
            errors << QStringLiteral("Unknown argument \"%1\".").arg(argument) << "\n" << usage() << "\n";
            return 2;
        }
    }
    // An empty file name counts as standard output, like "-".
    const bool toStandardOutput = target == QLatin1String("-") || target.isEmpty();
    if (!toStandardOutput) {
        if (const std::optional<QString> refused = OutputFile::refusal(target)) {
            errors << cannotWrite(target, *refused) << "\n";
            return 1;
        }
    }
    ClientStore::Options options;
    // Reading is enough here: the export path of PrintRegister makes no tables, so a database
    // without a register gives a CSV of the header row alone.
    options.access = ClientStore::Access::ReadOnly;
    auto opened = ClientStore::open(StoreLocation::inUse(), options);
    if (!opened) {
        errors << opened.error() << "\n";
        return 1;
    }
    PrintRegister printRegister(*opened.value());

    if (toStandardOutput) {
        QFile out;
        // The handle belongs to the process, so it must stay open when this QFile goes out of
        // scope.
        if (!out.open(fileno(stdout), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            errors << "Cannot write to standard output: " << out.errorString() << "\n";
            return 1;
        }
        const Status written = printRegister.writeCsv(out, since, raw);
        if (!written) {
            errors << written.error() << "\n";
            return 1;
        }
        // QFile buffers its writes, so an error such as a full disk may show up here and not while
        // the rows are written. Without this check the command could return 0 for a cut-off
        // export.
        if (!out.flush()) {
            errors << "Cannot write to standard output: " << out.errorString() << "\n";
            return 1;
        }
        return 0;
    }
    OutputFile out(target);
    if (const Status openedOut = out.open(); !openedOut) {
        errors << cannotWrite(target, openedOut.error()) << "\n";
        return 1;
    }
    const Status written = printRegister.writeCsv(out.device(), since, raw);
    if (!written) {
        // Rows may already have been written, so the output is given up here and commit() is not
        // reached.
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

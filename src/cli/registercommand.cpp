#include "cli/registercommand.h"

#include "ach/achregister.h"
#include "cli/outputtarget.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "store/printinglock.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const QCommandLineOption csvOption(QStringLiteral("csv"),
                                   QStringLiteral("Write to FILE; - or no --csv writes to standard output."),
                                   QStringLiteral("FILE|-"));
const QCommandLineOption sinceOption(
    QStringLiteral("since"),
    QStringLiteral("Only the checks sent from DATE on: YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], local time."),
    QStringLiteral("DATE"));
const QCommandLineOption rawOption(QStringLiteral("raw"),
                                   QStringLiteral("Write every value exactly as stored."));
const QCommandLineOption voidOption(
    QStringLiteral("void"),
    QStringLiteral("Make the check of entry ID void (the first column of the register's CSV): it is left "
                   "out of deposits and no longer stops its client from being printed again. Never undone."),
    QStringLiteral("ID"));
const QCommandLineOption reasonOption(QStringLiteral("reason"),
                                      QStringLiteral("Why the check is void, kept with it."),
                                      QStringLiteral("TEXT"));

// The entry number --void gives; nothing unless it is a whole number from 1 on.
std::optional<qint64> entryNumber(const QString& text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    // Empty text, "12a" and a number too large for 64 bits clear ok; "0" and "-3" parse well and
    // are stopped by the range test.
    if (!ok || id < 1)
        return std::nullopt;
    return id;
}
} // namespace

QString RegisterCommand::description() const
{
    return QStringLiteral(
        "Write the print register of the client database (every check printed or saved as PDF) as "
        "CSV to FILE (standard output when FILE is - or not given), from DATE on when "
        "--since is given. With --void, makes one check void instead.");
}

QString RegisterCommand::synopsis() const
{
    return QStringLiteral("register [--csv FILE|-] [--since DATE] [--raw] | --void ID [--reason TEXT]");
}

QList<QCommandLineOption> RegisterCommand::options() const
{
    return {csvOption, sinceOption, rawOption, voidOption, reasonOption};
}

std::optional<QDateTime> RegisterCommand::parseSince(const QString& text)
{
    // The patterns settle only the shape, and the ISO parsing settles the values: 2024-02-30
    // matches but is no valid date, so it gives nothing.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression moment(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2}(:\\d{2})?)$"));
    const QString trimmed = text.trimmed();
    if (day.match(trimmed).hasMatch()) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        // startOfDay rather than midnight, because in some time zones a clock change skips
        // midnight; it gives the first moment that day has.
        if (date.isValid())
            return date.startOfDay();
        return std::nullopt;
    }
    const QRegularExpressionMatch match = moment.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    const QTime time = QTime::fromString(match.captured(2), Qt::ISODate);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // A wall-clock time that a change to summer time leaves out is a real moment to the user: the
    // moment the clocks skip to, found a minute at a time (gaps are at most a few hours long).
    QDateTime when(date, time);
    // Whole minutes since midnight; the division drops the seconds, so a moment found by the
    // search lies on a full minute.
    const int startMinute = time.msecsSinceStartOfDay() / 60000;
    // If 02:00 to 03:00 is skipped and 02:30 is invalid, startMinute is 150 and the search ends at
    // later = 30, minute 180, which is 03:00. A time that is valid from the start never enters the
    // loop and keeps its seconds.
    for (int later = 1; !when.isValid() && later <= 6 * 60; ++later) {
        const int minute = startMinute + later;
        // The minute count may run past midnight: from 23:30 (1410), 30 minutes more make 1440,
        // which is day + 1 at 00:00.
        when = QDateTime(date.addDays(minute / (24 * 60)), QTime(0, 0).addSecs((minute % (24 * 60)) * 60));
    }
    if (!when.isValid())
        return std::nullopt;
    return when;
}

std::optional<QString> RegisterCommand::usageProblem(const QCommandLineParser& parsed) const
{
    if (parsed.isSet(voidOption)) {
        // Uses the same entryNumber as run, so whatever passes here can be dereferenced there.
        if (!entryNumber(parsed.value(voidOption)))
            return QStringLiteral("--void needs an entry number from 1 on, not \"%1\".")
                .arg(parsed.value(voidOption));
        // Listing options are refused beside --void rather than ignored, and the message names the
        // first one found.
        for (const QCommandLineOption& listing : {csvOption, sinceOption, rawOption}) {
            if (parsed.isSet(listing))
                return QStringLiteral("--void makes a check void and lists nothing: leave out --%1.")
                    .arg(listing.names().constFirst());
        }
    } else if (parsed.isSet(reasonOption)) {
        return QStringLiteral("--reason goes with --void ID: the reason a check is made void.");
    }
    // Reached with --since set only when --void is absent, since the loop above has returned
    // otherwise.
    if (parsed.isSet(sinceOption) && !parseSince(parsed.value(sinceOption))) {
        return QStringLiteral("--since needs a date as YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"%1\".")
            .arg(parsed.value(sinceOption));
    }
    return Command::usageProblem(parsed);
}

int RegisterCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    if (parsed.isSet(voidOption))
        return makeVoid(*entryNumber(parsed.value(voidOption)), parsed.value(reasonOption), context);
    QDateTime since;
    if (parsed.isSet(sinceOption))
        since = parseSince(parsed.value(sinceOption)).value_or(QDateTime());
    const OutputTarget target(parsed.value(csvOption));
    PrintRegister printRegister(*context.store);
    const bool raw = parsed.isSet(rawOption);
    // Debits written to ACH files show their trace numbers beside their entries.
    const Result<PrintRegister::CsvColumns> ach = AchRegister(*context.store).csvColumns();
    if (!ach) {
        context.errors
            << QStringLiteral("Cannot read the ACH debits of %1: %2").arg(context.store->where(), ach.error())
            << "\n";
        return 1;
    }
    return target.write(
        context, [&](QIODevice& device) { return printRegister.writeCsv(device, since, raw, ach.value()); });
}

// Voids the entry and names it in the answer. The lock is a local that lives until the function
// returns, so the reading back is covered by it as well. A failure to lock or to void is reported
// and gives exit code 1.
int RegisterCommand::makeVoid(qint64 id, const QString& reason, CommandContext& context)
{
    // A deposit list being sent holds the printing lock until its checks are marked: a check is never
    // made void between being listed and being marked deposited.
    const Result<std::shared_ptr<void>> lock = PrintingLock::take(*context.store, m_lockWaitMs);
    if (!lock) {
        context.errors << lock.error() << "\n";
        return 1;
    }
    PrintRegister printRegister(*context.store);
    if (const Status made = printRegister.voidEntry(id, reason); !made) {
        context.errors << made.error() << "\n";
        return 1;
    }
    // Read back only for the wording of the message. The entry is void by now, so a failed read or
    // a missing entry falls back to, say, "Entry 12" and the exit code stays 0.
    const Result<std::optional<PrintRegister::Entry>> voided = printRegister.entry(id);
    const QString name = voided && voided.value() ? PrintRegister::entryName(*voided.value())
                                                  : QStringLiteral("Entry %1").arg(id);
    context.out << name << " is void now.\n";
    return 0;
}

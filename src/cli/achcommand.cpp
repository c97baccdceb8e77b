/*
 * Turns the options of the ach command into a request to AchSender and reports what came of it.
 * readArguments checks the options and returns them typed, or the reason they are refused;
 * usageProblem calls it to check them, and run reads them again, since nothing is kept between the
 * two. run then settles the effective date, pairs record numbers with the store's keys, and has
 * the sender either draft the file or send it through a callback that writes to the output target.
 * Clients left out are named on the error stream and make the exit code 1, even when a file was
 * written.
 */
#include "cli/achcommand.h"

#include "ach/achsender.h"
#include "cli/outputtarget.h"
#include "common/clock.h"
#include "register/printregister.h"
#include "store/clientstore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>

namespace {
const QCommandLineOption secOption(
    QStringLiteral("sec"),
    QStringLiteral("How the customers authorized the debits: TEL by telephone, WEB on the internet, PPD in "
                   "writing."),
    QStringLiteral("TEL|WEB|PPD"));
const QCommandLineOption effectiveOption(
    QStringLiteral("effective"),
    QStringLiteral("The banking day the debits settle (default: the next banking day, weekends and Federal "
                   "Reserve holidays skipped)."),
    QStringLiteral("YYYY-MM-DD"));
const QCommandLineOption paymentTypeOption(
    QStringLiteral("payment-type"),
    QStringLiteral("For TEL and WEB: S for a single payment (the default), R for a recurring one."),
    QStringLiteral("S|R"));
const QCommandLineOption allOption(QStringLiteral("all"), QStringLiteral("Debit every client record."));
const QCommandLineOption recordOption(
    QStringLiteral("record"),
    QStringLiteral(
        "Debit record N, counted from 1 in table order; more numbers may follow (--record 1 3 4)."),
    QStringLiteral("N"));
const QCommandLineOption notSentOption(
    QStringLiteral("not-sent"),
    QStringLiteral(
        "Debit every client whose check the print register holds neither as printed nor as debited."));
const QCommandLineOption
    outOption(QStringLiteral("out"),
              QStringLiteral("Write the ACH file to FILE; - writes it to standard output."),
              QStringLiteral("FILE|-"));
const QCommandLineOption
    dryRunOption(QStringLiteral("dry-run"),
                 QStringLiteral("Say what the file would hold; write no file and record nothing."));
const QCommandLineOption reprintOption(
    QStringLiteral("reprint"),
    QStringLiteral("Debit clients that the print register holds as printed or debited already."));

// In a successful result sec is set, and an empty effective stands for the default banking day.
// Empty records mean that --all or --not-sent was given. The plain switches and --out are not held
// here: run asks the parser for them.
struct Arguments
{
    std::optional<NachaFile::Sec> sec;
    std::optional<QDate> effective;
    NachaFile::PaymentType paymentType = NachaFile::PaymentType::Single;
    QList<int> records;
};

// The options read; a failure is a usage error with its reason.
Result<Arguments> readArguments(const QCommandLineParser& parsed)
{
    using R = Result<Arguments>;
    Arguments arguments;
    arguments.sec = NachaFile::secFromText(parsed.value(secOption).trimmed());
    // A missing --sec is told apart from a wrong one, so that the user is not shown a complaint
    // about an empty value.
    if (!parsed.isSet(secOption))
        return R::failure(
            QStringLiteral("Give --sec TEL, WEB or PPD: how the customers authorized the debits."));
    if (!arguments.sec)
        return R::failure(
            QStringLiteral("--sec is TEL, WEB or PPD, not \"%1\".").arg(parsed.value(secOption)));
    if (parsed.isSet(effectiveOption)) {
        const QDate date =
            QDate::fromString(parsed.value(effectiveOption).trimmed(), QStringLiteral("yyyy-MM-dd"));
        // A day that does not exist, such as 2025-02-30, is refused here as well as text in
        // another form. Whether the day suits the bank is checked later, in run.
        if (!date.isValid())
            return R::failure(QStringLiteral("--effective needs a date as YYYY-MM-DD, not \"%1\".")
                                  .arg(parsed.value(effectiveOption)));
        arguments.effective = date;
    }
    if (parsed.isSet(paymentTypeOption)) {
        const QString type = parsed.value(paymentTypeOption).trimmed().toUpper();
        if (type != u"S" && type != u"R")
            return R::failure(QStringLiteral("--payment-type is S (single) or R (recurring), not \"%1\".")
                                  .arg(parsed.value(paymentTypeOption)));
        // This is checked only when --payment-type is given, so PPD without it passes and keeps
        // the default Single in the struct.
        if (arguments.sec == NachaFile::Sec::Ppd)
            return R::failure(
                QStringLiteral("--payment-type goes with --sec TEL or WEB: a PPD entry carries none."));
        arguments.paymentType =
            type == u"R" ? NachaFile::PaymentType::Recurring : NachaFile::PaymentType::Single;
    }
    // The parser gives --record one value, so the further numbers of "--record 1 3 4" arrive as
    // positional arguments. Without --record there is nothing they could belong to, and the first
    // is reported as unknown.
    const QStringList extra = parsed.positionalArguments();
    if (!parsed.isSet(recordOption) && !extra.isEmpty())
        return R::failure(QStringLiteral("Unknown argument \"%1\".").arg(extra.first()));
    // Values of the option come first, then the loose numbers: "--record 5 3 --record 1" gives 5,
    // 1, 3. Repeated numbers are kept.
    for (const QString& value : parsed.values(recordOption) + extra) {
        bool ok = false;
        const int number = value.toInt(&ok);
        // toInt reports text and numbers too large for an int through ok, but it accepts a leading
        // plus sign, which is why that has its own test. The lower bound of 1 is what lets run use
        // n - 1 as an index.
        if (!ok || number < 1 || value.startsWith(u'+'))
            return R::failure(
                QStringLiteral("--record needs record numbers counted from 1, not \"%1\".").arg(value));
        arguments.records.append(number);
    }
    // Each way of choosing counts as one, however many records are listed: "--record 1 3 4" makes
    // 1 and passes, "--all --record 2" makes 2 and is refused, and so is 0.
    const int choices =
        int(parsed.isSet(allOption)) + int(parsed.isSet(notSentOption)) + int(!arguments.records.isEmpty());
    if (choices != 1)
        return R::failure(QStringLiteral("Choose the clients to debit: --all, --not-sent or --record N."));
    // --out and --dry-run may be given together; the dry run then decides, and nothing is written.
    if (!parsed.isSet(outOption) && !parsed.isSet(dryRunOption))
        return R::failure(QStringLiteral("Give --out FILE, or --out - for standard output."));
    // value() would return just the last of several files, so a repeated --out is refused rather
    // than dropping the earlier ones silently.
    if (parsed.values(outOption).size() > 1)
        return R::failure(QStringLiteral("Give --out once."));
    return R::success(arguments);
}

QString clientName(const AchSender::LeftOut& out)
{
    // A client without a name gives an empty text, so the message has no empty brackets in it.
    return out.name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(out.name);
}
} // namespace

QString AchCommand::description() const
{
    return QStringLiteral(
        "Write the chosen clients' debits as a NACHA file (an ACH file) for the merchant's bank, with the "
        "settings of ach.txt, and record them in the print register. A client already printed or debited "
        "is left out unless --reprint is given.");
}

QList<QCommandLineOption> AchCommand::options() const
{
    return {secOption,     effectiveOption, paymentTypeOption, recordOption, allOption,
            notSentOption, outOption,       dryRunOption,      reprintOption};
}

QString AchCommand::synopsis() const
{
    return QStringLiteral("ach --sec TEL|WEB|PPD [--effective YYYY-MM-DD] [--payment-type S|R] "
                          "(--record N ... | --all | --not-sent) (--out FILE|- | --dry-run) [--reprint]");
}

std::optional<QString> AchCommand::usageProblem(const QCommandLineParser& parsed) const
{
    const Result<Arguments> arguments = readArguments(parsed);
    if (!arguments)
        return arguments.error();
    return std::nullopt;
}

int AchCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    const Result<Arguments> read = readArguments(parsed);
    QTextStream& errors = context.errors;
    if (!read) {
        errors << read.error() << Qt::endl;
        return 1;
    }
    const Arguments& arguments = read.value();
    const bool dryRun = parsed.isSet(dryRunOption);
    const OutputTarget target(parsed.value(outOption));
    // isSet is asked first because a dry run may come without --out, and target then holds an
    // empty path.
    const bool toStandardOutput = parsed.isSet(outOption) && target.isStandardOutput();
    // Messages go where the file does not.
    QTextStream& messages = toStandardOutput ? errors : context.out;
    // A target that cannot be used is refused before the database is read or any debit prepared. A
    // dry run skips this, as it writes to no target.
    if (!dryRun) {
        if (const std::optional<QString> refused = target.refusal()) {
            errors << *refused << Qt::endl;
            return 1;
        }
    }

    AchSender::Choice choice;
    // Dereferencing is fine here: readArguments fails when sec has no value.
    choice.sec = *arguments.sec;
    choice.paymentType = arguments.paymentType;
    choice.reprint = parsed.isSet(reprintOption);
    choice.notSentOnly = parsed.isSet(notSentOption);
    // The day is read once, so the default date and the check below agree even if midnight passes
    // in between.
    const QDate today = Clock::today();
    choice.effective = arguments.effective.value_or(AchSender::nextBankingDay(today));
    // The default day goes through the same check as one given with --effective.
    if (const std::optional<QString> problem = AchSender::effectiveDateProblem(choice.effective, today)) {
        errors << *problem << Qt::endl;
        return 1;
    }

    // Record numbers are positions in this list, counted from 1: record 3 is keys->at(2). The list
    // is read once, so the numbers and the count in the error message belong together.
    const Result<QList<qint64>> keys = context.store->keys();
    if (!keys) {
        errors << keys.error() << Qt::endl;
        return 1;
    }
    const int count = int(keys->size());
    QList<AchSender::Client> clients;
    // --all and --not-sent both pass the whole table on; for --not-sent it is choice.notSentOnly
    // that tells the sender to choose among them.
    if (arguments.records.isEmpty()) {
        for (int n = 1; n <= count; ++n)
            clients.append({n, keys->at(n - 1)});
    }
    for (const int n : arguments.records) {
        // One number past the end stops the whole command before anything is sent, so the valid
        // records beside it are not debited either.
        if (n > count) {
            errors << QStringLiteral("There is no record %1: the client database holds %2 client records.")
                          .arg(n)
                          .arg(count)
                   << Qt::endl;
            return 1;
        }
        clients.append({n, keys->at(n - 1)});
    }

    AchSender::Settings settings;
    settings.lockWaitMs = m_lockWaitMs;
    AchSender sender(*context.store, settings);
    // The same text goes into the register's destination and the closing message. It is made
    // absolute so that it still names the file when read from another working folder.
    const QString place = toStandardOutput
                              ? QStringLiteral("(standard output)")
                              : QDir::toNativeSeparators(QFileInfo(target.path()).absoluteFilePath());
    // draft gets no callback, so a dry run has no way to reach the target. The callback for send
    // holds references to target and context and may be called only while send runs. A write that
    // takes fewer bytes than it was given, or returns -1, becomes a failure with the device's
    // reason.
    const Result<AchSender::Written> written =
        dryRun
            ? sender.draft(clients, choice)
            : sender.send(
                  clients, choice, PrintRegister::achFileDestination(place), [&](const QByteArray& bytes) {
                      return target.writeTo(context, [&bytes](QIODevice& device) {
                          if (device.write(bytes) != bytes.size())
                              return failed(
                                  QStringLiteral("Cannot write the ACH file: %1").arg(device.errorString()));
                          return succeeded();
                      });
                  });
    if (!written) {
        errors << written.error() << Qt::endl;
        return 1;
    }
    const AchSender::Prepared& prepared = written->prepared;
    for (const AchSender::LeftOut& out : prepared.leftOut) {
        // The number is filled in first, then name and reason together in one call, so a "%3"
        // inside a client's name is not taken for a placeholder.
        QString line = QStringLiteral("Record %1%2 is not debited: %3")
                           .arg(out.client.number)
                           .arg(clientName(out), out.reason);
        if (out.why == AchSender::LeftOut::Why::SentBefore)
            line += QStringLiteral(" Give --reprint to debit it again.");
        errors << line << Qt::endl;
    }
    // With --not-sent, an empty result with nobody left out means there was nothing to do, which
    // is success. In the other cases clients were asked for and none could be debited, so the exit
    // code is 1.
    if (prepared.ready.isEmpty()) {
        if (choice.notSentOnly && prepared.leftOut.isEmpty()) {
            messages << "Every client was printed or debited already: no ACH file is written." << Qt::endl;
            return 0;
        }
        errors << "No client was debited: no ACH file is written." << Qt::endl;
        return 1;
    }
    const int debits = int(prepared.ready.size());
    if (dryRun) {
        messages << QStringLiteral(
                        "The ACH file would hold %1 (%2, effective %3, file ID modifier %4); nothing "
                        "is written (dry run).")
                        .arg(AchSender::countAndTotal(debits, prepared.totalCents),
                             NachaFile::secText(choice.sec), choice.effective.toString(Qt::ISODate),
                             QString(written->modifier))
                 << Qt::endl;
    } else {
        messages << AchSender::sentMessage(debits, prepared.totalCents,
                                           toStandardOutput ? QStringLiteral("to standard output")
                                                            : QStringLiteral("into ") + place)
                 << Qt::endl;
    }
    // One client left out is enough for exit code 1: with three chosen and one refused, the file
    // holds two debits and the code is still 1. A dry run follows the same rule.
    return prepared.leftOut.isEmpty() ? 0 : 1;
}

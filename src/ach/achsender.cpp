/*
 * Judges chosen clients, turns the fit ones into a NACHA file and records their debits.
 * prepareKeeping does the judging for prepare and countReady, reading records and register entries
 * in chunks and sorting each client into ready, left out or passed over. make puts the ready
 * debits into one batch. draft stops there and records nothing, while send holds the printing lock
 * from the judging to the commit, so that no other program sends the same checks meanwhile. In
 * send the register entries, the ACH entries and the file are made in that order, and the
 * transaction is committed last.
 */
#include "ach/achsender.h"

#include "ach/achregister.h"
#include "common/clock.h"
#include "common/money.h"
#include "register/runidentities.h"
#include "store/clientstore.h"
#include "store/printinglock.h"
#include "store/storetransaction.h"

#include <algorithm>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

AchSender::AchSender(ClientStore& store, Settings settings) : m_store(store), m_settings(std::move(settings))
{
}

QStringList AchSender::settingsProblems(const AchSettings& settings)
{
    QStringList problems = settings.problems;
    // A damaged line or a missing key has been named already; the values' own rules follow for the rest.
    if (problems.isEmpty())
        problems = settings.valueProblems();
    return problems;
}

// The settings are read from their file at each draft and send, so a corrected file counts at the
// next try. Counting does not need them, so countReady works while they are still wrong.
Result<AchSettings> AchSender::readSettings() const
{
    AchSettings settings = AchSettings::read(m_settings.achSettingsPath);
    if (const QStringList problems = settingsProblems(settings); !problems.isEmpty())
        return Result<AchSettings>::failure(
            problems.join(u'\n') + QStringLiteral("\nNo ACH file is written until the ACH settings are "
                                                  "right."));
    return Result<AchSettings>::success(settings);
}

namespace {
// The n-th weekday (1 Monday ... 7 Sunday) of a month; n = -1 for the last.
QDate nthWeekday(int year, int month, int weekday, int n)
{
    // Goes back from the month's last day. For Memorial Day 2024 it starts at Friday, May 31 and
    // stops at Monday, May 27.
    if (n < 0) {
        QDate last(year, month, QDate(year, month, 1).daysInMonth());
        while (last.dayOfWeek() != weekday)
            last = last.addDays(-1);
        return last;
    }
    QDate first(year, month, 1);
    while (first.dayOfWeek() != weekday)
        first = first.addDays(1);
    // Whole weeks are added to the month's first such weekday. For Thanksgiving 2024 the first
    // Thursday is November 7, and 3 weeks more give November 28.
    return first.addDays(7 * (n - 1));
}

bool isFederalReserveHoliday(const QDate& day)
{
    const int year = day.year();
    // Holidays of a fixed date are kept on the Monday when they fall on a Sunday.
    for (const auto& [month, dayOfMonth] :
         {std::pair{1, 1}, std::pair{6, 19}, std::pair{7, 4}, std::pair{11, 11}, std::pair{12, 25}}) {
        // June 19 counts as a holiday from 2022 on.
        if (month == 6 && year < 2022)
            continue;
        // A holiday on a Sunday moves: July 4, 2027 is kept on Monday, July 5. One on a Saturday
        // does not: July 4, 2026 leaves Friday, July 3 a banking day.
        QDate holiday(year, month, dayOfMonth);
        if (holiday.dayOfWeek() == 7)
            holiday = holiday.addDays(1);
        if (holiday == day)
            return true;
    }
    const QDate moving[] = {
        nthWeekday(year, 1, 1, 3),  // Birthday of Martin Luther King, Jr.
        nthWeekday(year, 2, 1, 3),  // Washington's Birthday
        nthWeekday(year, 5, 1, -1), // Memorial Day
        nthWeekday(year, 9, 1, 1),  // Labor Day
        nthWeekday(year, 10, 1, 2), // Columbus Day
        nthWeekday(year, 11, 4, 4), // Thanksgiving Day
    };
    return std::find(std::begin(moving), std::end(moving), day) != std::end(moving);
}
} // namespace

bool AchSender::isBankingDay(const QDate& day)
{
    return day.dayOfWeek() <= 5 && !isFederalReserveHoliday(day);
}

// The search begins on the following day, so the result is never the day given, even if that is a
// banking day. From Thursday, July 3, 2025 it passes the holiday on Friday and the weekend and
// returns Monday, July 7.
QDate AchSender::nextBankingDay(const QDate& day)
{
    QDate next = day.addDays(1);
    while (!isBankingDay(next))
        next = next.addDays(1);
    return next;
}

// Returns the first problem found, or nothing when the date will do. Today itself is accepted if
// it is a banking day.
std::optional<QString> AchSender::effectiveDateProblem(const QDate& effective, const QDate& today)
{
    // Must come first: the checks below work out weekdays and holidays, which only a real date
    // has.
    if (!effective.isValid())
        return QStringLiteral("The effective date is no date.");
    if (effective < today)
        return QStringLiteral(
                   "The effective date %1 has passed: the bank settles debits on a banking day from "
                   "today on.")
            .arg(effective.toString(Qt::ISODate));
    // Asked before the holiday check, so that a Saturday or Sunday is explained by its weekday.
    // The day's name comes from the C locale, to stay English like the sentence around it.
    if (effective.dayOfWeek() > 5)
        return QStringLiteral(
                   "The effective date %1 is a %2: the bank settles debits on banking days, Monday to "
                   "Friday.")
            .arg(effective.toString(Qt::ISODate), QLocale::c().dayName(effective.dayOfWeek()));
    if (!isBankingDay(effective))
        return QStringLiteral(
                   "The effective date %1 is a Federal Reserve holiday: the bank settles debits on "
                   "banking days (the next one is %2).")
            .arg(effective.toString(Qt::ISODate), nextBankingDay(effective).toString(Qt::ISODate));
    // The 60th day ahead is still accepted, the 61st is refused.
    if (effective > today.addDays(60))
        return QStringLiteral("The effective date %1 lies more than 60 days ahead.")
            .arg(effective.toString(Qt::ISODate));
    return std::nullopt;
}

// Names the earlier run by what the register entry says of it: a debit went "in the" ACH file, a
// printed check went "to" its destination. All values are filled in by one call, so a percent sign
// in a destination is not taken for a place to fill.
QString AchSender::reasonSentBefore(const PrintRegister::Entry& earlier)
{
    const QString how =
        PrintRegister::isAchDebit(earlier) ? QStringLiteral("debited") : QStringLiteral("printed");
    const QString where =
        PrintRegister::isAchDebit(earlier) ? QStringLiteral("in the ") : QStringLiteral("to ");
    return QStringLiteral("check %1 for %2 was %3 on %4 %5%6.")
        .arg(earlier.checknumber, Money::shownAmount(earlier.amount), how,
             Clock::shortDate(earlier.printedAt.toLocalTime().date()), where, earlier.destination);
}

QString AchSender::countAndTotal(int count, qint64 cents)
{
    return QStringLiteral("%1 %2, %3")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("debit") : QStringLiteral("debits"))
        .arg(Money::currencyText(cents));
}

QString AchSender::sentMessage(int count, qint64 cents, const QString& placeText)
{
    return QStringLiteral("%1 written %2.").arg(countAndTotal(count, cents), placeText);
}

// Takes the clients in the order given and decides each one by the first rule that applies: unfit
// record, same check earlier in this run, sent before. Only unreadable data or a stop makes the
// whole run fail; a client that merely does not qualify is left out and the run goes on.
Result<AchSender::Prepared> AchSender::prepareKeeping(const QList<Client>& clients, const Choice& choice,
                                                      const Progress& progress, Keep keep)
{
    using R = Result<Prepared>;
    const AmountLimit limit = AmountLimit::read(m_settings.amountLimitPath);
    Prepared prepared;
    // Each identity this file debits, and the first client (its index in `clients`) that debits it;
    // where two digests meet, the earlier client's record is read again.
    RunIdentities inThisRun([this, &clients](int index) {
        const Result<ClientRecord> again = m_store.read(clients.at(index).key);
        return again ? PrintRegister::identity(again.value()[ClientRecord::transit],
                                               again.value()[ClientRecord::account],
                                               again.value()[ClientRecord::checknumber])
                     : QString();
    });
    // Records are read ahead in table order, so that many chosen clients cost few statements. A
    // register of no more entries than there are clients is read whole, once; a longer one is asked
    // about the checks of the records read ahead only, so that a file costs the same however long the
    // register has grown.
    constexpr int kReadAhead = 256;
    QHash<qint64, ClientRecord> ahead;
    PrintRegister printRegister(m_store);
    const Result<qint64> entries = printRegister.highestEntryId();
    if (!entries)
        return R::failure(QStringLiteral("The print register cannot be read: %1").arg(entries.error()));
    // The highest entry id stands for the register's length. With 300 clients, a highest id of 250
    // means one full read, while 5000 means asking chunk by chunk. Both ways answer the same
    // lookups below; only the cost differs.
    const bool readWhole = entries.value() <= clients.size();
    // The empty result for a long register is never searched: the first client is not in `ahead`,
    // so its chunk replaces `sent` before the first lookup.
    Result<QHash<QString, PrintRegister::Entry>> sent =
        readWhole ? printRegister.latestPrints() : Result<QHash<QString, PrintRegister::Entry>>::success({});
    if (!sent)
        return R::failure(QStringLiteral("The print register cannot be read: %1").arg(sent.error()));
    const int total = int(clients.size());
    for (int i = 0; i < total; ++i) {
        // Asked before each client, so a stop takes effect without reading another record. The
        // caller gets a failure and none of the partial counts.
        if (progress && !progress(i, total))
            return R::failure(stoppedMessage());
        const Client& client = clients.at(i);
        auto found = ahead.find(client.key);
        if (found == ahead.end()) {
            // Records and register entries are replaced together. `sent` covers just the checks of
            // the chunk in `ahead`, so keeping older records here would have them judged against
            // entries that were not asked for.
            ahead.clear();
            // One less than the key makes the chunk begin with the client itself. With keys 10, 11
            // and 500, reading after 9 brings 10 and 11 together, and 500 starts another chunk if
            // it lies beyond the 256 records read. Clients out of key order are still found, at
            // the cost of more reads.
            const Result<QList<ClientStore::KeyedRecord>> chunk =
                m_store.readAfter(client.key - 1, kReadAhead);
            if (!chunk)
                return R::failure(
                    QStringLiteral("Record %1 cannot be read: %2").arg(client.number).arg(chunk.error()));
            QSet<QString> identities;
            for (const ClientStore::KeyedRecord& read : chunk.value()) {
                ahead.insert(read.key, read.record);
                if (const QString identity = PrintRegister::identity(read.record[ClientRecord::transit],
                                                                     read.record[ClientRecord::account],
                                                                     read.record[ClientRecord::checknumber]);
                    !readWhole && !identity.isEmpty())
                    identities.insert(identity);
            }
            if (!readWhole) {
                sent = printRegister.latestPrintsOf(identities);
                if (!sent)
                    return R::failure(
                        QStringLiteral("The print register cannot be read: %1").arg(sent.error()));
            }
            // The chunk begins at the next record that exists, so a client still not found here
            // was deleted after it was chosen. That ends the run with a failure, since the choice
            // no longer matches the table.
            found = ahead.find(client.key);
            if (found == ahead.end())
                return R::failure(QStringLiteral("Record %1 cannot be read: %2")
                                      .arg(client.number)
                                      .arg(ClientStore::deletedMeanwhileMessage()));
        }
        // The record is moved out, so its entry has to go as well. A client listed twice is then
        // read afresh and caught below as the same check, not judged by an emptied record.
        const ClientRecord record = std::move(*found);
        ahead.erase(found);
        // Unfit is the starting reason because the first test can only fail that way; the later
        // tests set their own.
        LeftOut out{client, record[ClientRecord::address1].trimmed(), LeftOut::Why::Unfit, QString()};
        const Result<AchDebit> debit = AchDebit::fromRecord(record, limit.cents());
        if (!debit) {
            out.reason = debit.error();
            prepared.leftOut.append(out);
            continue;
        }
        const QString identity = PrintRegister::identity(
            record[ClientRecord::transit], record[ClientRecord::account], record[ClientRecord::checknumber]);
        // Comes before the register is looked at and does not depend on `reprint`: agreeing to
        // debit a check again must not put it into one file twice.
        if (const std::optional<int> firstInFile = inThisRun.first(identity)) {
            out.why = LeftOut::Why::SameInThisRun;
            out.reason = QStringLiteral("it is the same check as record %1 of this file.")
                             .arg(clients.at(*firstInFile).number);
            prepared.leftOut.append(out);
            continue;
        }
        if (const auto earlier = sent->constFind(identity); earlier != sent->cend()) {
            // The choice asks for clients not sent yet, so one sent before is neither counted nor
            // listed.
            if (choice.notSentOnly)
                continue;
            if (!choice.reprint) {
                out.why = LeftOut::Why::SentBefore;
                out.reason = reasonSentBefore(*earlier);
                prepared.leftOut.append(out);
                continue;
            }
        }
        // Remembered only once accepted, so a client that was left out never makes a later one
        // count as a repeat.
        inThisRun.remember(identity, i);
        prepared.totalCents += debit->cents;
        ++prepared.readyCount;
        // The counters are complete at this point. A count stops here and leaves `ready` empty, so
        // callers of countReady have to use readyCount.
        if (keep == Keep::CountOnly)
            continue;
        // printedAt and destination stay unset, as they are known only when send records the
        // entry.
        PrintRegister::Entry entry;
        entry.client = record[ClientRecord::address1];
        entry.checknumber = record[ClientRecord::checknumber];
        entry.amount = record[ClientRecord::amount];
        entry.transit = record[ClientRecord::transit];
        entry.account = record[ClientRecord::account];
        entry.payee = record[ClientRecord::payee];
        prepared.ready.append(Ready{client, std::move(entry), debit.value()});
    }
    // Reports the end. The answer is ignored, since there is nothing left to stop.
    if (progress)
        progress(total, total);
    return R::success(std::move(prepared));
}

Result<AchSender::Prepared> AchSender::prepare(const QList<Client>& clients, const Choice& choice,
                                               const Progress& progress)
{
    return prepareKeeping(clients, choice, progress, Keep::Ready);
}

Result<AchSender::Prepared> AchSender::countReady(const QList<Client>& clients, const Choice& choice,
                                                  const Progress& progress)
{
    return prepareKeeping(clients, choice, progress, Keep::CountOnly);
}

// Takes the prepared clients over and returns them inside Written. The limits are checked before
// anything is built, so a batch that is too large fails with a message the user can act on.
Result<AchSender::Written> AchSender::make(const AchSettings& settings, Prepared prepared,
                                           const Choice& choice, QChar modifier, const QDateTime& created)
{
    // A batch control counts its entries in 6 digits and totals them in 12.
    const qsizetype entries = prepared.ready.size() + (settings.offsetAccount.isEmpty() ? 0 : 1);
    if (entries > NachaFile::kMostBatchEntries)
        return Result<Written>::failure(
            QStringLiteral("%1 debits are more than one ACH file's batch holds (%2): choose fewer clients.")
                .arg(prepared.ready.size())
                .arg(NachaFile::kMostBatchEntries));
    if (prepared.totalCents > NachaFile::kMostBatchCents)
        return Result<Written>::failure(
            QStringLiteral("The debits' total %1 is more than one ACH file's batch holds (%2): choose fewer "
                           "clients.")
                .arg(Money::currencyText(prepared.totalCents),
                     Money::currencyText(NachaFile::kMostBatchCents)));
    NachaFile::Batch batch;
    batch.sec = choice.sec;
    batch.effective = choice.effective;
    batch.paymentType = choice.paymentType;
    // The debits keep the order of `ready`, which send depends on when it matches trace numbers to
    // register entries by position.
    batch.debits.reserve(prepared.ready.size());
    for (const Ready& ready : std::as_const(prepared.ready))
        batch.debits.append(ready.debit);
    Written written;
    written.modifier = modifier;
    written.file = NachaFile::write(settings, created, modifier, {batch});
    written.prepared = std::move(prepared);
    return Result<Written>::success(std::move(written));
}

// Makes the file's content without the printing lock and without recording anything. The modifier
// is therefore only the one free at this moment, and a later send may use it for another file.
Result<AchSender::Written> AchSender::draft(const QList<Client>& clients, const Choice& choice)
{
    using R = Result<Written>;
    const Result<AchSettings> settings = readSettings();
    if (!settings)
        return R::failure(settings.error());
    Result<Prepared> prepared = prepare(clients, choice);
    if (!prepared)
        return R::failure(prepared.error());
    const QDateTime created = QDateTime::currentDateTime();
    const Result<QChar> modifier = AchRegister(m_store).nextModifier(created.date());
    if (!modifier)
        return R::failure(modifier.error());
    return make(settings.value(), std::move(prepared.value()), choice, modifier.value(), created);
}

// `output` is called at most once, and only when there are debits. It must report success only
// when the bytes are really kept, because the debits are committed on its word.
Result<AchSender::Written> AchSender::send(const QList<Client>& clients, const Choice& choice,
                                           const QString& destination,
                                           const std::function<Status(const QByteArray& bytes)>& output)
{
    using R = Result<Written>;
    const Result<AchSettings> settings = readSettings();
    if (!settings)
        return R::failure(settings.error());
    // Another program writing a file or printing from the same database waits until these clients are
    // recorded, so that none of them goes into both.
    const Result<std::shared_ptr<void>> lock = PrintingLock::take(m_store, m_settings.lockWaitMs);
    if (!lock)
        return R::failure(lock.error());
    // Judged under the lock and not taken from an earlier count, so checks sent by another program
    // in the meantime are found in the register. No progress function is passed, so this run
    // cannot be stopped halfway.
    Result<Prepared> prepared = prepare(clients, choice);
    if (!prepared)
        return R::failure(prepared.error());
    // Success without a file: no modifier is used and `output` is not called. The caller still
    // gets the clients left out, and recognizes this case by the empty `ready`.
    if (prepared->ready.isEmpty()) {
        Written nothing;
        nothing.prepared = std::move(prepared.value());
        return R::success(std::move(nothing));
    }
    // Taken once, so that the file's creation time, its day, its modifier and the register entries
    // all agree even around midnight.
    const QDateTime created = QDateTime::currentDateTime();
    const QDate day = created.date();
    const auto notWritten = [this](const QString& reason) {
        return R::failure(QStringLiteral("No ACH file was written: the print register in %1 cannot take its "
                                         "debits: %2")
                              .arg(m_store.where(), reason));
    };
    PrintRegister printRegister(m_store);
    if (const Status ready = printRegister.prepare(); !ready)
        return R::failure(ready.error());
    const Result<QChar> modifier = AchRegister(m_store).nextModifier(day);
    if (!modifier)
        return R::failure(modifier.error());
    Result<Written> made =
        make(settings.value(), std::move(prepared.value()), choice, modifier.value(), created);
    Written& written = made.value();

    // From here to the commit each failure returns without committing.
    StoreTransaction write(m_store);
    if (!write.began())
        return notWritten(write.began().error());
    QList<PrintRegister::Entry> entries;
    entries.reserve(written.prepared.ready.size());
    // All entries share this one time, which together with the destination is what they are found
    // by again below.
    const QDateTime at = created.toUTC();
    for (const Ready& ready : std::as_const(written.prepared.ready)) {
        // A copy is completed here, so `ready` goes back to the caller as it was prepared.
        PrintRegister::Entry entry = ready.entry;
        entry.printedAt = at;
        entry.destination = destination;
        entries.append(std::move(entry));
    }
    if (const Status recorded = printRegister.record(entries); !recorded)
        return notWritten(recorded.error());
    // The new entries' ids are needed as keys of the ACH debits, so they are looked up by the time
    // and destination just recorded.
    const Result<QList<qint64>> ids = printRegister.idsOf(at, destination);
    if (!ids)
        return notWritten(ids.error());
    // Ids and trace numbers are paired by position next. Any difference in number, such as other
    // entries with the same time and destination, would tie debits to the wrong checks, so it ends
    // the run.
    if (ids->size() != entries.size())
        return notWritten(
            QStringLiteral("%1 entries were recorded, %2 found again.").arg(entries.size()).arg(ids->size()));
    QList<AchRegister::Debit> debits;
    debits.reserve(entries.size());
    // make writes a single batch, so the first list of trace numbers is the one for these debits.
    // Entry i, id i and trace i belong to the same client, which requires that idsOf answers in
    // the order recorded.
    const QStringList& traces = written.file.traceNumbers.constFirst();
    for (qsizetype i = 0; i < entries.size(); ++i)
        debits.append({ids->at(i), traces.at(i), NachaFile::secText(choice.sec), choice.effective, day,
                       modifier.value()});
    if (const Status kept = AchRegister(m_store).record(write, day, modifier.value(), destination, debits);
        !kept)
        return notWritten(kept.error());
    // The file is delivered after all inserts have succeeded and before the commit. If it cannot
    // be written, the debits are not committed and the clients can be sent again.
    if (const Status delivered = output(written.file.bytes); !delivered)
        return R::failure(delivered.error());
    // The one case in which a file exists without its debits in the register. Sending it and then
    // writing another would debit the customers twice, so the message tells the user to leave this
    // file and write it again.
    if (const Status committed = write.commit(); !committed)
        return R::failure(
            QStringLiteral("The ACH file was written, but its debits could not be recorded in the "
                           "print register of %1: %2 Do not send the file to the bank: write it "
                           "again.")
                .arg(m_store.where(), committed.error()));
    return made;
}

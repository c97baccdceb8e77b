/*
 * Takes a run of offered checks, decides for each whether it may go, and carries the ready ones to
 * a printer or a file and then into the print register. compose(), countReady() and send() all end
 * in composeWith(), which reads one check at a time, judges it, asks m_questions about doubtful
 * ones and either keeps the page or hands it to a callback. send() passes over the records twice:
 * once to judge and measure, keeping only an index, a digest and the register's texts, and once
 * while painting, when a differing digest stops the run. Its steps depend on their order: lock,
 * compose, ask, choose the output, test the register, deliver, record, follow the job.
 */
#include "print/checksender.h"

#include "alignment/pagebounds.h"
#include "amount/amountcheck.h"
#include "common/clock.h"
#include "common/money.h"
#include "common/packedtexts.h"
#include "common/printsystem.h"
#include "formats/checkformatfile.h"
#include "page/checkpagebuilder.h"
#include "records/banknumbers.h"
#include "register/runidentities.h"
#include "store/clientstore.h"
#include "store/printinglock.h"

#include <QHash>

// Copies the record once into shared, constant storage, so copies of the CheckToSend share it and
// later typing in the window does not reach a check already offered. number stays 0 and key stays
// -1; recordOf() looks at boxes first and never uses the key here.
CheckToSend CheckToSend::fromBoxes(const ClientRecord& record)
{
    CheckToSend check;
    check.boxes = std::make_shared<const ClientRecord>(record);
    return check;
}

// Reads nothing yet: the record is fetched by key each time recordOf() is called, which is why a
// stored check can differ between judging and painting.
CheckToSend CheckToSend::stored(int number, qint64 key)
{
    CheckToSend check;
    check.number = number;
    check.key = key;
    return check;
}

// The store and the questions are held by reference and must outlive the sender; the settings are
// its own copy.
CheckSender::CheckSender(ClientStore& store, SendQuestions& questions, Settings settings)
    : m_store(store), m_questions(questions), m_settings(std::move(settings))
{
}

QString CheckSender::noAmountReason()
{
    return QStringLiteral("The check has no amount: enter its amount in the Amount box first.");
}

QString CheckSender::incompleteReason(const QStringList& missing)
{
    return QStringLiteral("The check is not complete: it has no %1.").arg(missing.join(QStringLiteral(", ")));
}

QString CheckSender::bankNumbersReason(const QString& problems)
{
    return QStringLiteral("A bank's reader would refuse this check: %1").arg(problems);
}

QString CheckSender::printedBeforeReason(const PrintRegister::Entry& earlier)
{
    // printedAt is turned into local time before its date is taken, so a print close to midnight
    // is named by the user's day rather than the stored one.
    if (PrintRegister::isAchDebit(earlier))
        return QStringLiteral("Check %1 of %2 for %3 was debited on %4 in the %5.")
            .arg(earlier.checknumber, earlier.client, Money::shownAmount(earlier.amount),
                 Clock::shortDate(earlier.printedAt.toLocalTime().date()), earlier.destination);
    // All the texts go in through one arg() call, so a client name that happens to contain
    // something like %3 is shown as it stands instead of being filled by a later text.
    return QStringLiteral("Check %1 of %2 for %3 was printed on %4 to %5.")
        .arg(earlier.checknumber, earlier.client, Money::shownAmount(earlier.amount),
             Clock::shortDate(earlier.printedAt.toLocalTime().date()), earlier.destination);
}

QString CheckSender::depositedReason(const PrintRegister::Entry& deposited)
{
    return QStringLiteral("Check %1 of %2 was deposited on list %3 on %4 (printed for %5 on %6 to %7).")
        .arg(deposited.checknumber, deposited.client)
        .arg(deposited.depositNumber)
        .arg(Clock::shortDate(deposited.depositedAt.toLocalTime().date()),
             Money::shownAmount(deposited.amount), Clock::shortDate(deposited.printedAt.toLocalTime().date()),
             deposited.destination);
}

QString CheckSender::sameInThisRunReason(int number)
{
    return QStringLiteral("It is the same check (transit, account and check number) as record %1.")
        .arg(number);
}

QString CheckSender::notRecordedMessage(int sent, const QString& reason)
{
    // The verb is split between the pattern and %2 so that one sentence serves both numbers: 1
    // gives "The check was sent, but it could not be entered", 3 gives "The 3 checks were sent,
    // but they could not be entered".
    return QStringLiteral("%1, but %2 not be entered in the print register: %3")
        .arg(sent == 1 ? QStringLiteral("The check was sent")
                       : QStringLiteral("The %1 checks were sent").arg(sent),
             sent == 1 ? QStringLiteral("it could") : QStringLiteral("they could"), reason);
}

QString CheckSender::sentMessage(int sent, const QString& placeText)
{
    return QStringLiteral("Printed %1 %2 %3.")
        .arg(sent)
        .arg(sent == 1 ? QStringLiteral("check") : QStringLiteral("checks"), placeText);
}

QString CheckSender::sentMessage(const Sent& sent)
{
    // Only a job still unfinished when following ended needs the longer message; jobId is
    // meaningful there because pending is set only after a job above 0 was followed.
    if (sent.pending)
        return pendingMessage(sent.count, sent.placeText, sent.jobId);
    return sentMessage(sent.count, sent.placeText);
}

QString CheckSender::pendingMessage(int sent, const QString& placeText, int jobId)
{
    // The arg() calls fill the lowest markers left, so their order must follow the numbering. %2
    // stands twice and both places are filled together: 3 gives "Sent 3 checks" and later "shows
    // the checks as sent".
    return QStringLiteral("Sent %1 %2 %3 as job %4; the printer has not printed it yet. The print register "
                          "shows the %2 as sent until it has.")
        .arg(sent)
        .arg(sent == 1 ? QStringLiteral("check") : QStringLiteral("checks"), placeText)
        .arg(jobId);
}

QString CheckSender::notPrintedMessage(int sent, const QString& placeText, int jobId, const QString& what)
{
    return QStringLiteral("%1 not printed: job %2 %3 was %4. The print register shows %5 as not printed.")
        .arg(sent == 1 ? QStringLiteral("The check was") : QStringLiteral("The %1 checks were").arg(sent))
        .arg(jobId)
        .arg(placeText, what, sent == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QStringList CheckSender::missingParts(const CheckTexts& texts)
{
    QStringList missing;
    // Text made only of blanks counts as missing, so a field holding a few spaces does not make a
    // check whole.
    const auto need = [&missing](const QString& text, const QString& what) {
        if (text.trimmed().isEmpty())
            missing.append(what);
    };
    need(texts.address[0], QStringLiteral("client name (account line 1)"));
    need(texts.bank[0], QStringLiteral("bank name (bank line 1)"));
    // A number counts as given when the MICR line prints something of it.
    need(BankNumbers::micrCharacters(texts.transit).remove(u' '), QStringLiteral("transit number"));
    // micrCharacters() can leave blanks in place, so these are removed before the test; a number
    // typed only as characters the MICR line does not print is reported as missing.
    need(BankNumbers::micrCharacters(texts.account).remove(u' '), QStringLiteral("account number"));
    need(BankNumbers::micrCharacters(texts.checknumber).remove(u' '), QStringLiteral("check number"));
    // Only presence is tested here. Whether the amount is a usable one is settled earlier in
    // composeWith() by the amount check.
    need(texts.amount, QStringLiteral("amount"));
    need(texts.longhand, QStringLiteral("amount in words"));
    return missing;
}

// Finds the fields by trial instead of by a second list: it starts from a record with every field
// filled, empties one field at a time and asks missingParts(). A rule added there therefore shows
// up here without further change.
QList<ClientRecord::Field> CheckSender::requiredFields()
{
    ClientRecord whole;
    // The filler must pass every test in missingParts(). A digit does, also for the numbers that
    // are reduced to MICR characters; a letter might be dropped there and make every field look
    // required.
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        whole[field] = QStringLiteral("1");
    QList<ClientRecord::Field> required;
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        ClientRecord without = whole;
        without[field].clear();
        if (!missingParts(CheckTexts::fromRecord(without)).isEmpty())
            required.append(field);
    }
    return required;
}

// Leaves the job fields alone. send() calls this with an empty destination while composing, since
// the output may be chosen only later, and fills the destination and job when the entries are made
// for the register.
PrintRegister::Entry CheckSender::entryFor(const CheckTexts& texts, const QString& destination)
{
    PrintRegister::Entry entry;
    entry.client = texts.address[0];
    entry.checknumber = texts.checknumber;
    entry.amount = Money::storedAmount(texts.amount);
    entry.transit = texts.transit;
    entry.account = texts.account;
    entry.payee = texts.payee;
    entry.destination = destination;
    return entry;
}

Result<CheckFormat> CheckSender::checkFormat() const
{
    if (m_settings.format)
        return Result<CheckFormat>::success(*m_settings.format);
    return CheckFormatFile::readFirstFormat(m_settings.formatPath);
}

DraftOptions CheckSender::draftOptions() const
{
    return m_settings.draftOptions ? *m_settings.draftOptions
                                   : DraftOptions::read(m_settings.draftOptionsPath);
}

Result<CheckSender::Composed> CheckSender::compose(const QList<CheckToSend>& checks,
                                                   const std::function<bool(int done, int total)>& progress)
{
    return compose(CheckSource::of(checks), progress);
}

void CheckSender::LeftOutList::append(const LeftOut& left)
{
    // The two lists run in parallel: entry n of m_kept belongs to entry n of m_texts, so both must
    // grow together and in this order of texts, client first and reason second, which at() relies
    // on.
    m_kept.append({left.check.number, left.check.key, left.check.boxes, left.concern, left.answeredNo});
    m_texts.append({left.check.texts.address[0], left.reason});
}

CheckSender::LeftOut CheckSender::LeftOutList::at(qsizetype index) const
{
    const Kept& kept = m_kept.at(index);
    const QStringList texts = m_texts.at(int(index));
    // Only the first address line of the texts is given back. The other texts of a LeftOut read
    // from the list are empty, so whoever needs them has to compose the check again.
    LeftOut left{{kept.number, kept.key, kept.boxes, {}}, kept.concern, texts.at(1), kept.answeredNo};
    left.check.texts.address[0] = texts.at(0);
    return left;
}

Result<CheckSender::Composed> CheckSender::compose(const CheckSource& checks,
                                                   const std::function<bool(int done, int total)>& progress)
{
    return composeKeeping(checks, progress, {});
}

Result<CheckSender::Composed>
CheckSender::countReady(const CheckSource& checks, const std::function<bool(int done, int total)>& progress,
                        const std::function<void(int number)>& eachReady)
{
    // An empty eachReady would tell composeKeeping() to keep every ready check and page, so it is
    // replaced by a function that does nothing; the list stays empty even for a caller who wants
    // only the counts.
    return composeKeeping(checks, progress, eachReady ? eachReady : [](int) {});
}

// With `eachReady`, each ready check and its page are let go once judged (only its number is handed
// on); without, they are kept in the answer.
Result<CheckSender::Composed>
CheckSender::composeKeeping(const CheckSource& checks, const std::function<bool(int done, int total)>& progress,
                            const std::function<void(int number)>& eachReady)
{
    const Result<CheckFormat> format = checkFormat();
    if (!format)
        return Result<Composed>::failure(format.error());
    // The builder and the amount limit are made once for the whole run, so a settings file edited
    // halfway cannot lead to checks of one run being judged by different rules.
    const CheckPageBuilder builder(format.value(), QLocale(), draftOptions());
    AmountCheck amountCheck(AmountLimit::read(m_settings.amountLimitPath));
    if (!eachReady)
        return composeWith(checks, builder, amountCheck, progress);
    const Keep letGo = [&eachReady](int, int, const CheckToSend& check, const CheckPage&) {
        eachReady(check.number);
    };
    return composeWith(checks, builder, amountCheck, progress, letGo);
}

// The register's latest print of each check a run sends (PrintRegister::latestPrints() for the
// run's checks), asked about a block of the run's checks at a time: a run holds the answers about one
// block, and each block reads only its own checks' prints, however long the register has grown.
class CheckSender::EarlierPrints
{
public:
    EarlierPrints(const CheckSender& sender, const CheckSource& checks)
        : m_sender(sender), m_checks(checks), m_register(sender.m_store)
    {
    }

    // The latest print of the check at `index` in the run, whose identity is `identity`.
    Result<std::optional<PrintRegister::Entry>> of(int index, const QString& identity)
    {
        using Answer = Result<std::optional<PrintRegister::Entry>>;
        // A block starts at the index asked about, not at a multiple of kBlock, because checks
        // left out earlier never ask. In a run of 2500, asking about 0 reads 0 to 999; if 1000 to
        // 1002 are left out first, the next block is 1003 to 2002.
        if (index >= m_blockEnd || index < m_blockStart) {
            if (const Status read = readBlock(index); !read)
                return Answer::failure(read.error());
        }
        // A record changed since its block was read asks about its own identity.
        if (!m_asked.contains(identity)) {
            if (const Status read = ask({identity}); !read)
                return Answer::failure(read.error());
        }
        // The identity has been asked about by now, so its absence from m_latest means the
        // register holds no print of it, not that the answer is still unknown.
        const auto latest = m_latest.constFind(identity);
        return Answer::success(
            latest == m_latest.cend() ? std::nullopt : std::optional<PrintRegister::Entry>(latest.value()));
    }

private:
    static constexpr int kBlock = 1000;

    Status readBlock(int first)
    {
        m_blockStart = first;
        m_blockEnd = std::min(m_checks.count, first + kBlock);
        // Answers of the previous block are dropped here, which bounds what a long run holds. A
        // caller going back to an earlier index causes that part to be read again.
        m_asked.clear();
        m_latest.clear();
        QSet<QString> identities;
        for (int i = m_blockStart; i < m_blockEnd; ++i) {
            // A record that cannot be read is named when it is composed.
            const Result<ClientRecord> read = m_sender.recordOf(m_checks.check(i));
            if (!read)
                continue;
            // The amount check is not needed for this: composeTexts() alters only the amount and
            // the words, so the identity taken from the plain record equals the one composeWith()
            // asks about later.
            const CheckTexts texts = CheckTexts::fromRecord(read.value());
            if (const QString identity =
                    PrintRegister::identity(texts.transit, texts.account, texts.checknumber);
                !identity.isEmpty())
                identities.insert(identity);
        }
        return ask(identities);
    }

    Status ask(const QSet<QString>& identities)
    {
        const Result<QHash<QString, PrintRegister::Entry>> printed = m_register.latestPrintsOf(identities);
        if (!printed)
            return failed(printed.error());
        // Marked as asked only after the register answered. Doing it before would let a failed
        // read pass for a check that was never printed.
        m_asked.unite(identities);
        m_latest.insert(printed.value());
        return succeeded();
    }

    const CheckSender& m_sender;
    const CheckSource& m_checks;
    PrintRegister m_register;
    // With both bounds at 0 no index lies inside the block, so the first question reads one.
    int m_blockStart = 0;
    int m_blockEnd = 0;
    QSet<QString> m_asked;
    QHash<QString, PrintRegister::Entry> m_latest;
};

Result<ClientRecord> CheckSender::recordOf(const CheckToSend& check) const
{
    if (check.boxes)
        return Result<ClientRecord>::success(*check.boxes);
    Result<ClientRecord> read = m_store.read(check.key);
    // The record's number is put in front here because the store is given only the key; callers
    // pass this message on unchanged.
    if (!read)
        return Result<ClientRecord>::failure(QStringLiteral("Record %1: %2").arg(check.number).arg(read.error()));
    return read;
}

Result<CheckSender::Composing> CheckSender::composeTexts(const CheckToSend& check, AmountCheck& amountCheck) const
{
    const Result<ClientRecord> read = recordOf(check);
    if (!read)
        return Result<Composing>::failure(read.error());
    const ClientRecord& record = read.value();
    Composing composing{CheckTexts::fromRecord(record), {}};
    // The boxes hold what was typed, read as the amount box reads it; a stored record's amount is
    // read in the column's own form, never by the locale.
    composing.amount = check.boxes ? amountCheck.check(composing.texts.amount)
                                   : amountCheck.checkStored(record[ClientRecord::amount]);
    // Texts of an empty or refused amount are left as read, and the call still succeeds; the
    // verdict travels with them and the caller decides. Failure is kept for a record that cannot
    // be read.
    if (composing.amount.verdict == AmountCheck::Verdict::Accepted) {
        composing.texts.amount = composing.amount.amountText.value_or(composing.texts.amount);
        // Words shown in the boxes stay as they are, while a stored record always gets words made
        // from its amount. If the check supplies none they become empty, and missingParts() then
        // reports the amount in words.
        if (!check.boxes)
            composing.texts.longhand = composing.amount.longhand.value_or(QString());
    }
    return Result<Composing>::success(std::move(composing));
}

Result<CheckSender::Composed>
CheckSender::composeWith(const CheckSource& checks, const CheckPageBuilder& builder, AmountCheck& amountCheck,
                         const std::function<bool(int done, int total)>& progress, const Keep& keep)
{
    using Done = Result<Composed>;
    using Concern = SendQuestions::Concern;
    Composed composed;
    int& readyCount = composed.readyCount;
    // Every check of one run is judged against the same limit.
    // Each identity this run sends, and the first check (its index in `checks`) that sends it; where two
    // digests meet, the earlier check is composed again.
    RunIdentities inThisRun([&](int index) {
        // An earlier check that can no longer be read gives an empty identity, which cannot match
        // the one being looked for, since empty identities are never looked up or remembered.
        const Result<Composing> again = composeTexts(checks.check(index), amountCheck);
        return again ? PrintRegister::identity(again->texts.transit, again->texts.account,
                                               again->texts.checknumber)
                     : QString();
    });
    EarlierPrints printed(*this, checks);
    const int total = checks.count;
    for (int i = 0; i < total; ++i) {
        // Called before each check with the number already finished, so stopping at check i leaves
        // that check unread. A stop is a failure: the checks judged so far are not handed back.
        if (progress && !progress(i, total))
            return Done::failure(stoppedMessage());
        CheckToSend check = checks.check(i);
        // Every way out of the run passes through here, so the questions object hears of each
        // check left out and the list records it. answeredNo tells a refusal by the user from a
        // rule that allows no question.
        const auto leaveOut = [&](Concern concern, const QString& reason, bool answeredNo) {
            m_questions.leftOut(concern, check, reason, answeredNo);
            composed.leftOut.append({check, concern, reason, answeredNo});
        };
        // True when the check goes on: no concern, or the way of sending says to send it anyway.
        const auto mayGoOn = [&](Concern concern, const QString& reason) {
            if (m_questions.sendAnyway(concern, check, reason))
                return true;
            leaveOut(concern, reason, true);
            return false;
        };

        Result<Composing> composing = composeTexts(check, amountCheck);
        if (!composing)
            return Done::failure(composing.error());
        check.texts = std::move(composing->texts);
        const AmountCheck::Outcome& amount = composing->amount;
        // An empty or refused amount is left out without asking, because there is no amount to
        // print or to add to the total. The concerns further down can be overruled through
        // mayGoOn().
        if (amount.verdict == AmountCheck::Verdict::Empty) {
            leaveOut(Concern::NoAmount, noAmountReason(), false);
            continue;
        }
        if (amount.verdict != AmountCheck::Verdict::Accepted) {
            leaveOut(Concern::AmountRefused, amount.message ? amount.message->text : QString(), false);
            continue;
        }

        // mayGoOn() stands last in the condition so that a question is asked only when something
        // is missing. A yes lets the check go on to the remaining tests, so one check can raise
        // several questions.
        if (const QStringList missing = missingParts(check.texts);
            !missing.isEmpty() && !mayGoOn(Concern::Incomplete, incompleteReason(missing)))
            continue;
        if (const QList<BankNumbers::Problem> wrong =
                BankNumbers::problems(check.texts.transit, check.texts.account, check.texts.checknumber,
                                      builder.longestCheckNumber());
            !wrong.isEmpty() &&
            !mayGoOn(Concern::BankNumbers,
                     bankNumbersReason(BankNumbers::describe(wrong).replace(u'\n', u' '))))
            continue;
        // A check sent before, or twice in this run, could be deposited twice.
        const QString identity =
            PrintRegister::identity(check.texts.transit, check.texts.account, check.texts.checknumber);
        // An empty identity cannot be compared, so such a check skips both tests for a second
        // print and is not remembered.
        if (!identity.isEmpty()) {
            // Looked up before this check is remembered; the other way round it would find itself
            // and be called a duplicate.
            const std::optional<int> first = inThisRun.first(identity);
            const Result<std::optional<PrintRegister::Entry>> earlier = printed.of(i, identity);
            if (!earlier)
                return Done::failure(
                    QStringLiteral("The print register cannot be read: %1").arg(earlier.error()));
            // An earlier print in the register takes precedence over a duplicate within the run,
            // so a check to which both apply raises one question, not two.
            if (earlier.value()) {
                const PrintRegister::Entry& entry = *earlier.value();
                const bool deposited = entry.state() == PrintRegister::Entry::State::Deposited;
                if (!mayGoOn(deposited ? Concern::Deposited : Concern::PrintedBefore,
                             deposited ? depositedReason(entry) : printedBeforeReason(entry)))
                    continue;
            } else if (first) {
                if (!mayGoOn(Concern::SameInThisRun, sameInThisRunReason(checks.check(*first).number)))
                    continue;
            }
            // Only checks that go on get here, and only the first of equal ones is remembered. If
            // records 4, 7 and 9 are the same check and none is in the register, both 7 and 9 are
            // said to equal record 4, even when 7 was sent anyway.
            if (!first)
                inThisRun.remember(identity, i);
        }

        CheckPage page = builder.build(check.texts);
        // A page that cannot be built ends the whole run instead of leaving one check out, since
        // there is no question that could let it pass.
        if (!page.complete())
            return Done::failure(page.failure->message());
        composed.totalCents += amount.cents;
        // readyCount is still the index of this check here, counted from 0, and is raised
        // afterwards. Of five checks with the second left out, the third arrives with ready index
        // 1 and source index 2.
        if (keep)
            keep(readyCount, i, check, page);
        else
            composed.ready.append({std::move(check), std::move(page)});
        ++readyCount;
    }
    if (progress)
        progress(total, total);
    return Done::success(std::move(composed));
}

namespace {
// A digest of every text a check shows: a record read again whose texts give the same digest prints
// the same check.
size_t digestOf(const CheckTexts& texts)
{
    // Each hash seeds the next, so the order of the texts counts too. The digest is compared only
    // within one run and never stored. A text newly shown on the check must be added here, or a
    // change to it between judging and painting goes unnoticed.
    size_t seed = 0;
    for (const QString& line : texts.address)
        seed = qHashMulti(seed, line);
    for (const QString& line : texts.bank)
        seed = qHashMulti(seed, line);
    return qHashMulti(seed, texts.branch, texts.checknumber, texts.checkdate, texts.payee, texts.amount,
                      texts.longhand, texts.memo1, texts.memo2, texts.sig1, texts.sig2, texts.transit,
                      texts.account);
}

// What a run keeps of a ready check from composing to the register's record: where it stands among the
// checks chosen, and the digest of the texts judged.
struct KeptCheck
{
    int sourceIndex;
    size_t digest;
};
} // namespace

QString CheckSender::changedMessage(int number)
{
    return QStringLiteral("Nothing was printed: record %1 was changed while the checks were being printed. "
                          "Print them again.")
        .arg(number);
}

CheckSource CheckSource::of(const QList<CheckToSend>& checks)
{
    // The list is captured by value, so the source stays usable after the caller's own list is
    // gone; Qt's implicit sharing makes that copy cheap.
    return {int(checks.size()), [checks](int index) { return checks.at(index); }};
}

Result<CheckSender::Sent> CheckSender::send(const QList<CheckToSend>& checks, CheckOutput& output,
                                            const Progress& progress)
{
    return send(CheckSource::of(checks), output, progress);
}

Result<CheckSender::Sent> CheckSender::send(const CheckSource& checks, CheckOutput& output,
                                            const Progress& progress)
{
    using Done = Result<Sent>;
    // An output that must not be written is refused before anything else.
    if (const std::optional<QString> refusal = output.refusal())
        return Done::failure(*refusal);
    if (const std::optional<QString> problem = SheetLayout::problem(m_settings.perSheet, m_settings.startAt))
        return Done::failure(*problem);
    const Result<CheckFormat> format = checkFormat();
    if (!format)
        return Done::failure(format.error());

    // From the register's answers to its record no other program prints from this database.
    const Result<std::shared_ptr<void>> lock = PrintingLock::take(m_store, m_settings.lockWaitMs);
    // The handle lives in a local variable, so the lock is held until send() returns: through the
    // user's questions, the choice of a file and the following of the job. Other programs can wait
    // that long.
    if (!lock)
        return Done::failure(lock.error());
    PrintRegister printRegister(m_store);
    if (const Status prepared = printRegister.prepare(); !prepared)
        return Done::failure(prepared.error());
    // Elements that would miss the paper, in whichever slot of a sheet their check lands, are named
    // before paper is spent: each check's page is measured as it is composed, and made again as it is
    // painted, so that a long run holds one page at a time.
    const Result<PrintableArea> area = output.printableArea();
    if (!area)
        return Done::failure(area.error());
    const SheetLayout layout{m_settings.perSheet, m_settings.startAt, area->checkHeightHundredths};
    QList<PageBounds::Finding> findings;
    // Of each ready check only where to read it again, the digest of its texts and what its register
    // entry needs are kept; its texts are composed again as it is painted.
    QList<KeptCheck> kept;
    PackedTexts entryTexts;
    const auto keep = [&](int readyIndex, int sourceIndex, const CheckToSend& check, const CheckPage& page) {
        // The slot on the sheet follows from the ready index, because checks left out take no
        // space. With three a sheet starting at slot 2, ready checks 0 and 1 take slots 2 and 3,
        // and check 2 opens the next sheet.
        findings += PageBounds::findingsOf(page, readyIndex, area->inches, area->name, area->offset, layout);
        kept.append({sourceIndex, digestOf(check.texts)});
        const PrintRegister::Entry entry = entryFor(check.texts, QString());
        // The order of these six texts is a contract with the entries source below, which takes
        // them back by position.
        entryTexts.append({entry.client, entry.checknumber, entry.amount, entry.transit, entry.account, entry.payee});
    };

    Sent sent;
    sent.placeText = output.placeText();
    const CheckPageBuilder builder(format.value(), QLocale(), draftOptions());
    // Every check of one run is judged against the same limit, also as it is composed again.
    AmountCheck amountCheck(AmountLimit::read(m_settings.amountLimitPath));
    Result<Composed> composed = composeWith(checks, builder, amountCheck, progress.composing, keep);
    if (!composed)
        return Done::failure(composed.error());
    sent.composed = std::move(composed.value());
    // With nothing ready the run ends as a success with count 0, before the user is asked about
    // paper or a file; the checks left out are in sent.composed.
    if (kept.isEmpty())
        return Done::success(std::move(sent));
    if (!findings.isEmpty() && !m_questions.sendOffPage(findings)) {
        sent.gaveUp = true;
        return Done::success(std::move(sent));
    }
    if (!output.choose()) {
        sent.gaveUp = true;
        return Done::success(std::move(sent));
    }
    // A file chosen only now names the place only now.
    sent.placeText = output.placeText();
    // Asked a second time because choose() may have settled on a different file than the one
    // tested at the start.
    if (const std::optional<QString> refusal = output.refusal())
        return Done::failure(*refusal);

    // The register must be able to take every check before one is sent.
    const QString destination = output.registerName();
    // Captured by reference by the entries source, which is read twice. While canRecord() tries
    // the entries it is 0 and they appear as Printed; after delivery it holds the real job, and
    // record() writes them as Sent if it is above 0.
    int jobId = 0;
    const PrintRegister::EntrySource entries{int(kept.size()), [&](int index) {
                                                 const QStringList texts = entryTexts.at(index);
                                                 PrintRegister::Entry entry;
                                                 entry.client = texts.at(0);
                                                 entry.checknumber = texts.at(1);
                                                 entry.amount = texts.at(2);
                                                 entry.transit = texts.at(3);
                                                 entry.account = texts.at(4);
                                                 entry.payee = texts.at(5);
                                                 entry.destination = destination;
                                                 // A printer's job counts as printed only once the
                                                 // printer took it whole: the checks are recorded as
                                                 // sent at once, and then as what became of the job.
                                                 entry.jobId = jobId;
                                                 entry.job = jobId > 0 ? PrintRegister::Entry::Job::Sent
                                                                       : PrintRegister::Entry::Job::Printed;
                                                 return entry;
                                             }};
    if (const Status takes = printRegister.canRecord(entries); !takes)
        return Done::failure(QStringLiteral("Nothing was printed: %1").arg(takes.error()));

    // Each page is composed again from its record as it is painted; a record changed meanwhile ends
    // the document before anything of it is sent.
    std::optional<int> changed;
    // Runs while output.send() paints, not here. It refers to locals of this function, so the
    // source must not be kept beyond this call.
    const PageSource checkPages{int(kept.size()), [&](int index) {
                                    const KeptCheck& check = kept.at(index);
                                    const CheckToSend chosen = checks.check(check.sourceIndex);
                                    const Result<Composing> again = composeTexts(chosen, amountCheck);
                                    // A record that can no longer be read is treated like one that
                                    // was changed: in both cases what would be painted is not what
                                    // was judged.
                                    if (!again || digestOf(again->texts) != check.digest) {
                                        // Remembered outside the page so that the message below
                                        // names the record, whatever error the output itself
                                        // reports for the broken document.
                                        changed = chosen.number;
                                        CheckPage page;
                                        page.failure = PrintFailure{PrintFailure::PrinterFailed,
                                                                    changedMessage(chosen.number)};
                                        return page;
                                    }
                                    return builder.build(again->texts);
                                }};
    if (const Status delivered = output.send(layout.sheets(checkPages), progress.sending); !delivered)
        return Done::failure(changed ? changedMessage(*changed) : delivered.error());
    sent.count = int(kept.size());
    sent.jobId = output.jobId();
    // Must be set before record() reads the entries, or a printer's checks would be entered as
    // printed with no job to follow.
    jobId = sent.jobId;
    // From here on the checks have been delivered, so this failure must not be read as nothing
    // sent; its message says that they went but are not in the register.
    if (const Status recorded = printRegister.record(entries); !recorded)
        return Done::failure(notRecordedMessage(sent.count, recorded.error()));
    // Without a job there is nothing to follow, and the entries already stand as printed.
    if (sent.jobId <= 0)
        return Done::success(std::move(sent));
    const PrintSystem::JobStatus job = PrintSystem::follow(sent.jobId, m_settings.jobWaitMs);
    using JobState = PrintSystem::JobStatus::State;
    if (job.state == JobState::Completed) {
        printRegister.recordJob(sent.jobId, PrintRegister::Entry::Job::Printed);
        return Done::success(std::move(sent));
    }
    // The register is corrected before the failure is returned, because the message tells the user
    // that it shows these checks as not printed.
    if (job.state == JobState::Aborted || job.state == JobState::Cancelled) {
        const bool aborted = job.state == JobState::Aborted;
        printRegister.recordJob(sent.jobId, aborted ? PrintRegister::Entry::Job::Aborted
                                                    : PrintRegister::Entry::Job::Cancelled);
        QString what = aborted ? QStringLiteral("aborted by the printer") : QStringLiteral("cancelled");
        if (!job.reason.isEmpty())
            what += QStringLiteral(" (%1)").arg(job.reason);
        return Done::failure(notPrintedMessage(sent.count, sent.placeText, sent.jobId, what));
    }
    // In any other state when following ends, the result is a success marked pending, and the
    // entries keep the Sent state they were recorded with.
    sent.pending = true;
    return Done::success(std::move(sent));
}

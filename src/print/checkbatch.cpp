/*
 * Takes the requested record numbers in order and puts each through the same stages: read, amount
 * check, bank number check, search for duplicates, page building. The first stage that objects
 * records a refusal, or counts a skipped check, and the loop moves on to the next record. A failed
 * read or a stop request instead ends the whole run, and the checks composed so far are not
 * returned.
 */
#include "print/checkbatch.h"

#include "common/money.h"
#include "print/checkpagebuilder.h"
#include "records/banknumbers.h"
#include "records/clientstore.h"
#include "records/printregister.h"

#include <QHash>

Result<CheckBatch::Composed> CheckBatch::compose(ClientStore& store, const Request& request)
{
    using Done = Result<Composed>;
    Composed composed;
    // Maps a check's identity to the record that first used it, so that a later duplicate can name
    // that record.
    QHash<QString, int> inThisBatch;
    const int total = int(request.numbers.size());
    int done = 0;
    for (const int number : request.numbers) {
        // Asked before each record with the count already handled: three records give 0, 1 and 2
        // here, and 3 in the call after the loop.
        if (request.progress && !request.progress(done, total))
            return Done::failure(stoppedMessage());
        // Counted before any stage can skip the record, so refused ones advance the progress too.
        ++done;
        // Record n has its key at index n - 1. With 5 keys, 1 to 5 pass, while 0 and 6 are refused
        // before the list is indexed.
        if (number < 1 || number > request.keys.size()) {
            composed.refused.append(
                {number, QString(),
                 QStringLiteral("There is no record %1: the client database holds %2 client records.")
                     .arg(number)
                     .arg(request.keys.size())});
            continue;
        }
        const Result<ClientRecord> record = store.read(request.keys.at(number - 1));
        if (!record)
            return Done::failure(QStringLiteral("Record %1: %2").arg(number).arg(record.error()));
        CheckTexts texts = CheckTexts::fromRecord(record.value());
        texts.amount = Money::shownAmount(record.value()[ClientRecord::amount]);
        const QString client = texts.address[0].trimmed();
        // Unlike progress, checkAmount is called without a test for being set, so every request
        // with a valid record number must supply it.
        const CheckedAmount amount = request.checkAmount(texts.amount);
        if (!amount.accepted) {
            composed.refused.append({number, client, amount.message});
            continue;
        }
        // From here on the page and the total use the text the rule returned, not the stored one.
        texts.amount = amount.amountText;
        texts.longhand = amount.longhand;
        // A number a bank's reader would refuse is left out, as the print command leaves it out.
        if (const QList<BankNumbers::Problem> wrong =
                BankNumbers::problems(texts.transit, texts.account, texts.checknumber);
            !wrong.isEmpty()) {
            composed.refused.append(
                {number, client, BankNumbers::describe(wrong).replace(QLatin1Char('\n'), QLatin1Char(' '))});
            continue;
        }
        const QString identity = PrintRegister::identity(texts.transit, texts.account, texts.checknumber);
        // Printing again turns off both duplicate tests, the register's and the batch's own. A
        // check with an empty identity cannot be compared and passes them as well.
        if (request.printedChecks != Request::Printed::Print && !identity.isEmpty()) {
            if (request.printed.contains(identity)) {
                if (request.printedChecks == Request::Printed::Skip) {
                    ++composed.printedBefore;
                } else {
                    composed.refused.append(
                        {number, client,
                         QStringLiteral("Check %1 was printed before (see Print Register...).")
                             .arg(texts.checknumber.trimmed())});
                }
                continue;
            }
            // The first record keeps the check: if records 4 and 9 match, 9 is refused and its
            // reason names 4.
            if (const auto same = inThisBatch.constFind(identity); same != inThisBatch.cend()) {
                composed.refused.append(
                    {number, client,
                     QStringLiteral("The same check (transit, account and check number) as "
                                    "record %1.")
                         .arg(same.value())});
                continue;
            }
            inThisBatch.insert(identity, number);
        }
        CheckPage page = CheckPageBuilder::build(request.format, texts);
        if (!page.complete()) {
            composed.refused.append({number, client, page.failure->message()});
            continue;
        }
        // Added only once the page is complete, so refused checks never count, and before the next
        // line moves texts away.
        composed.totalCents += Money::centsFromBoxText(texts.amount).value_or(0);
        composed.checks.append({number, std::move(texts), std::move(page)});
    }
    // The answer is ignored here, as no record is left to stop.
    if (request.progress)
        request.progress(done, total);
    return Done::success(std::move(composed));
}

/*
 * Turns client records into checked debits and lays batches of debits out as the bytes of a NACHA
 * file. AchDebit::fromRecord() does the checking, and NachaFile::write() then trusts its input and
 * reports no errors. The small helpers at the top give fields of fixed width, and Record appends
 * each finished line and counts it. Totals, hashes and counts build up from entry to batch to
 * file, so the control records must come after what they sum up. The record count also decides the
 * block count and the filler at the end.
 */
#include "ach/nachafile.h"

#include "common/money.h"
#include "records/banknumbers.h"

namespace {

// A field of `width` characters: text left-justified and padded with blanks, cut where longer.
QByteArray text(const QString& value, int width)
{
    // Cutting comes first, so the padding is never negative: "FIRST BANK" in 23 characters gets 13
    // blanks.
    QByteArray field = value.left(width).toLatin1();
    field.append(QByteArray(width - field.size(), ' '));
    return field;
}

// A field of `width` digits, right-justified with leading zeros.
QByteArray number(qint64 value, int width)
{
    // The value must fit the width: truncation keeps the leading digits and drops the last ones,
    // so the record keeps its length but the number is wrong. 1234 in 10 digits gives 0000001234.
    return QByteArray::number(value).rightJustified(width, '0', true);
}

// Needs a valid date, as an invalid one gives no characters and shortens the record. March 5, 2024
// gives 240305.
QByteArray yymmdd(const QDate& date)
{
    return date.toString(QStringLiteral("yyMMdd")).toLatin1();
}

// A field folded for NACHA's alphanumeric set.
QByteArray name(const QString& value, int width)
{
    // Folding comes before cutting because it can lengthen a name, as "ß" becomes "SS".
    return text(AchSettings::foldedAscii(value), width);
}

// Holds references to the caller's bytes and counter, so write() sees the count grow with each
// record.
struct Record
{
    QByteArray& out;
    int& records;
    void add(const QByteArray& record)
    {
        // The size is checked before CR LF is added; the line end is no part of the 94 characters.
        Q_ASSERT(record.size() == NachaFile::kRecordSize);
        out += record;
        out += "\r\n";
        ++records;
    }
};

} // namespace

QString NachaFile::secText(Sec sec)
{
    switch (sec) {
    case Sec::Tel:
        return QStringLiteral("TEL");
    case Sec::Ppd:
        return QStringLiteral("PPD");
    case Sec::Web:
        break;
    }
    return QStringLiteral("WEB");
}

// Case does not matter, but blanks do: "web" is found, " web" is not.
std::optional<NachaFile::Sec> NachaFile::secFromText(const QString& given)
{
    for (const Sec sec : {Sec::Tel, Sec::Web, Sec::Ppd}) {
        if (given.compare(secText(sec), Qt::CaseInsensitive) == 0)
            return sec;
    }
    return std::nullopt;
}

QString NachaFile::modifiers()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

// Gathers the problems of all fields instead of stopping at the first, so one failure tells the
// user everything to correct in the record.
Result<AchDebit> AchDebit::fromRecord(const ClientRecord& record, qint64 limitCents)
{
    using R = Result<AchDebit>;
    AchDebit debit;
    QStringList problems;
    const QString givenName = record[ClientRecord::address1].trimmed();
    debit.name = AchSettings::foldedAscii(givenName);
    if (debit.name.isEmpty())
        problems.append(QStringLiteral("it has no name on its first account line."));
    else if (!AchSettings::isAlphanumeric(debit.name))
        problems.append(
            QStringLiteral("its name \"%1\" holds characters an ACH entry cannot carry.").arg(givenName));
    // Cut after the check, so a character that cannot be carried is refused even beyond the 22nd
    // place. The second trim drops a blank the cut may leave at the end.
    debit.name = debit.name.left(NachaFile::kMostNameCharacters).trimmed();

    debit.routing = record[ClientRecord::transit].trimmed();
    if (debit.routing.isEmpty())
        problems.append(QStringLiteral("it has no transit (routing) number."));
    else if (!BankNumbers::isRoutingNumber(debit.routing))
        problems.append(
            QStringLiteral("its transit number \"%1\" is no routing number: %2")
                .arg(debit.routing, BankNumbers::problem(BankNumbers::Kind::Transit, debit.routing)
                                        .value_or(QStringLiteral("it fails the check digit."))));

    // The account as the bank keeps it: its digits; the blanks and dash symbols of the MICR line are no
    // part of the number.
    const QString givenAccount = record[ClientRecord::account].trimmed();
    // "12-345 6D78" becomes "12345678". Other characters are kept, so that the digit check below
    // refuses them.
    for (const QChar c : givenAccount) {
        if (c == u' ' || c == u'D' || c == u'd' || c == QChar(0x2449) || c == u'-')
            continue;
        debit.account += c;
    }
    // An account of nothing but dashes ends up empty here and is refused as not being digits,
    // while a blank field gets its own message.
    bool accountDigits = !debit.account.isEmpty();
    for (const QChar c : debit.account)
        accountDigits = accountDigits && c >= u'0' && c <= u'9';
    if (givenAccount.isEmpty())
        problems.append(QStringLiteral("it has no account number."));
    else if (!accountDigits || debit.account.size() > NachaFile::kMostAccountCharacters)
        problems.append(QStringLiteral("its account number \"%1\" is not 1 to %2 digits.")
                            .arg(givenAccount)
                            .arg(NachaFile::kMostAccountCharacters));

    const QString amount = record[ClientRecord::amount].trimmed();
    const std::optional<qint64> cents = Money::centsFromStored(amount);
    // The caller's limit can lower the format's maximum but not raise it, so the amount fits its
    // 10 digits.
    const qint64 most = qMin(limitCents, NachaFile::kMostEntryCents);
    if (amount.isEmpty())
        problems.append(QStringLiteral("it has no amount."));
    else if (!cents)
        problems.append(QStringLiteral("its amount \"%1\" is no amount.").arg(amount));
    else if (*cents < 1)
        problems.append(QStringLiteral("its amount %1 is no debit.").arg(Money::currencyText(*cents)));
    else if (*cents > most)
        problems.append(QStringLiteral("its amount %1 is over the limit of %2.")
                            .arg(Money::currencyText(*cents), Money::currencyText(most)));
    // The 0 stands in for an unreadable amount and never leaves this method, since a problem was
    // recorded for it.
    debit.cents = cents.value_or(0);

    debit.identification = record[ClientRecord::checknumber].trimmed();
    if (debit.identification.isEmpty())
        problems.append(QStringLiteral("it has no check number, which identifies its debit."));
    else if (debit.identification.size() > NachaFile::kMostIdentificationCharacters ||
             !AchSettings::isAlphanumeric(debit.identification))
        problems.append(QStringLiteral("its check number \"%1\" is not 1 to %2 ASCII characters.")
                            .arg(debit.identification)
                            .arg(NachaFile::kMostIdentificationCharacters));
    if (!problems.isEmpty())
        return R::failure(problems.join(u' '));
    return R::success(debit);
}

NachaFile::Written NachaFile::write(const AchSettings& settings, const QDateTime& created, QChar modifier,
                                    const QList<Batch>& batches)
{
    Written written;
    int records = 0;
    qsizetype entries = 0;
    for (const Batch& batch : batches)
        entries += batch.debits.size() + 1;
    // Room for an upper bound: per batch its debits, one offset, a header and a control, then the
    // two file records and a block of filler, each with CR LF.
    written.bytes.reserve((entries + 2 * batches.size() + 2 + kBlockingFactor) * (kRecordSize + 2));
    Record add{written.bytes, records};

    // Both bank fields are 10 wide, so a 9-digit routing number gets a blank in front.
    const QByteArray destination = ' ' + settings.immediateDestination.toLatin1();
    const QByteArray origin = settings.immediateOrigin.size() == 9 ? ' ' + settings.immediateOrigin.toLatin1()
                                                                   : settings.immediateOrigin.toLatin1();
    // The field widths add up to 94. "094" and "10" repeat kRecordSize and kBlockingFactor as text
    // and must change along with them.
    add.add("101" + destination + origin + yymmdd(created.date()) +
            created.time().toString(QStringLiteral("HHmm")).toLatin1() +
            QByteArray(1, char(modifier.toLatin1())) + "094" + "10" + "1" +
            name(settings.destinationName, 23) + name(settings.originName, 23) + text(QString(), 8));

    const QByteArray odfi = settings.originatingDfi.toLatin1();
    const QByteArray companyId = text(settings.companyId, 10);
    const bool offset = !settings.offsetAccount.isEmpty();
    const QByteArray serviceClass = offset ? "200" : "225";
    qint64 fileHash = 0;
    int batchNumber = 0;
    // Not reset between batches, so no two entries of a file share a trace sequence number.
    int sequence = 0;
    for (const Batch& batch : batches) {
        ++batchNumber;
        const QByteArray sec = secText(batch.sec).toLatin1();
        add.add("5" + serviceClass + name(settings.companyName, 16) + text(QString(), 20) + companyId + sec +
                name(settings.entryDescription, 10) + text(QString(), 6) + yymmdd(batch.effective) +
                text(QString(), 3) + "1" + odfi + number(batchNumber, 7));
        // A two-character field: the payment type code and a blank, or two blanks for PPD.
        const QByteArray paymentType = batch.sec == Sec::Ppd                         ? QByteArray("  ")
                                       : batch.paymentType == PaymentType::Recurring ? QByteArray("R ")
                                                                                     : QByteArray("S ");
        qint64 hash = 0;
        qint64 debits = 0;
        int count = 0;
        // Writes one entry and updates the sequence, count and hash, but not the money totals,
        // which the callers add up. The routing number goes in unpadded and must have 9 digits.
        const auto entry = [&](const QByteArray& code, const QString& routing, const QString& account,
                               qint64 cents, const QString& identification, const QString& who,
                               const QByteArray& discretionary) {
            ++sequence;
            ++count;
            // The hash adds the routing number without its check digit: 091000019 counts as
            // 9100001.
            hash += routing.left(8).toLongLong();
            const QByteArray trace = odfi + number(sequence, 7);
            add.add("6" + code + routing.toLatin1() + text(account, 17) + number(cents, 10) +
                    text(identification, 15) + text(who, 22) + discretionary + "0" + trace);
            return QString::fromLatin1(trace);
        };
        QStringList traces;
        traces.reserve(batch.debits.size());
        for (const AchDebit& debit : batch.debits) {
            traces.append(entry("27", debit.routing, debit.account, debit.cents, debit.identification,
                                debit.name, paymentType));
            debits += debit.cents;
        }
        qint64 credits = 0;
        // Debits of 12.50 and 30.00 bring one credit of 42.50, and the batch counts 3 entries. The
        // credit's trace number is not kept, so the traces match batch.debits one to one.
        if (offset) {
            entry("22", settings.originatingRoutingNumber(), settings.offsetAccount, debits, QString(),
                  AchSettings::foldedAscii(settings.companyName).left(kMostNameCharacters), QByteArray("  "));
            credits = debits;
        }
        // The remainder keeps the last 10 digits of the hash, where number() alone would keep the
        // first: 12345678901 gives 2345678901.
        add.add("8" + serviceClass + number(count, 6) + number(hash % 10000000000LL, 10) +
                number(debits, 12) + number(credits, 12) + companyId + text(QString(), 19) +
                text(QString(), 6) + odfi + number(batchNumber, 7));
        written.traceNumbers.append(traces);
        written.entryCount += count;
        written.debitCents += debits;
        written.creditCents += credits;
        fileHash += hash;
    }
    // Counts the file control about to be written and rounds up: after 10 records, (10 + 1 + 9) /
    // 10 gives 2 blocks.
    const int blocks = (records + 1 + kBlockingFactor - 1) / kBlockingFactor;
    add.add("9" + number(batchNumber, 6) + number(blocks, 6) + number(written.entryCount, 8) +
            number(fileHash % 10000000000LL, 10) + number(written.debitCents, 12) +
            number(written.creditCents, 12) + text(QString(), 39));
    // Each add() raises the count this loop tests; 11 records get 9 lines of nines, and a full
    // block gets none.
    while (records % kBlockingFactor != 0)
        add.add(QByteArray(kRecordSize, '9'));
    return written;
}

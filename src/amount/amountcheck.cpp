#include "amount/amountcheck.h"

#include "amount/longhand.h"
#include "common/money.h"

namespace {

const char* const kInvalidCharacter =
    "An Invalid character has been entered in the amount section. Please re-enter a correct amount.";
const char* const kUnderLimit = "Invalid entry. Checks must be drawn for atleast $1.00 or more";

bool isBlank(QChar c)
{
    // Spaces, and the no-break spaces that amounts copied from elsewhere may carry around them.
    return c == u' ' || c == QChar(0x00a0) || c == QChar(0x202f);
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Removes a leading "$", so that a box already in currency form passes the check again unchanged.
QString withoutDollarSign(const QString& text)
{
    return text.startsWith(u'$') ? trimBlanks(text.mid(1)) : text;
}

// Whether the exact amount is above the limit; "999.991" is above 999.99, though it rounds to 999.99.
// Compared digit by digit, so that no length of text is too long to judge.
bool isOverLimit(const Money::BoxAmount& d, qint64 limitCents)
{
    qsizetype firstDigit = 0;
    while (firstDigit < d.whole.size() && d.whole[firstDigit] == u'0')
        ++firstDigit;
    const QString whole = d.whole.mid(firstDigit);
    const QString limitWhole = limitCents >= 100 ? QString::number(limitCents / 100) : QString();
    if (whole.size() != limitWhole.size())
        return whole.size() > limitWhole.size();
    if (whole != limitWhole)
        return whole > limitWhole;
    const QString limitFraction = QStringLiteral("%1").arg(limitCents % 100, 2, 10, QLatin1Char('0'));
    for (qsizetype i = 0; i < d.fraction.size(); ++i) {
        const QChar limitDigit = i < limitFraction.size() ? limitFraction[i] : QChar(u'0');
        if (d.fraction[i] != limitDigit)
            return d.fraction[i] > limitDigit;
    }
    return false;
}

// A refused amount: its message, the text the amount box then holds (none: unchanged), focus back.
AmountCheck::Outcome refusal(AmountCheck::Verdict verdict, MessagePort::Message message,
                             std::optional<QString> amountText)
{
    AmountCheck::Outcome outcome;
    outcome.verdict = verdict;
    outcome.message = std::move(message);
    outcome.amountText = std::move(amountText);
    outcome.focusBack = true;
    return outcome;
}

// A refusal that writes an amount into the box: the box shows it in its currency form and the
// longhand box its words, so that the words always state the amount the box ends with.
AmountCheck::Outcome refusalWriting(AmountCheck::Verdict verdict, MessagePort::Message message, qint64 cents)
{
    AmountCheck::Outcome outcome = refusal(verdict, std::move(message), Money::currencyText(cents));
    outcome.longhand = Longhand::words(cents);
    return outcome;
}

// A refusal that leaves the box as it is: its text states no amount a check may be drawn for, so the
// longhand box is emptied rather than keep the words of an earlier amount.
AmountCheck::Outcome refusalKeeping(AmountCheck::Verdict verdict, MessagePort::Message message)
{
    AmountCheck::Outcome outcome = refusal(verdict, std::move(message), std::nullopt);
    outcome.longhand = QString();
    return outcome;
}

constexpr qint64 kInvalidCharacterCents = 100; // the box is set to 1.00

AmountCheck::Outcome invalidCharacter()
{
    return refusalWriting(AmountCheck::Verdict::InvalidCharacter,
                          {QString::fromLatin1(kInvalidCharacter), QStringLiteral("Invalid character"),
                           MessagePort::Icon::Stop},
                          kInvalidCharacterCents);
}

// The limit's message; when amountlimit.txt could not be taken, why, since the written limit then
// refuses the amount.
AmountCheck::Outcome overLimit(const AmountLimit& limit)
{
    QString text = limit.overLimitMessage();
    if (!limit.problem().isEmpty())
        text += QStringLiteral("\n\n") + limit.problem();
    return refusalWriting(AmountCheck::Verdict::OverLimit, {text, QString()}, limit.cents());
}

AmountCheck::Outcome underLimit()
{
    return refusalKeeping(AmountCheck::Verdict::UnderLimit, {QString::fromLatin1(kUnderLimit), QString()});
}

// A text that states two amounts a thousand times apart: the box keeps what was typed, so that the
// user can say which was meant, and the message names both.
AmountCheck::Outcome twoReadings(const QString& boxText, const Money::TwoReadings& readings)
{
    return refusalKeeping(AmountCheck::Verdict::TwoReadings,
                          {Money::twoReadingsMessage(boxText, readings), QStringLiteral("Amount"),
                           MessagePort::Icon::Exclamation});
}

// An empty box: it keeps its text and shows no message; the longhand box is emptied, since its words
// state the amount the box shows, and there is none.
AmountCheck::Outcome empty()
{
    AmountCheck::Outcome outcome;
    outcome.verdict = AmountCheck::Verdict::Empty;
    outcome.longhand = QString();
    return outcome;
}

} // namespace

AmountCheck::Outcome AmountCheck::check(const QString& boxText)
{
    return check(boxText, QLocale());
}

AmountCheck::Outcome AmountCheck::checkStored(const QString& amountColumn)
{
    // The column's own forms only: its plain decimal, or the currency form read as written. Any other
    // text there was stored without being an amount, and is refused as such.
    if (trimBlanks(amountColumn).isEmpty())
        return check(amountColumn, QLocale::c());
    const auto cents = Money::centsFromRecord(amountColumn);
    if (!cents) {
        m_amountText = trimBlanks(amountColumn);
        return invalidCharacter();
    }
    return check(Money::currencyText(*cents), QLocale::c());
}

AmountCheck::Outcome AmountCheck::check(const QString& boxText, const QLocale& locale)
{
    // Only a box of blanks is empty; a lone "$" or "+" is a text that is no amount.
    if (trimBlanks(boxText).isEmpty()) {
        m_amountText.clear();
        return empty();
    }

    m_amountText = withoutDollarSign(trimBlanks(boxText));
    if (m_amountText.startsWith(u'-') || m_amountText.startsWith(u'+')) {
        const bool negative = m_amountText.startsWith(u'-');
        m_amountText = withoutDollarSign(trimBlanks(m_amountText.mid(1)));
        if (negative)
            m_amountText.prepend(u'-');
    }

    // The refusals in their order: not a number, below zero, above the upper limit, below the lower
    // limit. The amount is read as the record store reads the box, so what is printed and what is
    // stored are one amount.
    const Money::AmountReading reading = Money::readAmount(boxText, locale);
    if (reading.twoWays)
        return twoReadings(boxText, *reading.twoWays);
    const auto& decimal = reading.amount;
    if (!decimal)
        return invalidCharacter();
    if (decimal->negative)
        return underLimit();
    if (isOverLimit(*decimal, m_limit.cents()))
        return overLimit(m_limit);
    // Below 1.00 as typed: a leading "0" (also '01.00') or a leading point.
    if (decimal->whole.isEmpty() || decimal->whole.startsWith(u'0'))
        return underLimit();

    // The words state the amount the box will show: the amount in cents, rounded as the currency form
    // rounds, written with two decimals.
    const auto cents = Money::centsFromDecimal(QString(decimal->whole + u'.' + decimal->fraction), u'.');
    if (!cents)
        return invalidCharacter();
    const QString words = Longhand::words(*cents);
    if (words.isEmpty())
        return invalidCharacter();

    Outcome outcome;
    outcome.verdict = Verdict::Accepted;
    outcome.amountText = Money::currencyText(*cents);
    outcome.longhand = words;
    outcome.cents = *cents;
    return outcome;
}

QString AmountCheck::wordsToStore(const QString& boxText)
{
    const Outcome outcome = check(boxText);
    return outcome.verdict == Verdict::Accepted ? outcome.longhand.value_or(QString()) : QString();
}

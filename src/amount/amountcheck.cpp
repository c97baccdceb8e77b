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

AmountCheck::Outcome invalidCharacter()
{
    return refusal(AmountCheck::Verdict::InvalidCharacter,
                   {QString::fromLatin1(kInvalidCharacter), QStringLiteral("Invalid character"),
                    MessagePort::Icon::Stop},
                   QStringLiteral("1.00"));
}

// The limit's message; when amountlimit.txt could not be taken, why, since the written limit then
// refuses the amount.
AmountCheck::Outcome overLimit(const AmountLimit& limit)
{
    QString text = limit.overLimitMessage();
    if (!limit.problem().isEmpty())
        text += QStringLiteral("\n\n") + limit.problem();
    return refusal(AmountCheck::Verdict::OverLimit, {text, QString()}, limit.boxText());
}

AmountCheck::Outcome underLimit()
{
    return refusal(AmountCheck::Verdict::UnderLimit, {QString::fromLatin1(kUnderLimit), QString()},
                   std::nullopt);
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
    const auto decimal = Money::readBoxText(boxText);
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

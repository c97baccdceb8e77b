#include "amountcheck.h"

#include "money.h"

namespace {

const char* const kInvalidCharacter =
    "An Invalid character has been entered in the amount section. Please re-enter a correct amount.";
const char* const kOverLimit = "Limited value of 999.99 or less in this version.";
const char* const kUnderLimit = "Invalid entry. Checks must be drawn for atleast $1.00 or more";

bool isBlank(QChar c)
{
    // Spaces, and the no-break spaces a locale's currency form puts between symbol and number.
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

// Removes a leading "$", or the locale's currency symbol before or after the number, so that a box
// already in currency form passes the check again unchanged.
QString withoutCurrencySymbol(const QString& text)
{
    if (text.startsWith(u'$'))
        return trimBlanks(text.mid(1));
    const QString symbol = Money::locale().currencySymbol();
    if (symbol.isEmpty() || symbol == QLatin1String("$"))
        return text;
    if (text.startsWith(symbol))
        return trimBlanks(text.mid(symbol.size()));
    if (text.endsWith(symbol))
        return trimBlanks(text.chopped(symbol.size()));
    return text;
}

// An unsigned amount: digits with at most one decimal point, at least one digit. The locale's decimal
// separator counts as the point too; anything else (a group separator, a letter) makes it no number.
struct Decimal
{
    QString whole;    // the digits before the point
    QString fraction; // the digits after it
};

std::optional<Decimal> readDecimal(const QString& text)
{
    QString normal = text;
    const QString localePoint = Money::locale().decimalPoint();
    if (!localePoint.isEmpty() && localePoint != QLatin1String("."))
        normal.replace(localePoint, QStringLiteral("."));
    const qsizetype point = normal.indexOf(u'.');
    Decimal d{point < 0 ? normal : normal.left(point), point < 0 ? QString() : normal.mid(point + 1)};
    if (d.whole.isEmpty() && d.fraction.isEmpty())
        return std::nullopt;
    for (const QString* part : {&d.whole, &d.fraction}) {
        for (const QChar c : *part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
    }
    return d;
}

// Whether the exact amount is above 999.99; "999.991" is, though it rounds to 999.99.
bool isOverLimit(const Decimal& d)
{
    qsizetype firstDigit = 0;
    while (firstDigit < d.whole.size() && d.whole[firstDigit] == u'0')
        ++firstDigit;
    const QString whole = d.whole.mid(firstDigit);
    if (whole.size() > 3)
        return true;
    if (whole != QLatin1String("999") || !d.fraction.startsWith(QLatin1String("99")))
        return false;
    for (qsizetype i = 2; i < d.fraction.size(); ++i) {
        if (d.fraction[i] != u'0')
            return true;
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

AmountCheck::Outcome overLimit()
{
    return refusal(AmountCheck::Verdict::OverLimit, {QString::fromLatin1(kOverLimit), QString()},
                   QStringLiteral("999.99"));
}

AmountCheck::Outcome underLimit()
{
    return refusal(AmountCheck::Verdict::UnderLimit, {QString::fromLatin1(kUnderLimit), QString()},
                   std::nullopt);
}

} // namespace

AmountCheck::Outcome AmountCheck::check(const QString& boxText)
{
    amounttext = withoutCurrencySymbol(trimBlanks(boxText));
    bool negative = false;
    if (amounttext.startsWith(u'-') || amounttext.startsWith(u'+')) {
        negative = amounttext.startsWith(u'-');
        amounttext = withoutCurrencySymbol(trimBlanks(amounttext.mid(1)));
        if (negative)
            amounttext.prepend(u'-');
    }

    // The refusals in their order: not a number, above the upper limit, below the lower limit.
    const auto decimal = readDecimal(negative ? amounttext.mid(1) : amounttext);
    if (!decimal)
        return invalidCharacter();
    if (negative)
        return underLimit();
    if (isOverLimit(*decimal))
        return overLimit();
    // Below 1.00 as typed: a leading "0" (also '01.00') or a leading point.
    if (decimal->whole.isEmpty() || decimal->whole.startsWith(u'0'))
        return underLimit();

    // The words state the amount the box will show: the amount in cents, rounded as the currency form
    // rounds, written with two decimals.
    const auto cents = Money::centsFromDecimal(QString(decimal->whole + u'.' + decimal->fraction), u'.');
    if (!cents)
        return invalidCharacter();
    const QString dollars = QString::number(*cents / 100);
    const QString centsForm =
        dollars + u'.' + QStringLiteral("%1").arg(*cents % 100, 2, 10, QLatin1Char('0'));
    const Result<QString> words = m_longhand.MakeLonghand(centsForm, int(dollars.size()));
    if (!words)
        return invalidCharacter();

    Outcome outcome;
    outcome.verdict = Verdict::Accepted;
    outcome.amountText = Money::currencyText(*cents);
    outcome.longhand = words.value();
    outcome.cents = *cents;
    return outcome;
}

/*
 * Converts between whole cents and their texts, the dollar form and the plain decimal form. The
 * readers of stored, box and order text end in centsFromDecimal(), which does the rounding and
 * sets the digit limit; box text first passes through readBoxText(), which splits off the signs.
 * Text that is no amount gives nullopt, or comes back unchanged from the functions that turn text
 * into text. No state is kept here, but readBoxText() depends on the default QLocale.
 */
#include "common/money.h"

#include <QLocale>

namespace {
// Fifteen digits of dollars make at most seventeen digits of cents, far below the qint64 limit of
// about 9.2e18, so centsFromDecimal() can't overflow.
constexpr int kMaxWholeDigits = 15;

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, for which subtracting
// u'0' gives wrong values.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// An empty text passes, which lets "5." and ".5" through; callers that need a digit check for one
// themselves.
bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

bool isBlank(QChar c)
{
    // Spaces, and the no-break spaces that amounts copied from elsewhere may carry around them.
    return c == u' ' || c == QChar(0x00a0) || c == QChar(0x202f);
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The whole dollars written with "," between the groups of three digits ("1,234", "12,345,678"): the
// digits alone. Nothing for any other text, and for a first group starting with 0.
std::optional<QString> ungrouped(QStringView whole)
{
    const qsizetype firstComma = whole.indexOf(u',');
    // A text without a comma has firstComma -1 and ends here too.
    if (firstComma < 1 || firstComma > 3 || whole.front() == u'0')
        return std::nullopt;
    // Each group is a comma and three digits, so the length from the first comma on is a multiple
    // of four: "1,234" gives 5 - 1 = 4, while "1,23" gives 3 and is refused.
    if ((whole.size() - firstComma) % 4 != 0)
        return std::nullopt;
    QString digits;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const bool commaPlace = i >= firstComma && (i - firstComma) % 4 == 0;
        if (commaPlace ? whole[i] != u',' : !isDigit(whole[i]))
            return std::nullopt;
        if (!commaPlace)
            digits.append(whole[i]);
    }
    return digits;
}

// The text without a leading "$" and the blanks after it; whether there was one.
QStringView withoutDollarSign(QStringView text, bool* had)
{
    if (!text.startsWith(u'$'))
        return text;
    *had = true;
    return trimBlanks(text.mid(1));
}
} // namespace

namespace Money {

QString currencyText(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    const QString digits = QString::number(magnitude / 100);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits is left: "1234567" gets one at i = 1 (6
        // left) and one at i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits[i]);
    }
    const QString text =
        u'$' + grouped + u'.' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? u'(' + text + u')' : text;
}

QString storedText(qint64 cents)
{
    // The sign is written separately because -50 / 100 is 0 and would lose it; this way -50 gives
    // "-0.50".
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> centsFromDecimal(QStringView text, QChar decimalPoint)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // The split is at the first point; a second one stays in the fraction and fails the digit
    // check.
    const qsizetype point = text.indexOf(decimalPoint);
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > kMaxWholeDigits)
        return std::nullopt;
    if (!allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    qint64 cents = 0;
    for (const QChar c : whole)
        cents = cents * 10 + (c.unicode() - u'0');
    // Missing decimals count as 0, so "1234.5" gives 123400 + 50 = 123450.
    const auto digitAt = [&](qsizetype i) { return i < fraction.size() ? fraction[i].unicode() - u'0' : 0; };
    cents = cents * 100 + digitAt(0) * 10 + digitAt(1);
    // The third decimal alone decides: "0.125" gives 13, "0.1249" gives 12. The sign comes after
    // the rounding, so "-0.125" gives -13.
    if (digitAt(2) >= 5)
        ++cents;
    return negative ? -cents : cents;
}

std::optional<qint64> centsFromStored(QStringView text)
{
    return centsFromDecimal(trimBlanks(text), u'.');
}

QString shownAmount(const QString& stored)
{
    const auto cents = centsFromStored(stored);
    return cents ? currencyText(*cents) : stored;
}

std::optional<BoxAmount> readBoxText(const QString& text)
{
    BoxAmount amount;
    QStringView rest = trimBlanks(text);
    bool dollarSign = false;
    // The currency form of a negative amount: "($5.50)".
    if (rest.startsWith(u'(') && rest.endsWith(u')')) {
        const QStringView inner = trimBlanks(rest.mid(1, rest.size() - 2));
        if (!inner.startsWith(u'$'))
            return std::nullopt;
        amount.negative = true;
        rest = inner;
    }
    rest = withoutDollarSign(rest, &dollarSign);
    // The sign may stand before or after the dollar sign. Inside parentheses it isn't taken off,
    // so "($-5)" fails the digit check below.
    if (!amount.negative && (rest.startsWith(u'-') || rest.startsWith(u'+'))) {
        amount.negative = rest.startsWith(u'-');
        rest = withoutDollarSign(trimBlanks(rest.mid(1)), &dollarSign);
    }

    // The currency form of an amount of a thousand dollars or more: "$1,234.50".
    if (dollarSign) {
        const qsizetype point = rest.lastIndexOf(u'.');
        // Tried before the locale's separator is replaced: with a decimal comma, "$1,234.50" would
        // turn into "1.234.50" and be refused. The point and exactly two decimals must end the
        // text.
        if (point > 0 && rest.size() - point == 3 && allDigits(rest.mid(point + 1))) {
            if (const auto digits = ungrouped(rest.left(point))) {
                amount.whole = *digits;
                amount.fraction = rest.mid(point + 1).toString();
                return amount;
            }
        }
    }

    // As typed: "." or the locale's decimal separator is the point, nothing else but digits.
    QString typed = rest.toString();
    const QString localePoint = QLocale().decimalPoint();
    // With a decimal comma, "1,5" becomes "1.5", while "1.234,50" ends up with two points and is
    // refused below.
    if (!localePoint.isEmpty() && localePoint != QLatin1String("."))
        typed.replace(localePoint, QStringLiteral("."));
    const qsizetype point = typed.indexOf(u'.');
    amount.whole = point < 0 ? typed : typed.left(point);
    amount.fraction = point < 0 ? QString() : typed.mid(point + 1);
    if (amount.whole.isEmpty() && amount.fraction.isEmpty())
        return std::nullopt;
    if (!allDigits(amount.whole) || !allDigits(amount.fraction))
        return std::nullopt;
    return amount;
}

std::optional<qint64> centsFromBoxText(const QString& text)
{
    const auto amount = readBoxText(text);
    if (!amount)
        return std::nullopt;
    // An empty part is no problem here, since "5." and ".5" are both read.
    const auto cents = centsFromDecimal(QString(amount->whole + u'.' + amount->fraction), u'.');
    if (!cents)
        return std::nullopt;
    return amount->negative ? -*cents : *cents;
}

QString storedAmount(const QString& boxText)
{
    const auto cents = centsFromBoxText(boxText);
    return cents ? storedText(*cents) : boxText;
}

std::optional<qint64> centsFromOrderTotal(const QString& text)
{
    // The box reading takes precedence; only text it refuses is tried as a grouped amount, where a
    // sign or parentheses are not accepted.
    if (const auto cents = centsFromBoxText(text))
        return cents;
    bool dollarSign = false;
    const QStringView rest = withoutDollarSign(trimBlanks(text), &dollarSign);
    const qsizetype point = rest.indexOf(u'.');
    const auto digits = ungrouped(point < 0 ? rest : rest.left(point));
    if (!digits)
        return std::nullopt;
    // The fraction keeps its point: "$1,234.5" is joined as "1234" and ".5" and gives 123450.
    return centsFromDecimal(QString(*digits + (point < 0 ? QString() : rest.mid(point).toString())), u'.');
}

} // namespace Money

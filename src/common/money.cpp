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

// The whole dollars written with a separator between the groups of three digits ("1,234",
// "12.345.678", "1 234"): the digits alone. Nothing for any other text, and for a first group starting
// with 0.
template <typename IsSeparator> std::optional<QString> ungrouped(QStringView whole, IsSeparator isSeparator)
{
    qsizetype firstSeparator = 0;
    while (firstSeparator < whole.size() && isDigit(whole[firstSeparator]))
        ++firstSeparator;
    if (firstSeparator < 1 || firstSeparator > 3 || firstSeparator == whole.size() || whole.front() == u'0')
        return std::nullopt;
    if ((whole.size() - firstSeparator) % 4 != 0)
        return std::nullopt;
    QString digits;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const bool separatorPlace = i >= firstSeparator && (i - firstSeparator) % 4 == 0;
        if (separatorPlace ? !isSeparator(whole[i]) : !isDigit(whole[i]))
            return std::nullopt;
        if (!separatorPlace)
            digits.append(whole[i]);
    }
    return digits;
}

// The digits of an amount written with `point` as its decimal point (at most one) and, before it,
// either digits alone or groups of three apart by separators.
template <typename IsSeparator>
std::optional<Money::BoxAmount> readWritten(QStringView text, QChar point, IsSeparator isSeparator)
{
    const qsizetype at = text.indexOf(point);
    if (at >= 0 && text.indexOf(point, at + 1) >= 0)
        return std::nullopt;
    const QStringView whole = at < 0 ? text : text.left(at);
    const QStringView fraction = at < 0 ? QStringView() : text.mid(at + 1);
    if (!allDigits(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    Money::BoxAmount amount;
    if (allDigits(whole)) {
        amount.whole = whole.toString();
    } else if (const auto digits = ungrouped(whole, isSeparator)) {
        amount.whole = *digits;
    } else {
        return std::nullopt;
    }
    amount.fraction = fraction.toString();
    return amount;
}

// Whether two readings state the same amount: the same digits, leading zeros and trailing decimal
// zeros aside.
bool sameDigits(const Money::BoxAmount& a, const Money::BoxAmount& b)
{
    const auto whole = [](const QString& digits) {
        qsizetype first = 0;
        while (first < digits.size() && digits[first] == u'0')
            ++first;
        return QStringView(digits).mid(first);
    };
    const auto fraction = [](const QString& digits) {
        QStringView view(digits);
        while (!view.isEmpty() && view.back() == u'0')
            view.chop(1);
        return view;
    };
    return whole(a.whole) == whole(b.whole) && fraction(a.fraction) == fraction(b.fraction);
}

std::optional<qint64> centsOf(const Money::BoxAmount& amount)
{
    return Money::centsFromDecimal(QString(amount.whole + u'.' + amount.fraction), u'.');
}

// The one separator of a text that reads two ways: the first character that is no digit.
QChar separatorIn(QStringView digits)
{
    for (const QChar c : digits) {
        if (!isDigit(c))
            return c;
    }
    return QChar();
}

// The text without a leading "$" and the blanks after it.
QStringView withoutDollarSign(QStringView text)
{
    return text.startsWith(u'$') ? trimBlanks(text.mid(1)) : text;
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

AmountReading readAmount(const QString& text, const QLocale& locale)
{
    BoxAmount sign;
    QStringView rest = trimBlanks(text);
    // The currency form of a negative amount: "($5.50)".
    if (rest.startsWith(u'(') && rest.endsWith(u')')) {
        const QStringView inner = trimBlanks(rest.mid(1, rest.size() - 2));
        if (!inner.startsWith(u'$'))
            return {};
        sign.negative = true;
        rest = inner;
    }
    rest = withoutDollarSign(rest);
    if (!sign.negative && (rest.startsWith(u'-') || rest.startsWith(u'+'))) {
        sign.negative = rest.startsWith(u'-');
        rest = withoutDollarSign(trimBlanks(rest.mid(1)));
    }

    std::optional<BoxAmount> us = readWritten(rest, u'.', [](QChar c) { return c == u','; });
    // The locale's own way, where it differs from the United States'. A blank as its group separator
    // stands for every blank, since people type a plain space where the locale writes a narrow one.
    std::optional<BoxAmount> local;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (point.size() == 1 && group.size() == 1 &&
        (point != QLatin1String(".") || group != QLatin1String(","))) {
        const QChar groupChar = group.front();
        const auto isGroupSeparator = [groupChar](QChar c) {
            return isBlank(groupChar) ? isBlank(c) : c == groupChar;
        };
        local = readWritten(rest, point.front(), isGroupSeparator);
        // "." is the decimal point in every locale, also with the locale's grouping before it.
        if (!local && point != QLatin1String(".") && groupChar != u'.')
            local = readWritten(rest, u'.', isGroupSeparator);
    }

    AmountReading reading;
    if (us && local && !sameDigits(*us, *local)) {
        const QChar separator = separatorIn(rest);
        const bool usGroups = separator == u',';
        const auto asThousands = centsOf(usGroups ? *us : *local);
        const auto asPoint = centsOf(usGroups ? *local : *us);
        if (asThousands && asPoint) {
            reading.twoWays = TwoReadings{separator, sign.negative ? -*asThousands : *asThousands,
                                          sign.negative ? -*asPoint : *asPoint};
        }
        return reading;
    }
    if (us || local) {
        reading.amount = us ? *us : *local;
        reading.amount->negative = sign.negative;
    }
    return reading;
}

AmountReading readAmount(const QString& text)
{
    return readAmount(text, QLocale());
}

QString twoReadingsMessage(const QString& text, const TwoReadings& readings)
{
    const QString separator = readings.separator;
    return QStringLiteral("The amount \"%1\" can be read two ways: %2, with \"%3\" between the thousands, or "
                          "%4, with \"%3\" as the decimal point. Please enter the amount so that it reads "
                          "one way only, such as %2 or %4.")
        .arg(trimBlanks(text).toString(), currencyText(readings.centsAsThousands), separator,
             currencyText(readings.centsAsDecimalPoint));
}

std::optional<qint64> centsFromBoxText(const QString& text)
{
    const AmountReading reading = readAmount(text);
    if (!reading.amount)
        return std::nullopt;
    const auto cents = centsOf(*reading.amount);
    if (!cents)
        return std::nullopt;
    return reading.amount->negative ? -*cents : *cents;
}

QString storedAmount(const QString& boxText)
{
    if (const auto cents = centsFromBoxText(boxText))
        return storedText(*cents);
    if (readAmount(boxText).twoWays && centsFromStored(boxText))
        return u'$' + trimBlanks(boxText).toString();
    return boxText;
}

std::optional<qint64> centsFromRecord(const QString& amountColumn)
{
    if (const auto cents = centsFromStored(amountColumn))
        return cents;
    // The currency form, read as in the United States whatever the locale, and only as written.
    const AmountReading reading = readAmount(amountColumn, QLocale::c());
    if (!reading.amount)
        return std::nullopt;
    auto cents = centsOf(*reading.amount);
    if (cents && reading.amount->negative)
        cents = -*cents;
    if (!cents || currencyText(*cents) != trimBlanks(amountColumn))
        return std::nullopt;
    return cents;
}

} // namespace Money

#include "amount/longhand.h"

#include "common/money.h"
#include "common/text.h"

#include <array>
#include <optional>

namespace {

// Every word keeps its trailing blank as the longhand line is written; "Seventeen" has none.
const std::array<const char*, 10> kUnitWords = {
    "", "One ", "Two ", "Three ", "Four ", "Five ", "Six ", "Seven ", "Eight ", "Nine ",
};
const std::array<const char*, 11> kTeenWords = {
    "Ten ",     "Eleven ",   "Twelve ",   "Thirteen ", "Fourteen ", "Fifteen ",
    "Sixteen ", "Seventeen", "Eighteen ", "Nineteen ", "Twenty ",
};
const std::array<const char*, 10> kDecadeWords = {
    "", "", "Twenty ", "Thirty ", "Forty ", "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety ",
};

// The numeric value of a digit group as a whole number of units. A number with a fraction matches no
// word, and neither does one too large to hold; both give an empty answer without failing.
struct GroupValue
{
    bool isNumber = false;
    std::optional<qint64> whole;
};

GroupValue valueOf(const QString& group)
{
    const auto cents = Money::centsFromDecimal(Text::trimSpaces(group), u'.');
    if (!cents)
        return {};
    if (*cents % 100 != 0)
        return {true, std::nullopt};
    return {true, *cents / 100};
}

QString notANumber(const QString& group)
{
    return QStringLiteral("\"%1\" is not a number.").arg(group);
}

} // namespace

Status Longhand::GetSingle()
{
    const GroupValue value = valueOf(digitgroup);
    if (!value.isNumber)
        return failed(notANumber(digitgroup));
    if (value.whole && *value.whole >= 1 && *value.whole <= 9)
        singleword = QString::fromLatin1(kUnitWords[*value.whole]);
    return succeeded();
}

Status Longhand::parsedouble()
{
    const GroupValue value = valueOf(digitgroup);
    if (!value.isNumber)
        return failed(notANumber(digitgroup));
    if (!value.whole)
        return succeeded();
    const qint64 v = *value.whole;
    if (v >= 10 && v <= 20) {
        tenswords = QString::fromLatin1(kTeenWords[v - 10]);
    } else if (v > 20 && v <= 99 && v % 10 != 0) {
        const QString decade = QString::fromLatin1(kDecadeWords[v / 10]);
        // The decade word keeps its own blank, so a blank more stands before the units word.
        digitgroup = Text::trimSpaces(digitgroup).mid(1);
        const Status units = GetSingle();
        if (!units)
            return units;
        tenswords = decade + u' ' + singleword;
    } else if (v > 20 && v <= 99) {
        tenswords = QString::fromLatin1(kDecadeWords[v / 10]);
    }
    return succeeded();
}

Result<QString> Longhand::MakeLonghand(const QString& amount, int n)
{
    const QString cents = amount.mid(n + 1, 2) + QStringLiteral("/100");
    switch (n) {
    case 1: {
        digitgroup = amount.left(1);
        const Status units = GetSingle();
        if (!units)
            return Result<QString>::failure(units.error());
        return Result<QString>::success(singleword + QStringLiteral("and ") + cents);
    }
    case 2: {
        digitgroup = amount.left(2);
        const Status tens = parsedouble();
        if (!tens)
            return Result<QString>::failure(tens.error());
        return Result<QString>::success(tenswords + QStringLiteral(" and ") + cents);
    }
    case 3: {
        digitgroup = amount.left(1);
        const Status hundreds = GetSingle();
        if (!hundreds)
            return Result<QString>::failure(hundreds.error());
        const QString hundredsWord = singleword;
        digitgroup = amount.mid(1, 2);
        const GroupValue rest = valueOf(digitgroup);
        if (!rest.isNumber)
            return Result<QString>::failure(notANumber(digitgroup));
        if (rest.whole && *rest.whole == 0)
            return Result<QString>::success(hundredsWord + QStringLiteral("Hundred and ") + cents);
        if (rest.whole && *rest.whole >= 1 && *rest.whole <= 9) {
            const Status units = GetSingle();
            if (!units)
                return Result<QString>::failure(units.error());
            return Result<QString>::success(hundredsWord + QStringLiteral("Hundred ") +
                                            Text::trimSpaces(singleword) + QStringLiteral(" and ") + cents);
        }
        const Status tens = parsedouble();
        if (!tens)
            return Result<QString>::failure(tens.error());
        return Result<QString>::success(hundredsWord + QStringLiteral("Hundred ") +
                                        Text::trimSpaces(tenswords) + QStringLiteral(" and ") + cents);
    }
    default:
        return Result<QString>::failure(
            QStringLiteral("Only amounts with one to three digits before the point have words."));
    }
}

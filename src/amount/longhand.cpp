#include "amount/longhand.h"

#include <array>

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

QString unitWord(qint64 unit)
{
    return QString::fromLatin1(kUnitWords[static_cast<std::size_t>(unit)]);
}

// The words of 10 to 99: a teen word, a decade word, or a decade word and a units word with a blank
// more between them, since the decade word keeps its own.
QString tensWords(qint64 tens)
{
    if (tens <= 20)
        return QString::fromLatin1(kTeenWords[static_cast<std::size_t>(tens - 10)]);
    const QString decade = QString::fromLatin1(kDecadeWords[static_cast<std::size_t>(tens / 10)]);
    if (tens % 10 == 0)
        return decade;
    return decade + u' ' + unitWord(tens % 10);
}

// The words of 0 to 999 dollars as they stand before "and" in the words of that amount, with the blank
// that follows them: "" for 0, "Seven ", "Twelve  ", "Seventeen ", "Twenty  Five  ", "One Hundred ",
// "Three Hundred Forty  Five ". Within hundreds the words of the tens and units are trimmed.
QString groupWords(qint64 dollars)
{
    if (dollars == 0)
        return QString();
    if (dollars < 10)
        return unitWord(dollars);
    if (dollars < 100)
        return tensWords(dollars) + u' ';
    const QString hundreds = unitWord(dollars / 100) + QStringLiteral("Hundred ");
    const qint64 rest = dollars % 100;
    if (rest == 0)
        return hundreds;
    const QString restWords = rest < 10 ? unitWord(rest) : tensWords(rest);
    return hundreds + restWords.trimmed() + u' ';
}

} // namespace

namespace Longhand {

QString words(qint64 cents)
{
    if (cents < 0 || cents > kLargestCents)
        return QString();
    const qint64 dollars = cents / 100;
    const qint64 millions = dollars / 1000000;
    const qint64 thousands = dollars / 1000 % 1000;
    QString text;
    if (millions > 0)
        text += groupWords(millions) + QStringLiteral("Million ");
    if (thousands > 0)
        text += groupWords(thousands) + QStringLiteral("Thousand ");
    text += groupWords(dollars % 1000);
    return text + QStringLiteral("and %1/100").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace Longhand

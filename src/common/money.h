#pragma once

#include <optional>
#include <QString>
#include <QStringView>

// Amounts of money: US dollars, held exactly as a whole number of cents. The amount column holds them
// as plain decimal text ("1234.50"); the amount box and the check show them in the US dollar form
// ("$1,234.50") whatever the user's locale, since the check is drawn in dollars on a US bank.
namespace Money {

// "$1,234.50": dollar sign, digit grouping, two decimals; a negative amount in parentheses, "($5.50)".
QString currencyText(qint64 cents);

// "1234.50": the plain decimal text with "." and two decimals that the amount column holds.
QString storedText(qint64 cents);

// Reads a plain decimal: optional sign, digits, optionally the decimal point and more digits (at least
// one digit in all). More than two decimals are rounded half away from zero, as the currency form
// rounds. Nothing else is allowed; too many digits to hold give nothing.
std::optional<qint64> centsFromDecimal(QStringView text, QChar decimalPoint);

// The amount column's text read without the locale: a plain decimal with "." as the point ("25",
// "1234.5"), blanks around it allowed. Anything else is no amount.
std::optional<qint64> centsFromStored(QStringView text);

// What the amount box shows for the amount column's text: the currency form of a plain decimal; any
// other text unchanged.
QString shownAmount(const QString& stored);

// An amount as the amount box holds it, split into its sign and its digits before and after the point.
struct BoxAmount
{
    bool negative = false;
    QString whole;    // the digits before the point
    QString fraction; // the digits after it
};

// Reads the amount box's text: the currency form this program shows ("$1,234.50", "($5.50)"), or an
// amount as the user types it: blanks around it, a "$" and a sign ("+" or "-") in front, digits with
// "." or the user's locale's decimal separator as the point. A group separator, a second point or any
// other character makes it no amount. The locale is the user's (QLocale()).
std::optional<BoxAmount> readBoxText(const QString& text);

// The amount the amount box's text states, in cents, rounded as the currency form rounds.
std::optional<qint64> centsFromBoxText(const QString& text);

// The amount column's text for the amount box's text: an amount as plain decimal text, any other text
// as it is.
QString storedAmount(const QString& boxText);

// The total of an imported order: what the amount box reads, or a US amount written with "," between
// the groups of three digits ("1,234.50", "$1,234.5").
std::optional<qint64> centsFromOrderTotal(const QString& text);

} // namespace Money

#pragma once

#include <optional>
#include <QLocale>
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

// A text that states an amount two ways, a thousand times apart: "1.234" where the locale writes
// thousands as "1.234", or "1,234" where it writes decimals with ",". Its one separator is read once
// between the thousands and once as the decimal point.
struct TwoReadings
{
    QChar separator;
    qint64 centsAsThousands = 0;    // "1.234" as 1,234.00
    qint64 centsAsDecimalPoint = 0; // "1.234" as 1.234, in cents as the currency form rounds
};

// What an amount text reads as: one amount, two (the text is then no amount), or none.
struct AmountReading
{
    std::optional<BoxAmount> amount;
    std::optional<TwoReadings> twoWays;
};

// The one rule for an amount as people write it, whether typed into the amount box, written in an
// order's total or given on the command line. Blanks around it, a "$" and a sign ("+" or "-") in front,
// or the currency form of a negative amount ("($5.50)"). The digits are read two ways and the text is
// what they agree on:
//  - as in the United States, in every locale: "," between groups of three, "." as the decimal point
//    ("12,345.67", "$12,345.67", "1234.5");
//  - as the locale writes them, when it writes them otherwise: its decimal separator and its group
//    separator between groups of three ("12.345,67" and "12,5" in German; "12 345,67" in French, with a
//    space, a no-break or a narrow no-break space).
// A text that reads as one amount either way, or only one way, states that amount; one that reads as
// two different amounts ("1.234" in German) states none and says so, so that it is never taken a
// thousand times too large or too small. Any other character, a second point or grouping that is not
// in threes makes it no amount. The amount column's own text is read without this rule
// (centsFromStored).
AmountReading readAmount(const QString& text, const QLocale& locale);
// The same under the user's locale (QLocale()).
AmountReading readAmount(const QString& text);

// The message for a text that reads two ways, naming both amounts.
QString twoReadingsMessage(const QString& text, const TwoReadings& readings);

// The amount the text states under the user's locale, in cents, rounded as the currency form rounds.
std::optional<qint64> centsFromBoxText(const QString& text);

// The amount column's text for the amount box's text: an amount as plain decimal text, any other text
// as it is. A text that reads two ways is no amount; so that the column never holds it as one of its
// readings ("1.234" is a plain decimal there), it is kept after a "$" ("$1.234"), which the column's
// form does not read and the box shows as it stands.
QString storedAmount(const QString& boxText);

// The amount a record's amount column states, read without the locale: its plain decimal form, or the
// currency form exactly as currencyText writes it ("$1,234.50"). Any other stored text is no amount.
std::optional<qint64> centsFromRecord(const QString& amountColumn);

} // namespace Money

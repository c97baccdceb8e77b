#pragma once

#include <optional>
#include <QLocale>
#include <QString>
#include <QStringView>

// Amounts of money, held exactly as a whole number of cents and shown in the locale's currency form.
namespace Money {

// The user's locale; a locale without a currency (C/POSIX) formats amounts as en_US does.
QLocale locale();

// "$1,234.50" in en_US: symbol, digit grouping, two decimals.
QString currencyText(qint64 cents);

// Reads a plain decimal: optional sign, digits, optionally the decimal point and more digits (at least
// one digit in all). More than two decimals are rounded half away from zero, as the currency form
// rounds. Nothing else is allowed; too many digits to hold give nothing.
std::optional<qint64> centsFromDecimal(QStringView text, QChar decimalPoint);

// Reads a number written in the user's locale as a person may type it: blanks around it, the
// currency symbol or "$" in front, a sign, group separators, the locale's decimal separator.
std::optional<qint64> centsFromLocaleText(const QString& text);

// The text in currency form when it is a number in the user's locale; any other text unchanged.
QString currencyForm(const QString& text);

} // namespace Money

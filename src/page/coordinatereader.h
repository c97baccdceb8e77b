#pragma once

#include <optional>
#include <QLocale>
#include <QStringView>

// How the print job turns the 8-character text of a check format field into inches.
namespace CoordinateReader {
// Every field but checkno_x and checkno_y: all blanks removed, then the longest leading decimal
// number (optional sign, digits with at most one "."; "." whatever the locale). Any other character
// ends the number; no leading number reads as 0. Full precision: callers round to single precision.
double generalValue(QStringView field);
inline float general(QStringView field)
{
    return static_cast<float>(generalValue(field));
}

// checkno_x and checkno_y: leading and trailing blanks removed, the rest read as a number with "." as
// the decimal point, or with the locale's decimal comma (files typed under such a locale), and no
// group separators. Nothing when it is no number, an all-blank field included; NaN, infinities and
// values no page can hold (over kLargestCheckNumberPosition inches either way) are no numbers.
std::optional<float> checkNumber(QStringView field, const QLocale& locale);

inline constexpr double kLargestCheckNumberPosition = 100.0;
} // namespace CoordinateReader

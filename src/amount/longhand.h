#pragma once

#include <QString>
#include <QtGlobal>

// The amount of a check written out in English words for the check's longhand line, such as
// "One Hundred Five and 50/100": the dollars in words, then the cents as a fraction of 100.
namespace Longhand {

// The largest amount that has words: 99,999,999.99.
constexpr qint64 kLargestCents = 9999999999;

// The words of an amount of 0.00 to 99,999,999.99 dollars given in cents; empty for any other amount.
// The blanks between the words are those the check stock's longhand line has always carried:
// "Twenty  Five  and 00/100", "Seventeen and 00/100". An amount under one dollar has no dollar words:
// "and 50/100". From a thousand on, each group of three digits is said as that amount alone is said,
// and "Million" or "Thousand" follows the group's words as "and" follows them when they stand alone:
// 12.00 is "Twelve  and 00/100", so 12,345.67 is
// "Twelve  Thousand Three Hundred Forty  Five and 67/100". A group of three zeros is not said.
QString words(qint64 cents);

} // namespace Longhand

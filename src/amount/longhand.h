#pragma once

#include <QString>
#include <QtGlobal>

// The amount of a check written out in English words for the check's longhand line, such as
// "One Hundred Five and 50/100": the dollars in words, then the cents as a fraction of 100.
namespace Longhand {

// The words of an amount of 0.00 to 999.99 dollars given in cents; empty for any other amount. The
// blanks between the words are those the check stock's longhand line has always carried ("Twenty  Five
// and 00/100", "Seventeen and 00/100"); an amount under one dollar has no dollar words ("and 50/100").
QString words(qint64 cents);

} // namespace Longhand

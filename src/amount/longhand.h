#pragma once

#include "common/result.h"

#include <QString>

// The amount of a check written out in English words for the check's longhand line, such as
// "One Hundred Five and 50/100": the dollars in words, then the cents as a fraction of 100.
//
// Two word lookups, GetSingle (one digit) and parsedouble (a group of two digits), take no arguments:
// they read and write the three values below, which keep their last contents from one conversion to
// the next for as long as this object lives. MakeLonghand joins the words they find.
class Longhand
{
public:
    // The one or two digits to look up, such as "5", "05" or "25"; read by its numeric value.
    QString digitgroup;
    // The units word found by the last GetSingle, such as "Five ".
    QString singleword;
    // The words found by the last parsedouble, such as "Twenty  Five ".
    QString tenswords;

    // Sets singleword when digitgroup is 1 to 9; any other number leaves it as it was. Fails when
    // digitgroup is not a number.
    Status GetSingle();

    // Sets tenswords when digitgroup is 10 to 99; for 21 to 99 other than a whole ten it also looks up
    // the units digit, which changes digitgroup and singleword. Any other number leaves tenswords as
    // it was. Fails when digitgroup is not a number.
    Status parsedouble();

    // The longhand of an amount text with n (1, 2 or 3) digits before its point and two after it.
    Result<QString> MakeLonghand(const QString& amount, int n);
};

#pragma once

#include <optional>
#include <QList>
#include <QString>

// The three numbers a bank's reader takes from the MICR line: the transit (routing) number, the account
// number and the check number. A transit number is 9 digits whose last is the ABA check digit
// (3, 7, 1 weights: 3(d1+d4+d7) + 7(d2+d5+d8) + (d3+d6+d9) is a multiple of 10); account and check
// numbers hold digits, blanks and the MICR dash symbol, typed as "D" (the MICR font's key for it) or
// as U+2449. Values are judged trimmed, as the check prints them; an empty value is not judged (a
// draft not yet filled in).
class BankNumbers
{
public:
    enum class Kind
    {
        Transit,
        Account,
        CheckNumber
    };

    struct Problem
    {
        Kind kind;
        QString value;  // the value judged, trimmed
        QString reason; // one short sentence: "The transit number must be 9 digits; it has 8."
    };

    // The MICR line's fields by position from the check's right edge: the account number and then the
    // on-us symbol fill the on-us field from position 31 (after the blank at 32) to 14 at the most, for
    // position 13 stays blank; the check number stands between two on-us symbols in the auxiliary on-us
    // field, positions 45 to 65.
    static constexpr int kMostAccountCharacters = 17;
    static constexpr int kMostCheckNumberCharacters = 19;

    // What is wrong with a value of this kind; nothing when it is fine or empty. A check number may
    // have at most longestCheckNumber characters on the line (fewer where the line would leave the
    // check of a format).
    static std::optional<QString> problem(Kind kind, const QString& value,
                                          int longestCheckNumber = kMostCheckNumberCharacters);
    // The problems of the three numbers of one check, in the order transit, account, check number.
    static QList<Problem> problems(const QString& transit, const QString& account, const QString& checknumber,
                                   int longestCheckNumber = kMostCheckNumberCharacters);
    // The problems as one text, one sentence a line.
    static QString describe(const QList<Problem>& problems);

    // True for 9 digits whose ABA check digit is right.
    static bool isRoutingNumber(const QString& digits);

    // What of a value may stand on the MICR line: the 14 E-13B characters as the MICR font draws them
    // (digits, and A, B, C, D for the transit, amount, on-us and dash symbols, which U+2446 to U+2449
    // become) and blanks; every other character is left out, since the font has no glyph for it and a
    // bank's reader no reading.
    static QString micrCharacters(const QString& value);

    // The value's name in messages: "transit number", "account number", "check number".
    static QString name(Kind kind);
};

/*
 * Judges the numbers of a check's MICR line and words each fault as one sentence for the user.
 * problem() does the judging: it trims the value, lets an empty one pass, then takes one path for
 * transit numbers and another for account and check numbers. problems() runs it over the three
 * numbers of a check, and describe() joins the reasons found. Nothing is kept between calls, so
 * they may come in any order.
 */
#include "records/banknumbers.h"

#include "common/text.h"

namespace {

// The E-13B symbols in Unicode's OCR block: transit, amount, on-us, dash (the names there are misnomers).
constexpr char16_t kTransitSymbol = 0x2446;
constexpr char16_t kDashSymbol = 0x2449;

// Only the capital D counts; a lower-case d is a foreign character, and micrCharacters() leaves it
// out too.
bool isDash(QChar c)
{
    return c == u'D' || c == QChar(kDashSymbol);
}

// Narrower than QChar::isDigit(), which also takes the digits of other scripts; the checksum
// subtracts '0' and so needs 0 to 9.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The first character of a value that has no place in an account or check number.
std::optional<QChar> firstForeignCharacter(const QString& value)
{
    for (const QChar c : value)
        if (!isAsciiDigit(c) && c != u' ' && !isDash(c))
            return c;
    return std::nullopt;
}

// A character without a visible form is named by its code, so that the message does not show empty
// quotes: a tab becomes U+0009.
QString shown(QChar c)
{
    if (c.isPrint())
        return QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
}

} // namespace

QString BankNumbers::name(Kind kind)
{
    switch (kind) {
    case Kind::Transit:
        return QStringLiteral("transit number");
    case Kind::Account:
        return QStringLiteral("account number");
    case Kind::CheckNumber:
        break;
    }
    return QStringLiteral("check number");
}

bool BankNumbers::isRoutingNumber(const QString& digits)
{
    if (digits.size() != 9)
        return false;
    // The weights repeat over the digits in threes. For 011000015 the sum is 7 + 1 + 7 + 5 = 20, a
    // multiple of 10, so the number passes.
    static constexpr int kWeights[3] = {3, 7, 1};
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        if (!isAsciiDigit(digits[i]))
            return false;
        sum += kWeights[i % 3] * (digits[i].unicode() - u'0');
    }
    return sum % 10 == 0;
}

std::optional<QString> BankNumbers::problem(Kind kind, const QString& value, int longestCheckNumber)
{
    const QString trimmed = Text::trimSpaces(value);
    if (trimmed.isEmpty())
        return std::nullopt;
    // The checks run from the plainest fault to the subtlest, and the first one found is the
    // answer: 8 digits are reported for their length, not for the check digit. A blank between the
    // digits is refused here, unlike in the other two kinds.
    if (kind == Kind::Transit) {
        for (const QChar c : trimmed) {
            if (!isAsciiDigit(c))
                return QStringLiteral("The transit number may hold only digits; %1 is not one.")
                    .arg(shown(c));
        }
        if (trimmed.size() != 9) {
            return QStringLiteral("The transit number must be 9 digits; it has %1.").arg(trimmed.size());
        }
        if (!isRoutingNumber(trimmed)) {
            return QStringLiteral("The transit number %1 fails the ABA check digit (weights 3, 7, 1): a "
                                  "digit is mistyped or two are swapped.")
                .arg(trimmed);
        }
        return std::nullopt;
    }
    // Must come before the counting: past this point only digits, blanks and dashes are left, so
    // micrCharacters() drops nothing and the count is that of the trimmed value.
    if (const std::optional<QChar> foreign = firstForeignCharacter(trimmed)) {
        const QString hint = *foreign == u'-' ? QStringLiteral(" (type D for the MICR dash)") : QString();
        return QStringLiteral("The %1 may hold only digits, blanks and the MICR dash; %2 is not allowed%3.")
            .arg(name(kind), shown(*foreign), hint);
    }
    const qsizetype characters = micrCharacters(trimmed).size();
    if (kind == Kind::Account && characters > kMostAccountCharacters) {
        return QStringLiteral("The account number has %1 characters; at most %2 fit in the on-us field "
                              "(positions 31 to 14 of the MICR line with the on-us symbol), or it prints "
                              "into the amount field.")
            .arg(characters)
            .arg(kMostAccountCharacters);
    }
    // The wording follows the limit that applies: with a limit of 15, a number of 16 characters is
    // told that 15 fit before the line leaves the check; with the full 19, the field itself is
    // named.
    if (kind == Kind::CheckNumber && characters > longestCheckNumber) {
        const QString where = longestCheckNumber < kMostCheckNumberCharacters
                                  ? QStringLiteral("before the MICR line leaves the check")
                                  : QStringLiteral("in the auxiliary on-us field (positions 45 to 65)");
        return QStringLiteral("The check number has %1 characters; at most %2 fit %3.")
            .arg(characters)
            .arg(longestCheckNumber)
            .arg(where);
    }
    return std::nullopt;
}

QList<BankNumbers::Problem> BankNumbers::problems(const QString& transit, const QString& account,
                                                  const QString& checknumber, int longestCheckNumber)
{
    QList<Problem> found;
    const auto judge = [&found, longestCheckNumber](Kind kind, const QString& value) {
        if (std::optional<QString> reason = problem(kind, value, longestCheckNumber))
            found.append({kind, Text::trimSpaces(value), *reason});
    };
    judge(Kind::Transit, transit);
    judge(Kind::Account, account);
    judge(Kind::CheckNumber, checknumber);
    return found;
}

QString BankNumbers::describe(const QList<Problem>& problems)
{
    QStringList lines;
    for (const Problem& p : problems)
        lines.append(p.reason);
    return lines.join(u'\n');
}

QString BankNumbers::micrCharacters(const QString& value)
{
    QString kept;
    kept.reserve(value.size());
    for (const QChar c : value) {
        // The letters A to D pass as they are. The four symbols follow one another in Unicode in
        // the same order, so the distance from the first gives the letter: U+2449 is 3 past U+2446
        // and becomes D.
        if (isAsciiDigit(c) || c == u' ' || (c >= u'A' && c <= u'D'))
            kept.append(c);
        else if (c.unicode() >= kTransitSymbol && c.unicode() <= kDashSymbol)
            kept.append(QChar(u'A' + (c.unicode() - kTransitSymbol)));
    }
    return kept;
}

#include "page/checkpagebuilder.h"

#include "records/banknumbers.h"

#include "common/text.h"
#include "page/coordinatereader.h"
#include "page/pagecomposer.h"

#include <algorithm>
#include <cmath>

namespace {
using F = CheckFormat::Field;
using Face = PageElement::Face;

// One MICR character: E-13B's pitch, 8 to the inch.
constexpr float kMicrPitch = 0.125f;
// How far right the authorization statement may reach: 3/8 in inside the right edge of a check 8.5 in
// wide, within the printable area of common printers.
constexpr float kStatementRightEdge = 8.5f - 0.375f;

QString checkNumberFailure(const char* fieldName, const QString& field)
{
    return QStringLiteral("The check number position %1 (\"%2\") in coordinates.dat is not a number. "
                          "Correct it in Setup Printing Coordinates and print again.")
        .arg(QLatin1String(fieldName), Text::trimSpaces(field));
}
} // namespace

CheckPageBuilder::CheckPageBuilder(const CheckFormat& format, const QLocale& locale,
                                   const DraftOptions& options)
    : m_options(options)
{
    for (int field = 0; field < CheckFormat::format_name; ++field)
        m_at[field] = CoordinateReader::general(format[static_cast<F>(field)]);
    const std::optional<float> checknoX = CoordinateReader::checkNumber(format[F::checkno_x], locale);
    const std::optional<float> checknoY = CoordinateReader::checkNumber(format[F::checkno_y], locale);
    if (!checknoX)
        m_checkNumberFailure = PrintFailure{PrintFailure::CheckNumberPosition,
                                            checkNumberFailure("checkno_x", format[F::checkno_x])};
    else if (!checknoY)
        m_checkNumberFailure = PrintFailure{PrintFailure::CheckNumberPosition,
                                            checkNumberFailure("checkno_y", format[F::checkno_y])};
    m_checknoX = checknoX.value_or(0);
    m_checknoY = checknoY.value_or(0);
    // The caption's top lies 0.1 in above the longhand underline; subtracted before rounding.
    m_dollarsY = static_cast<float>(CoordinateReader::generalValue(format[F::longhand_line_y]) - 0.1);
    // The line's first character (the on-us symbol before the check number) stays on the check, whose
    // left edge is the page's.
    const int toLeftEdge = int(std::floor(micrLineX(0) / kMicrPitch + 1e-4));
    m_longestCheckNumber = std::clamp(toLeftEdge, 0, int(BankNumbers::kMostCheckNumberCharacters));
}

float CheckPageBuilder::micrLineX(int checkNumberCharacters) const
{
    return at(F::transit_x) + float(m_options.checkNumberDigits - checkNumberCharacters) * kMicrPitch;
}

CheckPage CheckPageBuilder::build(const CheckTexts& texts) const
{
    PageComposer page;
    page.reserve(26);
    const auto text = [&](const QString& elementName, const QString& boxText, Face face, F x, F y) {
        page.text(elementName, Text::trimSpaces(boxText), face, at(x), at(y));
    };
    static const F addressX[5] = {F::acct1_x, F::acct2_x, F::acct3_x, F::acct4_x, F::acct5_x};
    static const F bankX[5] = {F::bank1_x, F::bank2_x, F::bank3_x, F::bank4_x, F::bank5_x};
    static const QString addressNames[5] = {
        QStringLiteral("account line 1"), QStringLiteral("account line 2"), QStringLiteral("account line 3"),
        QStringLiteral("account line 4"), QStringLiteral("account line 5")};
    static const QString bankNames[5] = {QStringLiteral("bank line 1"), QStringLiteral("bank line 2"),
                                         QStringLiteral("bank line 3"), QStringLiteral("bank line 4"),
                                         QStringLiteral("bank line 5")};
    for (int i = 0; i < 5; ++i)
        text(addressNames[i], texts.address[i], Face::Sans8, addressX[i], static_cast<F>(addressX[i] + 1));
    for (int i = 0; i < 5; ++i)
        text(bankNames[i], texts.bank[i], Face::Sans8, bankX[i], static_cast<F>(bankX[i] + 1));

    if (m_checkNumberFailure) {
        page.fail(*m_checkNumberFailure);
        return page.take();
    }
    page.text(QStringLiteral("check number"), Text::trimSpaces(texts.checknumber), Face::Sans8, m_checknoX,
              m_checknoY);
    text(QStringLiteral("branch number"), texts.branch, Face::Sans8, F::branch_x, F::branch_y);
    text(QStringLiteral("check date"), texts.checkdate, Face::Sans8, F::date_x, F::date_y);
    page.text(QStringLiteral("pay-to caption"), QStringLiteral("Pay To Order Of"), Face::Sans8,
              at(F::payto_x), at(F::payto_y));
    text(QStringLiteral("payee"), texts.payee, Face::Times10, F::payee_x, F::payee_y);
    page.line(QStringLiteral("payee underline"), at(F::payee_line_x), at(F::payee_line_y),
              at(F::payee_line_end_x));
    page.line(QStringLiteral("amount underline"), at(F::amount_line_x), at(F::amount_line_y),
              at(F::amount_line_end_x));
    text(QStringLiteral("amount"), texts.amount, Face::Times10, F::amount_x, F::amount_y);
    text(QStringLiteral("longhand"), texts.longhand, Face::Sans8, F::longhand_x, F::longhand_y);
    // The words end before " DOLLARS", which begins at the end of their underline: the long words of
    // amounts in the millions are drawn smaller to keep within that space.
    page.fitLast(at(F::longhand_line_end_x) - at(F::longhand_x));
    page.line(QStringLiteral("longhand underline"), at(F::longhand_line_x), at(F::longhand_line_y),
              at(F::longhand_line_end_x));
    page.text(QStringLiteral("dollars caption"), QStringLiteral(" DOLLARS"), Face::Sans8,
              at(F::longhand_line_end_x), m_dollarsY);
    text(QStringLiteral("memo 1"), texts.memo1, Face::Sans8, F::memo1_x, F::memo1_y);
    text(QStringLiteral("memo 2"), texts.memo2, Face::Sans8, F::memo2_x, F::memo2_y);
    // A draft carries no signature: without signature texts its first line states the authorization.
    const bool withoutSignature =
        Text::trimSpaces(texts.sig1).isEmpty() && Text::trimSpaces(texts.sig2).isEmpty();
    text(QStringLiteral("signature line 1"), withoutSignature ? m_options.legend : texts.sig1, Face::Sans8,
         F::sig1_x, F::sig1_y);
    // The statement keeps within the part of the check printers reach, drawn smaller where needed.
    if (withoutSignature)
        page.fitLast(kStatementRightEdge - at(F::sig1_x));
    text(QStringLiteral("signature line 2"), texts.sig2, Face::Sans8, F::sig2_x, F::sig2_y);
    const int checkNumberCharacters =
        int(BankNumbers::micrCharacters(Text::trimSpaces(texts.checknumber)).size());
    page.text(QStringLiteral("MICR line"),
              micrText(texts.checknumber, texts.transit, texts.account, m_options.epc), Face::Micr12,
              micrLineX(checkNumberCharacters), at(F::transit_y));
    return page.take();
}

QString CheckPageBuilder::micrText(const QString& checknumber, const QString& transit, const QString& account,
                                   const QString& epc)
{
    // Only the 14 E-13B characters reach the line: the font has no glyph for anything else, and a bank's
    // reader no reading.
    const auto micr = [](const QString& text) { return BankNumbers::micrCharacters(Text::trimSpaces(text)); };
    // Position 44 holds one character, the code or the blank.
    const QString code = micr(epc).left(1);
    const QString beforeTransit = code.isEmpty() ? QStringLiteral(" ") : code;
    return QStringLiteral("C") + micr(checknumber) + QStringLiteral("C") + beforeTransit +
           QStringLiteral("A") + micr(transit) + QStringLiteral("A ") + micr(account) + QStringLiteral("C");
}

/*
 * Turns a check format and the texts of a check into a page: a list of texts and lines with
 * positions in inches. The builder reads each position from the format and appends one element
 * after another to a Composer, which holds the growing page until it is taken out. The order of
 * the calls is therefore the order of the elements. An unreadable check number position ends the
 * build early, and the page then carries a failure beside the elements placed so far.
 */
#include "print/checkpagebuilder.h"

#include "records/banknumbers.h"

#include "common/text.h"
#include "print/coordinatereader.h"

#include <algorithm>

namespace {
using F = CheckFormat::Field;
using Face = PageElement::Face;

// Collects the elements of one page. It keeps a reference to the format, which must outlive it,
// and serves for a single page because take() moves the result out.
class Composer
{
public:
    explicit Composer(const CheckFormat& format) : m_format(format) {}

    // The general rule yields a plain number with no way to report failure here; the check
    // number's position is read by a stricter rule in build() instead.
    float at(F field) const { return CoordinateReader::general(m_format[field]); }

    // A box's text, trimmed, at the point of two fields read by the general rule.
    void text(const QString& name, const QString& boxText, Face face, F x, F y)
    {
        place(name, Text::trimSpaces(boxText), face, at(x), at(y));
    }
    // A text exactly as given at a point already read.
    void place(const QString& name, const QString& text, Face face, float x, float y)
    {
        m_page.elements.append(PageElement::makeText(name, text, face, x, y));
    }
    // Lines are horizontal only: the one y field serves both ends.
    void line(const QString& name, F x, F y, F endX)
    {
        m_page.elements.append(PageElement::makeLine(name, at(x), at(y), at(endX), at(y)));
    }
    // The last element keeps within this width (inches); a width of 0 or less sets none.
    void fitLast(float width) { m_page.elements.last().fitWidth = std::max(0.0f, width); }
    // Only records the failure. The caller has to return the page itself, or further elements
    // would still be added.
    void fail(int number, const QString& description) { m_page.failure = PrintFailure{number, description}; }

    CheckPage take() { return std::move(m_page); }

private:
    const CheckFormat& m_format;
    CheckPage m_page;
};

// Both values go into a single arg() call, so a percent sign and digit typed into the field is
// shown as it is and not taken for a placeholder.
QString checkNumberFailure(const char* fieldName, const QString& field)
{
    return QStringLiteral("The check number position %1 (\"%2\") in coordinates.dat is not a number. "
                          "Correct it in Setup Printing Coordinates and print again.")
        .arg(QLatin1String(fieldName), Text::trimSpaces(field));
}
} // namespace

CheckPage CheckPageBuilder::build(const CheckFormat& format, const CheckTexts& texts, const QLocale& locale)
{
    Composer page(format);
    static const F addressX[5] = {F::acct1_x, F::acct2_x, F::acct3_x, F::acct4_x, F::acct5_x};
    static const F bankX[5] = {F::bank1_x, F::bank2_x, F::bank3_x, F::bank4_x, F::bank5_x};
    // Only the x fields are listed; the y field is taken as the next enumerator. This relies on
    // CheckFormat::Field keeping each of these _x fields directly before its _y, so reordering the
    // enum would misplace the lines without a compile error.
    for (int i = 0; i < 5; ++i) {
        page.text(QStringLiteral("account line %1").arg(i + 1), texts.address[i], Face::Sans8, addressX[i],
                  static_cast<F>(addressX[i] + 1));
    }
    for (int i = 0; i < 5; ++i) {
        page.text(QStringLiteral("bank line %1").arg(i + 1), texts.bank[i], Face::Sans8, bankX[i],
                  static_cast<F>(bankX[i] + 1));
    }

    // Unlike the other positions, these two follow the user's locale and can fail. A failure in
    // either leaves the page with the ten address and bank lines and nothing after them.
    const std::optional<float> checknoX = CoordinateReader::checkNumber(format[F::checkno_x], locale);
    if (!checknoX) {
        page.fail(PrintFailure::CheckNumberPosition, checkNumberFailure("checkno_x", format[F::checkno_x]));
        return page.take();
    }
    const std::optional<float> checknoY = CoordinateReader::checkNumber(format[F::checkno_y], locale);
    if (!checknoY) {
        page.fail(PrintFailure::CheckNumberPosition, checkNumberFailure("checkno_y", format[F::checkno_y]));
        return page.take();
    }
    // Uses place() because both coordinates are already read; text() would read the fields again
    // by the general rule.
    page.place(QStringLiteral("check number"), Text::trimSpaces(texts.checknumber), Face::Sans8, *checknoX,
               *checknoY);
    page.text(QStringLiteral("branch number"), texts.branch, Face::Sans8, F::branch_x, F::branch_y);
    page.text(QStringLiteral("check date"), texts.checkdate, Face::Sans8, F::date_x, F::date_y);
    page.place(QStringLiteral("pay-to caption"), QStringLiteral("Pay To Order Of"), Face::Sans8,
               page.at(F::payto_x), page.at(F::payto_y));
    page.text(QStringLiteral("payee"), texts.payee, Face::Times10, F::payee_x, F::payee_y);
    page.line(QStringLiteral("payee underline"), F::payee_line_x, F::payee_line_y, F::payee_line_end_x);
    page.line(QStringLiteral("amount underline"), F::amount_line_x, F::amount_line_y, F::amount_line_end_x);
    page.text(QStringLiteral("amount"), texts.amount, Face::Times10, F::amount_x, F::amount_y);
    page.text(QStringLiteral("longhand"), texts.longhand, Face::Sans8, F::longhand_x, F::longhand_y);
    // The words end before " DOLLARS", which begins at the end of their underline: the long words of
    // amounts in the millions are drawn smaller to keep within that space.
    page.fitLast(page.at(F::longhand_line_end_x) - page.at(F::longhand_x));
    page.line(QStringLiteral("longhand underline"), F::longhand_line_x, F::longhand_line_y,
              F::longhand_line_end_x);
    // The caption's top lies 0.1 in above the longhand underline; subtracted before rounding.
    const float dollarsY =
        static_cast<float>(CoordinateReader::generalValue(format[F::longhand_line_y]) - 0.1);
    // Placed with place(), since text() would trim away the leading space that separates the
    // caption from the words before it.
    page.place(QStringLiteral("dollars caption"), QStringLiteral(" DOLLARS"), Face::Sans8,
               page.at(F::longhand_line_end_x), dollarsY);
    page.text(QStringLiteral("memo 1"), texts.memo1, Face::Sans8, F::memo1_x, F::memo1_y);
    page.text(QStringLiteral("memo 2"), texts.memo2, Face::Sans8, F::memo2_x, F::memo2_y);
    page.text(QStringLiteral("signature line 1"), texts.sig1, Face::Sans8, F::sig1_x, F::sig1_y);
    page.text(QStringLiteral("signature line 2"), texts.sig2, Face::Sans8, F::sig2_x, F::sig2_y);
    page.place(QStringLiteral("MICR line"), micrText(texts.checknumber, texts.transit, texts.account),
               Face::Micr12, page.at(F::transit_x), page.at(F::transit_y));
    return page.take();
}

// Each part is trimmed and filtered before the framing letters are added, so the filter never
// touches those. Check number 1001, transit 123456789 and account 123456 give "C1001C A123456789A
// 123456C".
QString CheckPageBuilder::micrText(const QString& checknumber, const QString& transit, const QString& account)
{
    // Only the 14 E-13B characters reach the line: the font has no glyph for anything else, and a bank's
    // reader no reading.
    const auto micr = [](const QString& text) { return BankNumbers::micrCharacters(Text::trimSpaces(text)); };
    return QStringLiteral("C") + micr(checknumber) + QStringLiteral("C A") + micr(transit) +
           QStringLiteral("A ") + micr(account) + QStringLiteral("C");
}

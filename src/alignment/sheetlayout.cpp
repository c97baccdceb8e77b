/*
 * Places checks on sheets that hold several, numbering slots from 1 and checks and sheets from 0.
 * The arithmetic treats the slots before startAt as checks already used, which shifts all later
 * positions by startAt - 1. It relies on perSheet being at least 1 and startAt lying between 1 and
 * perSheet, the rule that problem() tests. Sheets are built on request from a PageSource, and the
 * list version simply requests each in turn.
 */
#include "alignment/sheetlayout.h"

#include "alignment/printeroffset.h"

#include <algorithm>
#include <QRegularExpression>

int SheetLayout::slotOf(int index) const
{
    // With three per sheet and startAt 2, checks 0, 1 and 2 take slots 2, 3 and 1.
    return (startAt - 1 + index) % perSheet + 1;
}

int SheetLayout::sheetCount(int checks) const
{
    // Without this, no checks with startAt 3 of 3 would give (2 + 0 + 2) / 3 = 1 sheet.
    if (checks <= 0)
        return 0;
    // Adding perSheet - 1 rounds up: four checks from slot 3 of 3 give (2 + 4 + 2) / 3 = 2 sheets.
    return (startAt - 1 + checks + perSheet - 1) / perSheet;
}

QList<CheckPage> SheetLayout::sheets(const QList<CheckPage>& checks) const
{
    if (perSheet == 1)
        return checks;
    const PageSource laid = sheets(PageSource::of(checks));
    QList<CheckPage> sheets;
    sheets.reserve(laid.count);
    for (int i = 0; i < laid.count; ++i)
        sheets.append(laid.page(i));
    return sheets;
}

PageSource SheetLayout::sheets(const PageSource& checks) const
{
    if (perSheet == 1)
        return checks;
    // Captured by value, so the returned source stays valid after this SheetLayout is gone.
    const SheetLayout layout = *this;
    return {sheetCount(checks.count), [layout, checks](int sheetIndex) {
                // The first sheet begins with the first check in slot startAt; every later one in slot 1.
                const int skipped = layout.startAt - 1;
                const int first = sheetIndex == 0 ? 0 : sheetIndex * layout.perSheet - skipped;
                // Seven checks, three per sheet, from slot 2: the sheets take checks 0-1, 2-4 and
                // 5-6, the last one cut off by the count.
                const int end = std::min(checks.count, (sheetIndex + 1) * layout.perSheet - skipped);
                CheckPage sheet;
                for (int i = first; i < end; ++i) {
                    CheckPage check = checks.page(i);
                    // The incomplete check is returned in place of the sheet, so its failure
                    // reaches whoever paints it.
                    if (!check.complete())
                        return check;
                    const auto down = float(layout.slotOffsetInches(layout.slotOf(i)));
                    sheet.elements.reserve(sheet.elements.size() + check.elements.size());
                    for (PageElement& element : check.elements) {
                        // Both coordinates move by the same amount, so an element keeps its
                        // extent; at 3.50 in, slot 3 lies 7.00 in lower.
                        element.y += down;
                        element.toY += down;
                        sheet.elements.append(std::move(element));
                    }
                }
                return sheet;
            }};
}

std::optional<QString> SheetLayout::problem(int perSheet, int startAt)
{
    if (perSheet < 1 || perSheet > kMostPerSheet)
        return QStringLiteral("A sheet holds 1 to %1 checks, not %2.").arg(kMostPerSheet).arg(perSheet);
    if (startAt < 1 || startAt > perSheet) {
        if (perSheet == 1)
            return QStringLiteral("With one check per sheet every check begins a sheet: the first check "
                                  "cannot take slot %1.")
                .arg(startAt);
        // The first arg() fills both places marked %1, and the second fills %2.
        return QStringLiteral("With %1 checks per sheet the first check takes slot 1 to %1, not %2.")
            .arg(perSheet)
            .arg(startAt);
    }
    return std::nullopt;
}

std::optional<int> SheetLayout::parseCheckHeight(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^(\d{1,2})?(?:\.(\d{0,2}))?$)"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return std::nullopt;
    // "3.5" gives 300 + 50 = 350. A missing whole part counts as 0, so ".5" parses as 50 and then
    // fails the range check.
    const int hundredths = match.captured(1).toInt() * 100 + match.captured(2).leftJustified(2, u'0').toInt();
    if (!checkHeightAllowed(hundredths))
        return std::nullopt;
    return hundredths;
}

QString SheetLayout::checkHeightText(int hundredths)
{
    return PrinterOffset::inchesText(hundredths);
}

QString SheetLayout::checkHeightRefusal(const QString& given)
{
    return QStringLiteral("The check height \"%1\" is not a height from %2 to %3 in, written with \".\" "
                          "and at most two decimals (such as 3.50): %3 in is the check of stock with three "
                          "checks a letter sheet, a third of 11 in to the hundredth.")
        .arg(given, checkHeightText(kLeastCheckHeight), checkHeightText(kMostCheckHeight));
}

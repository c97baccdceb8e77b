#include "alignment/sheetlayout.h"

#include "alignment/printeroffset.h"

#include <QRegularExpression>

int SheetLayout::slotOf(int index) const
{
    return (startAt - 1 + index) % perSheet + 1;
}

int SheetLayout::sheetCount(int checks) const
{
    if (checks <= 0)
        return 0;
    return (startAt - 1 + checks + perSheet - 1) / perSheet;
}

QList<CheckPage> SheetLayout::sheets(const QList<CheckPage>& checks) const
{
    if (perSheet == 1)
        return checks;
    QList<CheckPage> sheets;
    sheets.reserve(sheetCount(int(checks.size())));
    for (int i = 0; i < checks.size(); ++i) {
        const int slot = slotOf(i);
        if (i == 0 || slot == 1)
            sheets.append(CheckPage{});
        CheckPage& sheet = sheets.last();
        const auto down = float(slotOffsetInches(slot));
        sheet.elements.reserve(sheet.elements.size() + checks[i].elements.size());
        for (PageElement element : checks[i].elements) {
            element.y += down;
            element.toY += down;
            sheet.elements.append(std::move(element));
        }
    }
    return sheets;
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

/*
 * Converts offsets between text in inches and whole hundredths using integers only, so an allowed
 * value written by inchesText reads back unchanged. parsePair splits at the comma and leaves
 * syntax and range to parseHundredths.
 */
#include "alignment/printeroffset.h"

#include <QRegularExpression>
#include <QStringList>

std::optional<int> PrinterOffset::parseHundredths(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d{0,2}))?$)"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    // The pattern alone also accepts an empty text, a lone sign or ".", so at least one digit is
    // required here.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return std::nullopt;
    const QString whole = match.captured(2);
    if (whole.size() > 3)
        return std::nullopt;
    const int inches = whole.isEmpty() ? 0 : whole.toInt();
    // Padding on the right keeps each digit's place: ".5" gives 50, ".05" gives 5, and no decimals
    // give 0.
    const int hundredths = match.captured(3).leftJustified(2, u'0').toInt();
    int value = inches * 100 + hundredths;
    if (match.captured(1) == QLatin1String("-"))
        value = -value;
    if (value < -kLimitHundredths || value > kLimitHundredths)
        return std::nullopt;
    return value;
}

QString PrinterOffset::inchesText(int hundredths)
{
    // The sign is added separately, since -5 / 100 is 0 in integers and would lose it.
    const QString digits = QStringLiteral("%1.%2")
                               .arg(std::abs(hundredths) / 100)
                               .arg(std::abs(hundredths) % 100, 2, 10, QChar(u'0'));
    return hundredths < 0 ? QStringLiteral("-") + digits : digits;
}

std::optional<PrinterOffset> PrinterOffset::parsePair(const QString& text)
{
    const QStringList halves = text.split(u',');
    if (halves.size() != 2)
        return std::nullopt;
    const std::optional<int> x = parseHundredths(halves[0]);
    const std::optional<int> y = parseHundredths(halves[1]);
    if (!x || !y)
        return std::nullopt;
    return PrinterOffset{*x, *y};
}

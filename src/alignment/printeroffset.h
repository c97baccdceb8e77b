#pragma once

#include <optional>
#include <QPointF>
#include <QString>

// How far a printer's page must be moved so that a check lands on its stock: a horizontal and a
// vertical offset in hundredths of an inch (right and down are positive), each within plus or minus
// half an inch. Held as whole hundredths so that what is stored is exactly what is shown.
struct PrinterOffset
{
    static constexpr int kLimitHundredths = 50;

    int xHundredths = 0;
    int yHundredths = 0;

    double xInches() const { return xHundredths / 100.0; }
    double yInches() const { return yHundredths / 100.0; }
    QPointF inches() const { return {xInches(), yInches()}; }
    bool isZero() const { return xHundredths == 0 && yHundredths == 0; }
    bool operator==(const PrinterOffset&) const = default;

    // An offset in inches written with "." ("0.12", "-0.5", "+.05"); nothing when it is no such number,
    // has more than two decimals or lies beyond half an inch.
    static std::optional<int> parseHundredths(const QString& text);
    // "0.12", "-0.05", "0.00".
    static QString inchesText(int hundredths);
    // "X,Y" as the print command's --offset takes it; nothing when either half is no offset.
    static std::optional<PrinterOffset> parsePair(const QString& text);
};

#pragma once

#include <climits>
#include <cmath>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QTextStream>

// Decodes the 1/8 in cells of a MICR line rendered at 600 dpi, as a bank's reader reads them: each
// cell is matched against the 14 E-13B characters drawn straight from the table of bars the font is
// built from (tools/micrfont/micr-e13b-bars.txt), and against the blank.
namespace MicrCells {
inline constexpr double kDpi = 600.0;
inline constexpr double kUnit = 0.013 * kDpi;       // the E-13B grid unit: 7.8 dots
inline constexpr double kPitch = 0.125 * kDpi;      // 75 dots
inline constexpr double kRightEdge = 64.8;          // a glyph's right edge from its cell's left side, in dots
inline constexpr double kAscent = 0.8 / 6.0 * kDpi; // the font's ascent at 12 pt: 80 dots

struct Bar
{
    double x0, x1, y0, y1;
};
struct Glyph
{
    QChar character;
    int width = 0;
    QList<Bar> bars;
};

inline QList<Glyph> readBarTable(const QString& sourceDir)
{
    static const QHash<QString, QChar> characters = {
        {"zero", u'0'},    {"one", u'1'},    {"two", u'2'},   {"three", u'3'}, {"four", u'4'},
        {"five", u'5'},    {"six", u'6'},    {"seven", u'7'}, {"eight", u'8'}, {"nine", u'9'},
        {"transit", u'A'}, {"amount", u'B'}, {"onus", u'C'},  {"dash", u'D'}};
    QList<Glyph> glyphs;
    QFile file(sourceDir + QStringLiteral("/tools/micrfont/micr-e13b-bars.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return glyphs;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        const QStringList head = parts.first().split(u' ', Qt::SkipEmptyParts);
        Glyph glyph{characters.value(head[0]), head[1].toInt(), {}};
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QStringList xy = parts[i].trimmed().split(u',');
            const QStringList xs = xy[0].split(u'-');
            const QStringList ys = xy[1].split(u'-');
            glyph.bars.append({xs[0].toDouble(), xs[1].toDouble(), ys[0].toDouble(), ys[1].toDouble()});
        }
        glyphs.append(glyph);
    }
    return glyphs;
}

// Darkness of a pixel from 0 (white) to 1 (black).
inline double ink(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    return (255 - qGray(image.pixel(x, y))) / 255.0;
}

// A cell of the line as black/white dots: columns [left, left+75), rows [baseline-100, baseline+20).
inline QList<bool> cellDots(const QImage& image, int left, int baseline)
{
    QList<bool> dots;
    for (int y = baseline - 100; y < baseline + 20; ++y)
        for (int x = left; x < left + int(kPitch); ++x)
            dots.append(ink(image, x, y) >= 0.5);
    return dots;
}

// The same cell as the table of bars draws a glyph in it (blank for the space).
inline QList<bool> templateDots(const Glyph* glyph, double leftFraction)
{
    QImage image(int(kPitch), 120, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    if (glyph) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const double glyphLeft = kRightEdge - glyph->width * kUnit - leftFraction;
        const double baseline = 100;
        for (const Bar& bar : glyph->bars) {
            painter.fillRect(QRectF(glyphLeft + bar.x0 * kUnit, baseline - bar.y1 * kUnit,
                                    (bar.x1 - bar.x0) * kUnit, (bar.y1 - bar.y0) * kUnit),
                             Qt::black);
        }
    }
    return cellDots(image, 0, 100);
}

inline int mismatches(const QList<bool>& a, const QList<bool>& b)
{
    int count = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

struct Decoded
{
    QChar character = u' ';
    int score = 0;       // dots off the nearest character
    int secondScore = 0; // dots off the next nearest
};

// The nearest of the 14 characters and the blank to the cell whose left side lies at cellLeft (dots).
inline Decoded decode(const QImage& image, const QList<Glyph>& glyphs, double cellLeft, int baselineRow)
{
    const int left = int(std::floor(cellLeft));
    const QList<bool> cell = cellDots(image, left, baselineRow);
    Decoded best{u' ', mismatches(cell, templateDots(nullptr, 0)), INT_MAX};
    for (const Glyph& glyph : glyphs) {
        const int score = mismatches(cell, templateDots(&glyph, cellLeft - left));
        if (score < best.score) {
            best.secondScore = best.score;
            best.score = score;
            best.character = glyph.character;
        } else if (score < best.secondScore) {
            best.secondScore = score;
        }
    }
    return best;
}

// A one-dot shift of a whole glyph edge costs about 70 dots; the nearest other character is hundreds
// of dots away.
inline bool isClear(const Decoded& decoded)
{
    return decoded.score <= 200 && decoded.secondScore >= decoded.score + 200;
}
} // namespace MicrCells

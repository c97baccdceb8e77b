#include "page/micrfont.h"

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

// The MICR font: rebuilt from its table of bars it must equal the committed file byte for byte, its
// numbers must give the E-13B pitch and height at 12 pt, and each glyph must be the table's shape with
// its corners rounded as the table says.
namespace {
constexpr int kUnit = 78;       // the grid unit u in font units
constexpr int kRightEdge = 648; // every glyph's right edge in its cell
// Glyph rasters are one dot per font unit with the baseline on this row.
constexpr int kRasterWidth = 760;
constexpr int kRasterHeight = 780;
constexpr int kBaselineRow = 740;

int toUnits(double u)
{
    return int(std::floor(u * kUnit + 0.5));
}

// One line of the table of bars: the glyph's character, its bars, its slanted band, its corners' radii.
struct TableGlyph
{
    QChar character;
    QString name;
    QList<QPolygonF> shapes;                   // in raster dots
    double outerRadius = 0.5, innerRadius = 0; // in u
};

QList<TableGlyph> readTable()
{
    static const QHash<QString, QChar> characters = {
        {"zero", u'0'},    {"one", u'1'},    {"two", u'2'},   {"three", u'3'}, {"four", u'4'},
        {"five", u'5'},    {"six", u'6'},    {"seven", u'7'}, {"eight", u'8'}, {"nine", u'9'},
        {"transit", u'A'}, {"amount", u'B'}, {"onus", u'C'},  {"dash", u'D'}};
    QList<TableGlyph> glyphs;
    QFile file(QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/tools/micrfont/micr-e13b-bars.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return glyphs;
    const auto range = [](const QString& text) {
        const QStringList ends = text.split(u'-');
        return std::pair{ends[0].toDouble(), ends[1].toDouble()};
    };
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        const QStringList head = parts.first().split(u' ', Qt::SkipEmptyParts);
        TableGlyph glyph{characters.value(head[0]), head[0], {}};
        const int left = kRightEdge - head[1].toInt() * kUnit;
        const auto dot = [left](double x, double y) { return QPointF(left + x, kBaselineRow - y); };
        for (qsizetype i = 2; i < head.size(); ++i) {
            const QStringList shaping = head[i].split(u'=');
            if (shaping[0] == u"outer") {
                glyph.outerRadius = shaping[1].toDouble();
            } else if (shaping[0] == u"inner") {
                glyph.innerRadius = shaping[1].toDouble();
            } else if (shaping[0] == u"band") {
                // x0-x1,y@degrees: 1u thick square to its slant, vertical ends, its middle line at y
                // halfway between its ends.
                const QStringList values = shaping[1].split(QRegularExpression(QStringLiteral("[,@]")));
                const auto [x0, x1] = range(values[0]);
                const double middle = values[1].toDouble();
                const double slope = std::tan(qDegreesToRadians(values[2].toDouble()));
                const double halfHeight = 0.5 / std::cos(qDegreesToRadians(values[2].toDouble()));
                const auto at = [&](double x, double side) {
                    return dot(toUnits(x), toUnits(middle + (x - (x0 + x1) / 2) * slope + side * halfHeight));
                };
                glyph.shapes.append(QPolygonF({at(x0, -1), at(x0, 1), at(x1, 1), at(x1, -1)}));
            }
        }
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QStringList xy = parts[i].trimmed().split(u',');
            const auto [x0, x1] = range(xy[0]);
            const auto [y0, y1] = range(xy[1]);
            glyph.shapes.append(
                QPolygonF(QRectF(dot(toUnits(x0), toUnits(y1)), dot(toUnits(x1), toUnits(y0)))));
        }
        glyphs.append(glyph);
    }
    return glyphs;
}

using Mask = std::vector<char>; // kRasterWidth x kRasterHeight dots, row by row

Mask maskOf(const QPainterPath& path)
{
    QImage image(kRasterWidth, kRasterHeight, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillPath(path, Qt::black);
    painter.end();
    Mask mask(kRasterWidth * kRasterHeight);
    for (int y = 0; y < kRasterHeight; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < kRasterWidth; ++x)
            mask[y * kRasterWidth + x] = row[x] < 128;
    }
    return mask;
}

// The squared distances of the samples f[0], f[stride], ... to the nearest point, each point q
// weighted by f[q] (one dimension of an exact Euclidean distance transform).
void lowerEnvelope(double* f, int n, int stride, std::vector<double>& d, std::vector<int>& v,
                   std::vector<double>& z)
{
    constexpr double far = 1e12;
    int k = 0;
    v[0] = 0;
    z[0] = -far;
    z[1] = far;
    const auto crossing = [&](int q, int p) {
        return ((f[q * stride] + q * q) - (f[p * stride] + p * p)) / (2.0 * q - 2.0 * p);
    };
    for (int q = 1; q < n; ++q) {
        double s = crossing(q, v[k]);
        while (s <= z[k])
            s = crossing(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = far;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        d[q] = double(q - v[k]) * (q - v[k]) + f[v[k] * stride];
    }
    for (int q = 0; q < n; ++q)
        f[q * stride] = d[q];
}

// For every dot the squared distance to the nearest set dot of the mask.
std::vector<double> squaredDistances(const Mask& mask)
{
    std::vector<double> distances(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        distances[i] = mask[i] ? 0 : 1e12;
    const int longest = std::max(kRasterWidth, kRasterHeight);
    std::vector<double> d(longest), z(longest + 1);
    std::vector<int> v(longest);
    for (int x = 0; x < kRasterWidth; ++x)
        lowerEnvelope(distances.data() + x, kRasterHeight, kRasterWidth, d, v, z);
    for (int y = 0; y < kRasterHeight; ++y)
        lowerEnvelope(distances.data() + y * kRasterWidth, kRasterWidth, 1, d, v, z);
    return distances;
}

// The mask with every convex corner rounded to the radius (in dots) and nothing else changed, as long
// as every part is at least twice the radius wide: the union of the discs of that radius that fit.
Mask opened(const Mask& mask, int radius)
{
    if (radius == 0)
        return mask;
    Mask background(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        background[i] = !mask[i];
    const std::vector<double> toBackground = squaredDistances(background);
    Mask centres(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        centres[i] = toBackground[i] >= double(radius) * radius;
    const std::vector<double> toCentres = squaredDistances(centres);
    Mask result(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        result[i] = toCentres[i] < double(radius) * radius;
    return result;
}

// The mask with its holes filled: every dot that the outside cannot reach.
Mask filled(const Mask& mask)
{
    Mask outside(mask.size());
    std::vector<int> stack = {0};
    outside[0] = true;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % kRasterWidth, y = i / kRasterWidth;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            const int n = ny * kRasterWidth + nx;
            if (nx >= 0 && ny >= 0 && nx < kRasterWidth && ny < kRasterHeight && !mask[n] && !outside[n]) {
                outside[n] = true;
                stack.push_back(n);
            }
        }
    }
    Mask result(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        result[i] = !outside[i];
    return result;
}
} // namespace

class TestMicrFont : public QObject
{
    Q_OBJECT

private slots:
    void rebuildEqualsTheCommittedFont();
    void registersUnderItsFamily();
    void charactersAndAdvances_data();
    void charactersAndAdvances();
    void unicodeSymbolsDrawTheLetterSymbols_data();
    void unicodeSymbolsDrawTheLetterSymbols();
    void verticalMetrics();
    void checkFontIsNeverBold();
    void glyphsAreTheTableRounded_data();
    void glyphsAreTheTableRounded();

private:
    static QRawFont rawFont(qreal pixelSize)
    {
        QFile file(MicrFont::resourcePath());
        MicrFont::registerFont();
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QRawFont(file.readAll(), pixelSize, QFont::PreferNoHinting);
    }
};

void TestMicrFont::rebuildEqualsTheCommittedFont()
{
    const QString source = QStringLiteral(CHECKWRIGHT_SOURCE_DIR);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rebuilt = dir.filePath(QStringLiteral("micr-e13b.ttf"));
    QProcess generator;
    generator.start(
        QStringLiteral("/usr/bin/python3"),
        {source + QStringLiteral("/tools/micrfont/make-micr-font.py"), QStringLiteral("--output"), rebuilt});
    QVERIFY2(generator.waitForFinished(60000), "the font generator did not finish (needs /usr/bin/python3)");
    QVERIFY2(generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0,
             qPrintable(QStringLiteral("the font generator failed (needs python3-fonttools): ") +
                        QString::fromLocal8Bit(generator.readAllStandardError())));

    QFile made(rebuilt);
    QFile committed(source + QStringLiteral("/resources/micr-e13b.ttf"));
    QVERIFY(made.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    QVERIFY2(made.readAll() == committed.readAll(),
             "resources/micr-e13b.ttf differs from what tools/micrfont/make-micr-font.py builds: rebuild it");

    // The embedded resource is that same file.
    QFile embedded(MicrFont::resourcePath());
    MicrFont::registerFont();
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    committed.seek(0);
    QCOMPARE(embedded.readAll(), committed.readAll());
}

void TestMicrFont::registersUnderItsFamily()
{
    QVERIFY(MicrFont::registerFont());
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("MICR E13B")));
    QCOMPARE(QFontInfo(MicrFont::checkFont()).family(), QStringLiteral("MICR E13B"));
}

void TestMicrFont::charactersAndAdvances_data()
{
    QTest::addColumn<QString>("characters");
    QTest::newRow("digits") << QStringLiteral("0123456789");
    QTest::newRow("letter symbols") << QStringLiteral("ABCD");
    QTest::newRow("unicode symbols") << QStringLiteral("\u2446\u2447\u2448\u2449");
    QTest::newRow("space") << QStringLiteral(" ");
}

void TestMicrFont::charactersAndAdvances()
{
    QFETCH(QString, characters);
    // At 1000 pixels to the em one pixel is one font unit.
    const QRawFont font = rawFont(1000);
    QVERIFY(font.isValid());
    QCOMPARE(font.unitsPerEm(), 1000.0);
    for (QChar c : characters) {
        QVERIFY2(font.supportsCharacter(c), qPrintable(QString(c)));
        const QList<quint32> glyphs = font.glyphIndexesForString(QString(c));
        QCOMPARE(glyphs.size(), 1);
        QCOMPARE(font.advancesForGlyphIndexes(glyphs).first().x(), 750.0);
        if (c == u' ')
            continue;
        // Drawn glyphs share one right edge 102 units inside the cell and stand on the baseline or
        // above it, at most 9u = 702 units high.
        const QRectF box = font.pathForGlyph(glyphs.first()).boundingRect();
        QCOMPARE(box.right(), 648.0);
        QVERIFY(box.left() >= 102.0);
        QVERIFY(box.bottom() <= 0.0); // y grows downward in Qt's glyph paths
        QVERIFY(box.top() >= -702.0);
    }
}

void TestMicrFont::unicodeSymbolsDrawTheLetterSymbols_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QChar>("unicode");
    QTest::newRow("transit") << QChar(u'A') << QChar(0x2446);
    QTest::newRow("amount") << QChar(u'B') << QChar(0x2447);
    QTest::newRow("on-us") << QChar(u'C') << QChar(0x2448);
    QTest::newRow("dash") << QChar(u'D') << QChar(0x2449);
}

void TestMicrFont::unicodeSymbolsDrawTheLetterSymbols()
{
    QFETCH(QChar, letter);
    QFETCH(QChar, unicode);
    const QRawFont font = rawFont(1000);
    QCOMPARE(font.glyphIndexesForString(QString(unicode)), font.glyphIndexesForString(QString(letter)));
    // The four symbols are four different glyphs.
    QSet<quint32> symbols;
    for (QChar c : QStringLiteral("ABCD"))
        symbols.insert(font.glyphIndexesForString(QString(c)).first());
    QCOMPARE(symbols.size(), 4);
}

void TestMicrFont::verticalMetrics()
{
    const QRawFont font = rawFont(1000);
    QCOMPARE(font.ascent(), 800.0);
    QCOMPARE(font.descent(), 200.0);
    // On-us and dash float above the baseline as E-13B draws them.
    const quint32 onUs = font.glyphIndexesForString(QStringLiteral("C")).first();
    const quint32 dash = font.glyphIndexesForString(QStringLiteral("D")).first();
    QCOMPARE(font.pathForGlyph(onUs).boundingRect().bottom(), -117.0);
    QCOMPARE(font.pathForGlyph(dash).boundingRect().bottom(), -195.0);
}

void TestMicrFont::checkFontIsNeverBold()
{
    const QFont font = MicrFont::checkFont();
    QCOMPARE(font.family(), QStringLiteral("MICR E13B"));
    QCOMPARE(font.pointSizeF(), 12.0);
    QVERIFY(!font.bold());
    QCOMPARE(font.weight(), QFont::Normal);
}

void TestMicrFont::glyphsAreTheTableRounded_data()
{
    QTest::addColumn<int>("index");
    const QList<TableGlyph> table = readTable();
    QCOMPARE(table.size(), 14);
    for (int i = 0; i < table.size(); ++i)
        QTest::newRow(qPrintable(table[i].name)) << i;
}

void TestMicrFont::glyphsAreTheTableRounded()
{
    QFETCH(int, index);
    const TableGlyph glyph = readTable()[index];

    // The table's shape: the union of its bars and band, its outer corners rounded by opening the
    // outline with the outer radius, the corners of its holes by opening the holes with the inner one.
    QPainterPath bars;
    bars.setFillRule(Qt::WindingFill);
    for (const QPolygonF& shape : glyph.shapes)
        bars.addPolygon(shape);
    const Mask drawn = maskOf(bars);
    const Mask outline = filled(drawn);
    Mask holes(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        holes[i] = outline[i] && !drawn[i];
    const Mask roundOutline = opened(outline, toUnits(glyph.outerRadius));
    const Mask roundHoles = opened(holes, toUnits(glyph.innerRadius));
    Mask expected(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        expected[i] = roundOutline[i] && !roundHoles[i];

    // The font's glyph at one dot per font unit.
    const QRawFont font = rawFont(1000);
    const quint32 glyphIndex = font.glyphIndexesForString(QString(glyph.character)).first();
    const Mask printed = maskOf(font.pathForGlyph(glyphIndex).translated(0, kBaselineRow));

    // Every dot of either lies within 2 font units (0.0003 in at 12 pt) of the other: room for the
    // curves' approximation and whole units, far less than any rounding or bar of the table.
    const std::vector<double> toExpected = squaredDistances(expected);
    const std::vector<double> toPrinted = squaredDistances(printed);
    double worst = 0;
    QPoint where;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const double distance = printed[i] ? toExpected[i] : expected[i] ? toPrinted[i] : 0;
        if (distance > worst) {
            worst = distance;
            where = QPoint(int(i % kRasterWidth), kBaselineRow - int(i / kRasterWidth));
        }
    }
    QVERIFY2(std::sqrt(worst) <= 2.0,
             qPrintable(QStringLiteral("the glyph departs %1 font units from the table at (%2, %3)")
                            .arg(std::sqrt(worst))
                            .arg(where.x())
                            .arg(where.y())));
}

QTEST_MAIN(TestMicrFont)
#include "test_micrfont.moc"

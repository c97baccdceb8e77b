#include "print/checkdocument.h"
#include "page/checkpagebuilder.h"
#include "page/micrfont.h"

#include <algorithm>
#include <cmath>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Measures the MICR line of a check written as PDF and rasterised at 600 dpi, character by character,
// against E-13B: the height of each character, the width of its strokes (the heavy parts as heavy as
// the table of bars draws them, the 7's slanted band square to its slant) and the 0.125 in pitch.
namespace {
constexpr double kDpi = 600.0;
constexpr double kUnit = 0.013 * kDpi;  // the E-13B grid unit: 7.8 dots
constexpr double kPitch = 0.125 * kDpi; // 75 dots
constexpr double kAscent = 0.8 / 6.0;   // the font's ascent at 12 pt, in inches
// E-13B's tolerances: stroke widths ±0.0015 in on average edges, the edges of a character likewise,
// and each character within ±0.010 in of where the pitch puts it, never accumulating.
constexpr double kEdgeTolerance = 0.0015;
constexpr double kPitchTolerance = 0.010;

// A stroke to measure: the middle of the line across it, in u from the glyph's left side and the
// baseline, as the table of bars places bars;
// the direction across it in degrees (0 from left to right, 90 from bottom to top); its width in u.
struct Stroke
{
    double x, y, across, width;
};

// A character as E-13B draws it: its width, the height of its bottom above the baseline and its
// height, all in u, and the strokes to measure.
struct Character
{
    QChar character;
    int width;
    double bottom, height;
    QList<Stroke> strokes;
};

// The slanted band of the 7 rises at 22 degrees through (3.5, 5): it is measured square to its slant
// (at 112 degrees) at its middle and 0.5u to either side, where a staircase of bars would be thinner.
const QList<Character>& characters()
{
    static const QList<Character> table = {
        {u'0', 7, 0, 9, {{0.5, 4.5, 0, 1}, {6.5, 4.5, 0, 1}, {3.5, 0.5, 90, 1}, {3.5, 8.5, 90, 1}}},
        {u'1', 4, 0, 9, {{1.5, 6, 0, 1}, {2, 2, 0, 4}}},
        {u'2',
         4,
         0,
         9,
         {{2, 8.5, 90, 1}, {3.5, 6.5, 0, 1}, {2, 4.5, 90, 1}, {0.5, 2.5, 0, 1}, {2, 0.5, 90, 1}}},
        {u'3',
         5,
         0,
         9,
         {{2, 8.5, 90, 1}, {3.5, 6.5, 0, 1}, {1.5, 4.5, 90, 1}, {4, 2.5, 0, 2}, {1.5, 0.5, 90, 1}}},
        {u'4', 6, 0, 9, {{1, 6, 0, 2}, {3, 2.5, 90, 1}, {5, 1, 0, 2}}},
        {u'5',
         5,
         0,
         9,
         {{2.5, 8.5, 90, 1}, {0.5, 6.5, 0, 1}, {2.5, 4.5, 90, 1}, {4.5, 2.5, 0, 1}, {2.5, 0.5, 90, 1}}},
        {u'6',
         6,
         0,
         9,
         {{0.5, 5.5, 0, 1},
          {2, 8.5, 90, 1},
          {3.5, 7.5, 0, 1},
          {3, 3.5, 90, 1},
          {5.5, 2, 0, 1},
          {3, 0.5, 90, 1}}},
        {u'7',
         5,
         0,
         9,
         {{2.5, 8.5, 90, 1},
          {0.5, 7, 0, 1},
          {4.5, 7, 0, 1},
          {3, 4.798, 112, 1},
          {3.5, 5, 112, 1},
          {4, 5.202, 112, 1},
          {2.5, 2, 0, 1}}},
        {u'8',
         7,
         0,
         9,
         {{3.5, 0.5, 90, 1},
          {1, 2.5, 0, 2},
          {6, 2.5, 0, 2},
          {3.5, 4.5, 90, 1},
          {1.5, 6.5, 0, 1},
          {5.5, 6.5, 0, 1},
          {3.5, 8.5, 90, 1}}},
        {u'9', 6, 0, 9, {{3, 8.5, 90, 1}, {0.5, 6.5, 0, 1}, {5.5, 6.5, 0, 1}, {3, 4.5, 90, 1}, {5, 2, 0, 2}}},
        {u'A', 7, 0, 9, {{1, 4.5, 0, 2}, {5.5, 1.5, 0, 3}, {5.5, 7.5, 0, 3}}},
        {u'B', 7, 0, 9, {{1, 2, 0, 2}, {3.5, 4.5, 0, 1}, {6, 7, 0, 2}}},
        {u'C', 7, 1.5, 7, {{0.5, 4.5, 0, 1}, {2.5, 4.5, 0, 1}, {5.5, 6.5, 90, 4}}},
        {u'D', 7, 2.5, 4, {{1, 4.5, 0, 2}, {4, 4.5, 0, 2}, {6.5, 4.5, 0, 1}}},
    };
    return table;
}

// Darkness from 0 (white) to 1 (black) at any point, between dots by bilinear interpolation.
double ink(const QImage& image, double x, double y)
{
    const auto at = [&image](int column, int row) {
        if (column < 0 || row < 0 || column >= image.width() || row >= image.height())
            return 0.0;
        return (255 - qGray(image.pixel(column, row))) / 255.0;
    };
    // A dot's value lies at its centre.
    const double fx = x - 0.5, fy = y - 0.5;
    const int column = int(std::floor(fx)), row = int(std::floor(fy));
    const double dx = fx - column, dy = fy - row;
    return at(column, row) * (1 - dx) * (1 - dy) + at(column + 1, row) * dx * (1 - dy) +
           at(column, row + 1) * (1 - dx) * dy + at(column + 1, row + 1) * dx * dy;
}

// The width of a stroke in dots: the ink summed along lines across it, averaged over five lines side
// by side along the stroke, each reaching 0.75u beyond the stroke's edges on both sides.
double strokeWidth(const QImage& image, QPointF middle, double acrossDegrees, double widthUnits)
{
    const double radians = qDegreesToRadians(acrossDegrees);
    // Image rows grow downward.
    const QPointF across(std::cos(radians), -std::sin(radians));
    const QPointF along(-across.y(), across.x());
    const double reach = (widthUnits / 2 + 0.75) * kUnit;
    constexpr double step = 0.05;
    double sum = 0;
    for (int line = -2; line <= 2; ++line) {
        const QPointF centre = middle + along * (line * 0.1 * kUnit);
        for (double t = -reach; t < reach; t += step) {
            const QPointF p = centre + across * (t + step / 2);
            sum += ink(image, p.x(), p.y()) * step;
        }
    }
    return sum / 5;
}

QString pdftoppmCrop(const QString& pdf, const QString& prefix, QRect dots)
{
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(int(kDpi)), QStringLiteral("-gray"),
                  QStringLiteral("-png"), QStringLiteral("-x"), QString::number(dots.x()),
                  QStringLiteral("-y"), QString::number(dots.y()), QStringLiteral("-W"),
                  QString::number(dots.width()), QStringLiteral("-H"), QString::number(dots.height()),
                  QStringLiteral("-singlefile"), pdf, prefix});
    if (!raster.waitForFinished(60000) || raster.exitStatus() != QProcess::NormalExit ||
        raster.exitCode() != 0)
        return {};
    return prefix + QStringLiteral(".png");
}
} // namespace

class TestMicrPrintedLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void measuresEachCharacter_data();
    void measuresEachCharacter();

private:
    QImage m_line;          // the MICR band of the check at 600 dpi
    QPointF m_lineTopLeft;  // where the line's text cell begins in m_line, in dots
    QString m_text;         // the line as printed
    QList<double> m_rights; // each character's right edge as measured, in dots; blanks -1
    double m_baseline = 0;  // the baseline as measured on the characters that stand on it
};

void TestMicrPrintedLine::initTestCase()
{
    QVERIFY(MicrFont::registerFont());
    CheckFormat format = CheckFormat::blank();
    using F = CheckFormat::Field;
    format[F::checkno_x] = QStringLiteral("7.2");
    format[F::checkno_y] = QStringLiteral("0.3");
    format[F::transit_x] = QStringLiteral("0.8");
    format[F::transit_y] = QStringLiteral("2.9");
    CheckTexts texts;
    texts.address[0] = QStringLiteral("Jane Q. Public");
    texts.checknumber = QStringLiteral("0123");
    texts.transit = QStringLiteral("456789");
    texts.account = QStringLiteral("B12D0");
    const CheckPage page = CheckPageBuilder::build(format, texts);
    QVERIFY(page.complete());
    const PageElement& micr = page.elements.last();
    QCOMPARE(micr.face, PageElement::Face::Micr12);
    m_text = micr.text;
    for (const Character& c : characters())
        QVERIFY2(m_text.contains(c.character), qPrintable(m_text));

    // Through the program's own PDF output; the page is rasterised from its top down to below the line
    // (poppler moves a crop that begins lower on the page by a dot).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("check.pdf"));
    const Status written = CheckDocument::writePdf(pdf, {page});
    QVERIFY2(written, qPrintable(written.error()));
    const QRect band(0, 0, int(8.5 * kDpi), int((micr.y + 0.35) * kDpi));
    const QString png = pdftoppmCrop(pdf, dir.filePath(QStringLiteral("line")), band);
    QVERIFY2(!png.isEmpty(), "pdftoppm (poppler-utils) could not rasterise the check");
    m_line = QImage(png).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!m_line.isNull());
    m_lineTopLeft = QPointF(micr.x * kDpi - band.x(), micr.y * kDpi - band.y());

    // Each character's ink box in its 1/8 in cell (ink at least half dark).
    const double expectedBaseline = m_lineTopLeft.y() + kAscent * kDpi;
    QList<double> bottoms;
    for (int i = 0; i < m_text.size(); ++i) {
        m_rights.append(-1);
        if (m_text[i] == u' ')
            continue;
        const int left = int(std::floor(m_lineTopLeft.x() + i * kPitch));
        for (int y = int(expectedBaseline) - 100; y < int(expectedBaseline) + 20; ++y) {
            for (int x = left; x < left + int(kPitch); ++x) {
                if (ink(m_line, x + 0.5, y + 0.5) >= 0.5) {
                    m_rights[i] = std::max<double>(m_rights[i], x + 1);
                    if (m_text[i].isDigit())
                        bottoms.append(y + 1);
                }
            }
        }
        QVERIFY2(m_rights[i] > 0, qPrintable(QStringLiteral("character %1 printed nothing").arg(i)));
    }
    std::sort(bottoms.begin(), bottoms.end());
    m_baseline = bottoms.last();
    QVERIFY2(std::abs(m_baseline - expectedBaseline) <= 1.0,
             qPrintable(QStringLiteral("baseline at %1, not %2").arg(m_baseline).arg(expectedBaseline)));
}

void TestMicrPrintedLine::measuresEachCharacter_data()
{
    QTest::addColumn<int>("character"); // in the table of characters
    QTest::addColumn<int>("position");  // in the printed line
    for (int i = 0; i < characters().size(); ++i) {
        const QChar c = characters()[i].character;
        QTest::newRow(qPrintable(QString(c))) << i << int(m_text.indexOf(c));
    }
}

void TestMicrPrintedLine::measuresEachCharacter()
{
    QFETCH(int, character);
    QFETCH(int, position);
    const Character& expected = characters()[character];
    const double right = m_rights[position];
    const double glyphLeft = right - expected.width * kUnit;
    const double bottom = m_baseline - expected.bottom * kUnit;

    // Height: the rows of ink from the character's bottom up.
    int top = int(bottom);
    int lowest = 0;
    for (int y = int(bottom) - 100; y < int(bottom) + 10; ++y) {
        for (int x = int(glyphLeft) - 3; x < int(right) + 3; ++x) {
            if (ink(m_line, x + 0.5, y + 0.5) >= 0.5) {
                top = std::min(top, y);
                lowest = std::max(lowest, y + 1);
            }
        }
    }
    const double height = (lowest - top) / kDpi;
    QVERIFY2(std::abs(height - expected.height * 0.013) <= kEdgeTolerance,
             qPrintable(QStringLiteral("%1 in high, not %2").arg(height).arg(expected.height * 0.013)));
    QVERIFY2(std::abs(lowest - bottom) <= 1.0,
             qPrintable(QStringLiteral("bottom %1 dots off").arg(lowest - bottom)));

    // Pitch: the right edge 0.125 in after the previous character's, and where the first character's
    // right edge puts it.
    const int previous = position - 1;
    const double pitch =
        previous >= 0 && m_rights[previous] > 0 ? (right - m_rights[previous]) / kDpi : 0.125;
    QVERIFY2(std::abs(pitch - 0.125) <= kPitchTolerance,
             qPrintable(QStringLiteral("pitch %1 in").arg(pitch)));
    const double drift = (right - m_rights.first() - position * kPitch) / kDpi;
    QVERIFY2(std::abs(drift) <= kPitchTolerance,
             qPrintable(QStringLiteral("%1 in off the pitch").arg(drift)));

    // Strokes, each across its middle.
    QStringList widths;
    for (const Stroke& stroke : expected.strokes) {
        const QPointF middle(glyphLeft + stroke.x * kUnit, m_baseline - stroke.y * kUnit);
        const double width = strokeWidth(m_line, middle, stroke.across, stroke.width) / kDpi;
        widths.append(QString::number(width, 'f', 4));
        QVERIFY2(std::abs(width - stroke.width * 0.013) <= kEdgeTolerance,
                 qPrintable(QStringLiteral("the stroke across (%1, %2) at %3 degrees is %4 in, not %5")
                                .arg(stroke.x)
                                .arg(stroke.y)
                                .arg(stroke.across)
                                .arg(width)
                                .arg(stroke.width * 0.013)));
    }
    qInfo("%s: height %.4f in, pitch %.4f in, strokes %s in", qPrintable(QString(expected.character)), height,
          pitch, qPrintable(widths.join(u' ')));
}

QTEST_MAIN(TestMicrPrintedLine)
#include "test_micrprintedline.moc"

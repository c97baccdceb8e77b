#include "page/checkpagebuilder.h"
#include "page/checkpainter.h"
#include "page/micrfont.h"
#include "print/checkprintjob.h"
#include "records/banknumbers.h"
#include "support/micrcells.h"

#include <cmath>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// Reads a printed MICR line back as a bank's reader would: the check is rendered at 600 dpi, the
// line's pitch, character height, stroke width and baseline are measured against E-13B, and each
// 1/8 in cell is decoded by matching it against the 14 characters drawn straight from the table of
// bars the font is built from.
namespace {
using namespace MicrCells;

// A realistic business check; nothing else is printed in the MICR band.
CheckFormat businessFormat(const QString& transitX)
{
    CheckFormat format = CheckFormat::blank();
    auto set = [&format](CheckFormat::Field f, const char* value) {
        format[f] = QString::fromLatin1(value).leftJustified(8, u' ');
    };
    using F = CheckFormat::Field;
    set(F::acct1_x, "0.5");
    set(F::acct1_y, "0.3");
    set(F::acct2_x, "0.5");
    set(F::acct2_y, "0.45");
    set(F::bank1_x, "3.5");
    set(F::bank1_y, "0.3");
    set(F::checkno_x, "7.2");
    set(F::checkno_y, "0.3");
    set(F::date_x, "6.5");
    set(F::date_y, "0.8");
    set(F::payto_x, "0.5");
    set(F::payto_y, "1.2");
    set(F::payee_x, "1.5");
    set(F::payee_y, "1.15");
    set(F::payee_line_x, "1.4");
    set(F::payee_line_y, "1.35");
    set(F::payee_line_end_x, "6.2");
    set(F::amount_x, "6.7");
    set(F::amount_y, "1.15");
    set(F::amount_line_x, "6.6");
    set(F::amount_line_y, "1.35");
    set(F::amount_line_end_x, "7.9");
    set(F::longhand_x, "0.6");
    set(F::longhand_y, "1.55");
    set(F::longhand_line_x, "0.5");
    set(F::longhand_line_y, "1.75");
    set(F::longhand_line_end_x, "6.9");
    set(F::memo1_x, "0.5");
    set(F::memo1_y, "2.3");
    set(F::sig1_x, "5.0");
    set(F::sig1_y, "2.3");
    format[F::transit_x] = transitX.leftJustified(8, u' ');
    set(F::transit_y, "2.9");
    return format;
}
} // namespace

class TestMicrReadBack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheLineBack_data();
    void readsTheLineBack();

private:
    QList<Glyph> m_glyphs;
};

void TestMicrReadBack::initTestCase()
{
    QVERIFY(MicrFont::registerFont());
    m_glyphs = readBarTable(QStringLiteral(CHECKWRIGHT_SOURCE_DIR));
    QCOMPARE(m_glyphs.size(), 14);
}

void TestMicrReadBack::readsTheLineBack_data()
{
    QTest::addColumn<QString>("transitX");
    QTest::addColumn<QString>("checknumber");
    QTest::addColumn<QString>("transit");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("offset"); // empty: painted straight; else "X,Y" through the PDF output
    QTest::newRow("check 1001") << QStringLiteral("1.0") << QStringLiteral("1001")
                                << QStringLiteral("021000021") << QStringLiteral("123456") << QString();
    QTest::newRow("every digit, off the dot grid")
        << QStringLiteral("0.7371") << QStringLiteral("2468") << QStringLiteral("135790864")
        << QStringLiteral("97531") << QString();
    // Amount and dash typed as their letters reach the line too.
    QTest::newRow("amount and dash symbols") << QStringLiteral("1.5") << QStringLiteral("77")
                                             << QStringLiteral("B0B") << QStringLiteral("12D34") << QString();
    // A page moved by a printer's offsets, written as a PDF and rasterised: the line moves whole and
    // reads the same.
    QTest::newRow("offset page, right and up")
        << QStringLiteral("1.0") << QStringLiteral("1001") << QStringLiteral("021000021")
        << QStringLiteral("123456") << QStringLiteral("0.37,-0.23");
    QTest::newRow("offset page, left and down")
        << QStringLiteral("0.7371") << QStringLiteral("2468") << QStringLiteral("135790864")
        << QStringLiteral("97531") << QStringLiteral("-0.50,0.41");
    // Characters the MICR font does not draw never reach the line.
    QTest::newRow("letters and hyphens left out")
        << QStringLiteral("1.0") << QStringLiteral("10O1") << QStringLiteral("021000021")
        << QStringLiteral("12-34x") << QString();
}

void TestMicrReadBack::readsTheLineBack()
{
    QFETCH(QString, transitX);
    QFETCH(QString, checknumber);
    QFETCH(QString, transit);
    QFETCH(QString, account);
    QFETCH(QString, offset);
    CheckTexts texts;
    texts.address[0] = QStringLiteral("Jane Q. Public");
    texts.address[1] = QStringLiteral("12 Main Street");
    texts.bank[0] = QStringLiteral("First Bank");
    texts.checknumber = checknumber;
    texts.checkdate = QStringLiteral("03/14/2026");
    texts.payee = QStringLiteral("Acme Supplies");
    texts.amount = QStringLiteral("$1,234.50");
    texts.longhand = QStringLiteral("One Thousand Two Hundred Thirty Four and 50/100");
    texts.memo1 = QStringLiteral("Order 77");
    texts.sig1 = QStringLiteral("Signature on file");
    texts.transit = transit;
    texts.account = account;
    const CheckPage page = CheckPageBuilder::build(businessFormat(transitX), texts);
    QVERIFY(page.complete());
    const QString micr = page.elements.last().text;
    for (const QChar c : micr)
        QVERIFY2(c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'D'), qPrintable(micr));

    QImage image;
    PrinterOffset moved;
    if (offset.isEmpty()) {
        image = QImage(int(8.5 * kDpi), int(3.5 * kDpi), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kDpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        CheckPainter::paint(painter, page);
    } else {
        // The PDF output moved by the offsets, as a printer with these offsets prints it.
        moved = PrinterOffset::parsePair(offset).value();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("moved.pdf"));
        const Status written = CheckDocument::writePdf(pdf, {page}, CheckPrintJob::Document::checks(), moved);
        QVERIFY2(written, qPrintable(written.error()));
        const QString png = dir.filePath(QStringLiteral("moved"));
        QProcess raster;
        raster.start(QStringLiteral("pdftocairo"),
                     {QStringLiteral("-r"), QString::number(int(kDpi)), QStringLiteral("-gray"),
                      QStringLiteral("-png"), QStringLiteral("-antialias"), QStringLiteral("none"),
                      // The top of the page, where the check lies.
                      QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                      QStringLiteral("-W"), QString::number(int(8.5 * kDpi)), QStringLiteral("-H"),
                      QString::number(int(4 * kDpi)), QStringLiteral("-singlefile"), pdf, png});
        QVERIFY(raster.waitForFinished(60000) && raster.exitCode() == 0);
        image = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
    }

    // The line starts where the page puts it: at transit_x for a check number of four characters, one
    // character further left or right for each character more or less.
    QCOMPARE(page.elements.last().x,
             float(transitX.toDouble() + (4 - BankNumbers::micrCharacters(checknumber).size()) * 0.125));
    const double lineLeft = (page.elements.last().x + moved.xInches()) * kDpi;
    // The text cell's top plus the full ascent.
    const double baseline = (2.9 + moved.yInches()) * kDpi + kAscent;
    const int baselineRow = int(std::floor(baseline));
    QString decoded;
    double firstRight = 0;
    for (int i = 0; i < micr.size(); ++i) {
        const double cellLeft = lineLeft + i * kPitch;
        const int left = int(std::floor(cellLeft));
        const QChar expected = micr[i];

        // Decode: the nearest of the 14 characters and the blank.
        const Decoded cell = MicrCells::decode(image, m_glyphs, cellLeft, baselineRow);
        QVERIFY2(isClear(cell),
                 qPrintable(QStringLiteral("cell %1 is no clear character (%2 dots off, next %3)")
                                .arg(i)
                                .arg(cell.score)
                                .arg(cell.secondScore)));
        decoded.append(cell.character);
        if (expected == u' ')
            continue;

        // Measure the glyph's ink box in its cell.
        double inkLeft = 1e9, inkRight = -1, inkTop = 1e9, inkBottom = -1;
        for (int y = baselineRow - 100; y < baselineRow + 20; ++y) {
            for (int x = left; x < left + int(kPitch); ++x) {
                if (ink(image, x, y) >= 0.5) {
                    inkLeft = std::min<double>(inkLeft, x);
                    inkRight = std::max<double>(inkRight, x + 1);
                    inkTop = std::min<double>(inkTop, y);
                    inkBottom = std::max<double>(inkBottom, y + 1);
                }
            }
        }
        QVERIFY2(inkRight > 0, qPrintable(QStringLiteral("cell %1 is empty").arg(i)));
        // Pitch 0.125 in with no drift: every right edge lies where the first one says, within 0.010 in.
        if (i == 0)
            firstRight = inkRight;
        const double drift = (inkRight - firstRight - i * kPitch) / kDpi;
        QVERIFY2(std::abs(drift) <= 0.010,
                 qPrintable(QStringLiteral("cell %1 drifts %2 in").arg(i).arg(drift)));
        QVERIFY2(std::abs(inkRight - (cellLeft + kRightEdge)) <= 1.0,
                 qPrintable(QStringLiteral("cell %1 right edge at %2").arg(i).arg(inkRight - cellLeft)));
        // Digits, transit and amount stand on the baseline, 0.117 in high.
        if (expected.isDigit() || expected == u'A' || expected == u'B') {
            QVERIFY2(
                std::abs(inkBottom - baseline) <= 1.0,
                qPrintable(
                    QStringLiteral("cell %1 baseline at %2, not %3").arg(i).arg(inkBottom).arg(baseline)));
            const double height = (inkBottom - inkTop) / kDpi;
            QVERIFY2(std::abs(height - 0.117) <= 0.0025,
                     qPrintable(QStringLiteral("cell %1 is %2 in high").arg(i).arg(height)));
        }
    }
    QCOMPARE(decoded, micr);

    // Stroke width: the left stem of each on-us symbol (2 of its 1u bars) and of each "0", measured as
    // the ink across the stem, averaged over its straight rows.
    QList<double> strokes;
    for (int i = 0; i < micr.size(); ++i) {
        if (micr[i] != u'C' && micr[i] != u'0')
            continue;
        const double cellLeft = lineLeft + i * kPitch;
        const double stemLeft = cellLeft + kRightEdge - 7 * kUnit;
        double sum = 0;
        int rows = 0;
        for (double u = 2.5; u <= 6.5; u += 0.5) {
            const int y = int(std::floor(baseline - u * kUnit));
            double width = 0;
            for (int x = int(std::floor(stemLeft)) - 2; x < int(std::ceil(stemLeft + kUnit)) + 2; ++x)
                width += ink(image, x, y);
            sum += width;
            ++rows;
        }
        strokes.append(sum / rows / kDpi);
    }
    QVERIFY(!strokes.isEmpty());
    for (double stroke : strokes)
        QVERIFY2(std::abs(stroke - 0.013) <= 0.0015, qPrintable(QStringLiteral("stroke %1 in").arg(stroke)));
}

QTEST_MAIN(TestMicrReadBack)
#include "test_micrreadback.moc"

/*
 * Checks the MICR font at three stages: the file the generator script builds, the copy embedded in
 * the program, and the font Qt hands out once it is registered. The geometry tests bypass Qt's
 * font matching: they load the embedded bytes as a raw font through one shared helper and compare
 * glyph indexes, advances and outlines in font units. Both places that read the embedded resource
 * call registerFont() before opening it. The tests keep no state of their own between them.
 */
#include "print/micrfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>

// The MICR font: rebuilt from its table of bars it must equal the committed file byte for byte, and
// its numbers must give the E-13B pitch and height at 12 pt.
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

private:
    // Loads the embedded bytes directly, so no substitute family can stand in for them. With
    // hinting off, outlines and advances are not adjusted to the pixel grid, which the exact
    // numbers in the tests rely on. If the resource can't be opened the result is a font whose
    // isValid() is false.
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
    // The rebuilt font goes to a temporary folder, so the test never overwrites the committed
    // file.
    const QString rebuilt = dir.filePath(QStringLiteral("micr-e13b.ttf"));
    QProcess generator;
    generator.start(
        QStringLiteral("/usr/bin/python3"),
        {source + QStringLiteral("/tools/micrfont/make-micr-font.py"), QStringLiteral("--output"), rebuilt});
    // Also false when the script could not be started at all, not only after the 60 seconds.
    QVERIFY2(generator.waitForFinished(60000), "the font generator did not finish (needs /usr/bin/python3)");
    // The exit code means something only after a normal exit, so a crash is ruled out first.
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
    // The comparison above read this file to its end; without going back, readAll() would return
    // nothing.
    committed.seek(0);
    QCOMPARE(embedded.readAll(), committed.readAll());
}

void TestMicrFont::registersUnderItsFamily()
{
    QVERIFY(MicrFont::registerFont());
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("MICR E13B")));
    // QFontInfo reports the family Qt really matched, whereas QFont would just repeat the one
    // asked for.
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
        // At 12 pt, 750 of 1000 units are 9 pt, or 1/8 inch: eight characters to the inch, the
        // space included.
        QCOMPARE(font.advancesForGlyphIndexes(glyphs).first().x(), 750.0);
        // A space has no outline; its empty box would fail the edge checks below.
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
    // The comparison above would also hold if all these characters fell back to one and the same
    // glyph.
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
    // Negative means above the baseline: with u = 78 units, 117 is 1.5u and the dash's 195 is
    // 2.5u.
    QCOMPARE(font.pathForGlyph(onUs).boundingRect().bottom(), -117.0);
    QCOMPARE(font.pathForGlyph(dash).boundingRect().bottom(), -195.0);
}

void TestMicrFont::checkFontIsNeverBold()
{
    const QFont font = MicrFont::checkFont();
    QCOMPARE(font.family(), QStringLiteral("MICR E13B"));
    QCOMPARE(font.pointSizeF(), 12.0);
    QVERIFY(!font.bold());
    // Stricter than bold(), which is also false for light and medium weights.
    QCOMPARE(font.weight(), QFont::Normal);
}

// Font registration needs a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestMicrFont)
#include "test_micrfont.moc"

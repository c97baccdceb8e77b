#include "formats/checkformatfile.h"
#include "page/checkpagebuilder.h"
#include "page/coordinatereader.h"
#include "page/micrfont.h"
#include "print/checkdocument.h"
#include "records/banknumbers.h"
#include "support/micrcells.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The MICR line's fields by position, counted from the check's right edge as a bank's reader-sorter
// looks for them: checks printed on the sample format as PDF, rasterised at 600 dpi, and each 1/8 in
// cell from position 1 to 65 decoded where the standard puts it.
using namespace MicrCells;

namespace {
using F = CheckFormat::Field;

constexpr double kCheckWidth = 8.5;
// Position 1's right edge lies 5/16 in inside the check's right edge.
constexpr double kPositionOneRight = 5.0 / 16;

double cellLeftInches(int position)
{
    return kCheckWidth - kPositionOneRight - position / 8.0;
}

// What each position from 65 down to 1 must hold: the check number between on-us symbols in the
// auxiliary on-us field ending at 45, the external processing code at 44, the transit field at 43 to
// 33, a blank at 32, the account number and the on-us symbol from 31, blanks to position 1.
QString expectedPositions(const QString& checknumber, const QString& epc, const QString& transit,
                          const QString& account)
{
    const QString auxiliary = QStringLiteral("C") + checknumber + QStringLiteral("C");
    const QString right = (epc.isEmpty() ? QStringLiteral(" ") : epc) + QStringLiteral("A") + transit +
                          QStringLiteral("A ") + account + QStringLiteral("C");
    return QString(65 - 44 - auxiliary.size(), u' ') + auxiliary + right.leftJustified(44, u' ');
}

CheckTexts draft(const QString& checknumber, const QString& account)
{
    CheckTexts texts;
    texts.address[0] = QStringLiteral("Marcus Lee");
    texts.bank[0] = QStringLiteral("Coastal Bank");
    texts.checknumber = checknumber;
    texts.amount = QStringLiteral("$25.00");
    texts.longhand = QStringLiteral("Twenty Five and 00/100");
    texts.transit = QStringLiteral("021000021");
    texts.account = account;
    return texts;
}

QString checkNumberOf(int digits)
{
    return QStringLiteral("5013792468").left(digits);
}

QString accountOf(int characters)
{
    return QStringLiteral("4081D2233445566778899").left(characters);
}

struct Printed
{
    int checkNumberDigits; // the format's
    QString checknumber;
    QString account;
    QString epc;
};
} // namespace

class TestMicrFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldsKeepTheirPositions();
    void refusesWhatLeavesItsField_data();
    void refusesWhatLeavesItsField();
    void fourDigitChecksPrintAsBefore();

private:
    // The positions 65 to 1 of each check as decoded from the PDF, and where the first transit symbol's
    // cell begins, in inches from the check's right edge.
    struct ReadBack
    {
        QString positions;
        double transitFromRight = 0;
        QString problem;
    };
    QList<ReadBack> printAndRead(const CheckFormat& format, const QList<Printed>& checks);

    QList<Glyph> m_glyphs;
    CheckFormat m_sample;
    CheckFormat m_sixDigits;
    QTemporaryDir m_dir;
};

void TestMicrFields::initTestCase()
{
    QVERIFY(MicrFont::registerFont());
    m_glyphs = readBarTable(QStringLiteral(CHECKWRIGHT_SOURCE_DIR));
    QCOMPARE(m_glyphs.size(), 14);
    const Result<CheckFormat> sample =
        CheckFormatFile::readFirstFormat(QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/samples/coordinates.dat"));
    QVERIFY2(sample, qPrintable(sample.error()));
    m_sample = sample.value();

    // A format made by the sample format's generator for check numbers of six digits.
    const QString sixPath = m_dir.filePath(QStringLiteral("six.dat"));
    QProcess generator;
    generator.start(
        QStringLiteral("python3"),
        {QStringLiteral(CHECKWRIGHT_SOURCE_DIR "/tools/sample-coordinates/make-sample-coordinates.py"),
         QStringLiteral("--check-number-digits"), QStringLiteral("6"), sixPath});
    QVERIFY(generator.waitForFinished(60000));
    QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());
    const Result<CheckFormat> six = CheckFormatFile::readFirstFormat(sixPath);
    QVERIFY2(six, qPrintable(six.error()));
    m_sixDigits = six.value();
}

QList<TestMicrFields::ReadBack> TestMicrFields::printAndRead(const CheckFormat& format,
                                                             const QList<Printed>& checks)
{
    QList<CheckPage> pages;
    for (const Printed& check : checks) {
        DraftOptions options;
        options.checkNumberDigits = check.checkNumberDigits;
        options.epc = check.epc;
        pages.append(
            CheckPageBuilder::build(format, draft(check.checknumber, check.account), QLocale(), options));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("checks.pdf"));
    if (const Status written = CheckDocument::writePdf(pdf, pages); !written)
        return {{{}, 0, written.error()}};
    const float transitY = CoordinateReader::general(format[F::transit_y]);
    // The top of each page down to below the line (poppler moves a crop that begins lower by a dot).
    QProcess raster;
    raster.start(QStringLiteral("pdftocairo"),
                 {QStringLiteral("-r"), QString::number(int(kDpi)), QStringLiteral("-gray"),
                  QStringLiteral("-png"), QStringLiteral("-antialias"), QStringLiteral("none"),
                  QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                  QStringLiteral("-W"), QString::number(int(kCheckWidth * kDpi)), QStringLiteral("-H"),
                  QString::number(int((transitY + 0.4) * kDpi)), pdf, dir.filePath(QStringLiteral("page"))});
    if (!raster.waitForFinished(120000) || raster.exitCode() != 0)
        return {{{}, 0, QStringLiteral("pdftocairo (poppler-utils) could not rasterise the checks")}};
    const QStringList images =
        QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    if (images.size() != checks.size())
        return {{{}, 0, QStringLiteral("%1 pages rasterised").arg(images.size())}};

    const int expectedBaseline = int(std::floor(transitY * kDpi + kAscent));
    QList<ReadBack> read;
    for (const QString& name : images) {
        const QImage image = QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
        ReadBack back;
        // The first transit symbol's ink in its cell: its right edge tells where the cell begins, its
        // bottom where the baseline lies. The reader registers on it, as a reader-sorter does.
        double inkRight = -1;
        int inkBottom = -1;
        const int from = int(cellLeftInches(43) * kDpi);
        for (int y = expectedBaseline - 100; y < expectedBaseline + 20; ++y) {
            for (int x = from; x < from + int(kPitch); ++x) {
                if (ink(image, x, y) >= 0.5) {
                    inkRight = std::max<double>(inkRight, x + 1);
                    inkBottom = std::max(inkBottom, y + 1);
                }
            }
        }
        const double shift = inkRight - kRightEdge - cellLeftInches(43) * kDpi;
        for (int position = 65; position >= 1; --position) {
            const Decoded cell = decode(image, m_glyphs, cellLeftInches(position) * kDpi + shift, inkBottom);
            if (!isClear(cell))
                back.problem += QStringLiteral("position %1 is no clear character; ").arg(position);
            back.positions.append(cell.character);
        }
        back.transitFromRight = kCheckWidth - (inkRight - kRightEdge) / kDpi;
        read.append(back);
    }
    return read;
}

// Check numbers of 1 to 10 digits and accounts of 4 to 17 characters, with and without the external
// processing code, on the sample format (made for 4 digits); and a format made for 6 digits.
void TestMicrFields::fieldsKeepTheirPositions()
{
    QList<Printed> checks;
    for (int row = 0; row < 20; ++row)
        checks.append({4, checkNumberOf(row % 10 + 1), accountOf(4 + row % 14),
                       row >= 10 ? QStringLiteral("6") : QString()});
    const QList<ReadBack> sample = printAndRead(m_sample, checks);
    const QList<Printed> sixChecks = {{6, checkNumberOf(6), accountOf(8), QString()},
                                      {6, checkNumberOf(4), accountOf(17), QStringLiteral("6")}};
    const QList<ReadBack> six = printAndRead(m_sixDigits, sixChecks);
    QCOMPARE(sample.size(), checks.size());
    QCOMPARE(six.size(), sixChecks.size());

    const auto judge = [](const Printed& check, const ReadBack& back) {
        const QString row = QStringLiteral("check %1, account %2, epc \"%3\", format for %4 digits: ")
                                .arg(check.checknumber, check.account, check.epc)
                                .arg(check.checkNumberDigits);
        QVERIFY2(back.problem.isEmpty(), qPrintable(row + back.problem));
        QCOMPARE(back.positions,
                 expectedPositions(check.checknumber, check.epc, QStringLiteral("021000021"), check.account));
        // The transit field within +-1/16 in of 5 11/16 in from the right edge.
        QVERIFY2(std::abs(back.transitFromRight - (5.0 + 11.0 / 16)) <= 1.0 / 16,
                 qPrintable(row + QStringLiteral("transit at %1 in").arg(back.transitFromRight)));
        // The on-us symbol in position 14 or left of it; position 13 and the amount field blank.
        const int onUs = 65 - int(back.positions.lastIndexOf(u'C'));
        QVERIFY2(onUs >= 14, qPrintable(row + QStringLiteral("on-us symbol in position %1").arg(onUs)));
        QCOMPARE(back.positions.right(13), QString(13, u' '));
        QCOMPARE(back.positions.at(65 - 44), check.epc.isEmpty() ? QChar(u' ') : QChar(u'6'));
    };
    for (int i = 0; i < checks.size(); ++i)
        judge(checks[i], sample[i]);
    for (int i = 0; i < sixChecks.size(); ++i)
        judge(sixChecks[i], six[i]);
}

// What would leave its field is one of the bank-number problems, which every way of sending asks about.
void TestMicrFields::refusesWhatLeavesItsField_data()
{
    QTest::addColumn<QString>("checknumber");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("checkNumberDigits");
    QTest::addColumn<QString>("refusal"); // empty: fine
    QTest::newRow("17-character account") << checkNumberOf(4) << accountOf(17) << 4 << QString();
    QTest::newRow("18-character account")
        << checkNumberOf(4) << accountOf(18) << 4
        << QStringLiteral("The account number has 18 characters; at most 17 fit in the on-us field");
    QTest::newRow("19-digit check number")
        << QStringLiteral("1234567890123456789") << accountOf(8) << 4 << QString();
    QTest::newRow("20-digit check number")
        << QStringLiteral("12345678901234567890") << accountOf(8) << 4
        << QStringLiteral("The check number has 20 characters; at most 19 fit in the auxiliary on-us field");
    // A format whose line starts near the check's left edge: the check number would leave the check.
    QTest::newRow("leaves the check")
        << QStringLiteral("1234567") << accountOf(8) << 1
        << QStringLiteral(
               "The check number has 7 characters; at most 6 fit before the MICR line leaves the check");
}

void TestMicrFields::refusesWhatLeavesItsField()
{
    QFETCH(QString, checknumber);
    QFETCH(QString, account);
    QFETCH(int, checkNumberDigits);
    QFETCH(QString, refusal);
    DraftOptions options;
    options.checkNumberDigits = checkNumberDigits;
    CheckFormat format = m_sample;
    if (checkNumberDigits == 1)
        format[F::transit_x] = QStringLiteral("0.625   "); // room for 6 check number characters
    const CheckPageBuilder builder(format, QLocale(), options);
    const QList<BankNumbers::Problem> problems = BankNumbers::problems(
        QStringLiteral("021000021"), account, checknumber, builder.longestCheckNumber());
    if (refusal.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(BankNumbers::describe(problems)));
        return;
    }
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().reason.startsWith(refusal), qPrintable(problems.first().reason));
}

// A check number of the length the format was made for prints every element exactly where it printed
// before the fields had positions: the MICR line at transit_x, its text the same.
void TestMicrFields::fourDigitChecksPrintAsBefore()
{
    CheckTexts texts = draft(QStringLiteral("1044"), QStringLiteral("7001234"));
    texts.sig1 = QStringLiteral("Marcus Lee");
    const CheckPage page = CheckPageBuilder::build(m_sample, texts);
    QVERIFY(page.complete());
    const PageElement& micr = page.elements.last();
    QCOMPARE(micr.x, CoordinateReader::general(m_sample[F::transit_x]));
    QCOMPARE(micr.y, CoordinateReader::general(m_sample[F::transit_y]));
    QCOMPARE(micr.text, QStringLiteral("C1044C A021000021A 7001234C"));
    const PageElement& signature = page.elements.at(page.elements.size() - 3);
    QCOMPARE(signature.name, QStringLiteral("signature line 1"));
    QCOMPARE(signature.text, QStringLiteral("Marcus Lee"));
    QCOMPARE(signature.fitWidth, 0.0f);
}

QTEST_MAIN(TestMicrFields)
#include "test_micrfields.moc"

/*
 * Exercises the reading, storing and offset parsing behind printeralignment.txt on real files in a
 * temporary folder. Content goes to disk as raw bytes, is read back through PrinterAlignmentFile,
 * and after a store the bytes themselves are compared, so both the parsed values and the text of
 * the file are held to account. The helpers reach the file through m_dir, which init replaces
 * before each test function and each data row, so a test starts with no file. Offsets are whole
 * hundredths of an inch in code and decimal inches in the text.
 */
#include "common/datafolder.h"
#include "print/printeralignmentfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// printeralignment.txt: each printer's offsets kept apart, written whole, and a damaged file named and
// left alone.
class TestPrinterAlignmentFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Usable only between init and cleanup, since it dereferences m_dir.
    QString path() const { return QDir(m_dir->path()).filePath(PrinterAlignmentFile::fileName()); }
    // A missing file and an empty one both give an empty array; a test that must tell them apart
    // asks QFile::exists.
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Opening for writing truncates, so a second call in one test replaces the first content.
    // Without the Text flag, carriage returns reach the disk as given.
    void write(const QByteArray& content) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    void offsetTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hundredths"); // -999: refused
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("two decimals") << "0.12" << 12;
        QTest::newRow("negative") << "-0.05" << -5;
        QTest::newRow("plus sign") << "+0.3" << 30;
        QTest::newRow("leading point") << ".07" << 7;
        QTest::newRow("the limit") << "0.50" << 50;
        QTest::newRow("the negative limit") << "-.5" << -50;
        QTest::newRow("past the limit") << "0.51" << -999;
        QTest::newRow("an inch") << "1" << -999;
        // A third decimal is refused, not rounded: 0.125 in would be 12.5 hundredths.
        QTest::newRow("three decimals") << "0.125" << -999;
        QTest::newRow("a decimal comma") << "0,12" << -999;
        QTest::newRow("letters") << "abc" << -999;
        QTest::newRow("a sign alone") << "-" << -999;
        QTest::newRow("empty") << "" << -999;
        QTest::newRow("not a number") << "nan" << -999;
    }
    void offsetTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, hundredths);
        const std::optional<int> parsed = PrinterOffset::parseHundredths(text);
        // The marker lies far outside the accepted -50 to 50, so it cannot be mistaken for a
        // parsed offset.
        if (hundredths == -999) {
            QVERIFY(!parsed);
        } else {
            QCOMPARE(parsed, std::optional<int>(hundredths));
            // The round trip compares values, not texts: "+0.3" and ".07" need not come back
            // spelled as they were typed.
            QCOMPARE(PrinterOffset::parseHundredths(PrinterOffset::inchesText(hundredths)), parsed);
        }
    }

    void offsetPairOfTheCommandLine()
    {
        QCOMPARE(PrinterOffset::parsePair(QStringLiteral("0.12,-0.05")),
                 std::optional(PrinterOffset{12, -5}));
        QVERIFY(!PrinterOffset::parsePair(QStringLiteral("0.12")));
        QVERIFY(!PrinterOffset::parsePair(QStringLiteral("0.12,0.6")));
        // The comma separates the pair, so decimal commas make four parts out of two numbers.
        QVERIFY(!PrinterOffset::parsePair(QStringLiteral("0,12,0,05")));
    }

    void missingFileHoldsNoOffsets()
    {
        const PrinterAlignmentFile file(path());
        // No file is a success with no entries, not an error; reading must not create one either.
        QVERIFY(file.read().ok());
        QVERIFY(file.read().value().isEmpty());
        QCOMPARE(file.offsetFor(QStringLiteral("CheckPDF")).value(), PrinterOffset{});
        QVERIFY(!QFile::exists(path()));
    }

    // Each printer keeps its own offsets; storing one leaves the others as they were.
    void printersAreKeptApart()
    {
        const PrinterAlignmentFile file(path());
        QVERIFY(file.store(QStringLiteral("CheckPDF"), {12, -7}).ok());
        QVERIFY(file.store(QStringLiteral("Office Laser 2"), {-20, 15}).ok());
        QCOMPARE(file.offsetFor(QStringLiteral("CheckPDF")).value(), (PrinterOffset{12, -7}));
        QCOMPARE(file.offsetFor(QStringLiteral("Office Laser 2")).value(), (PrinterOffset{-20, 15}));
        // This name is the beginning of a stored one: names are matched whole, and an unknown
        // printer gets the zero offset.
        QCOMPARE(file.offsetFor(QStringLiteral("Office Laser")).value(), PrinterOffset{});
        QVERIFY(file.store(QStringLiteral("CheckPDF"), {1, 2}).ok());
        QCOMPARE(file.offsetFor(QStringLiteral("Office Laser 2")).value(), (PrinterOffset{-20, 15}));
        QCOMPARE(file.offsetFor(QStringLiteral("CheckPDF")).value(), (PrinterOffset{1, 2}));
        // The text a person can read and edit.
        QVERIFY(bytes().contains("\n0.01 0.02 CheckPDF\n"));
        // The name runs to the end of the line, so blanks inside it need no quoting. The newline
        // that opens the pattern requires another line before this one.
        QVERIFY(bytes().contains("\n-0.20 0.15 Office Laser 2\n"));
        // A zero offset is no line at all.
        QVERIFY(file.store(QStringLiteral("CheckPDF"), {}).ok());
        QVERIFY(!bytes().contains("CheckPDF"));
        QCOMPARE(file.read().value().size(), 1);
    }

    void commentsAndLineEnds()
    {
        // Mixes CRLF, an empty line, a lone CR and LF, each of which must end a line.
        write("# mine\r\n\r\n0.10 -0.10 CheckPDF\r-0.5 .5 Other\n");
        const Result<PrinterAlignmentFile::Offsets> read = PrinterAlignmentFile(path()).read();
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(read.value().value(QStringLiteral("CheckPDF")), (PrinterOffset{10, -10}));
        QCOMPARE(read.value().value(QStringLiteral("Other")), (PrinterOffset{-50, 50}));

        // A line edited by hand may end in blanks or a tab; its printer is still the one named.
        write("0.10 -0.10 CheckPDF \n0.20 0.20 Other Printer\t\n");
        const Result<PrinterAlignmentFile::Offsets> blanks = PrinterAlignmentFile(path()).read();
        QVERIFY2(blanks, qPrintable(blanks.error()));
        QCOMPARE(blanks.value().keys(), (QStringList{"CheckPDF", "Other Printer"}));
        QCOMPARE(PrinterAlignmentFile(path()).offsetFor(QStringLiteral("CheckPDF")).value(),
                 (PrinterOffset{10, -10}));
    }

    // A damaged file is named with its line and never written over.
    void damagedFileIsReportedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("too far") << QByteArray("0.10 0.80 CheckPDF\n") << "line 1";
        QTest::newRow("no printer") << QByteArray("# c\n0.10 0.20\n") << "line 2";
        QTest::newRow("decimal comma") << QByteArray("0,10 0,20 CheckPDF\n") << "line 1";
        QTest::newRow("words") << QByteArray("CheckPDF=0.1,0.2\n") << "line 1";
        QTest::newRow("twice") << QByteArray("0.1 0.1 A\n0.2 0.2 A\n") << "a second time";
    }
    void damagedFileIsReportedAndKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, messagePart);
        write(content);
        const PrinterAlignmentFile file(path());
        const Result<PrinterAlignmentFile::Offsets> read = file.read();
        QVERIFY(!read);
        QVERIFY2(read.error().contains(messagePart), qPrintable(read.error()));
        QVERIFY(read.error().contains(QDir::toNativeSeparators(path())));
        // The whole file is refused, not just the bad line: an error comes back even in rows where
        // this printer does not appear, instead of a zero offset.
        QVERIFY(!file.offsetFor(QStringLiteral("CheckPDF")));
        const Status stored = file.store(QStringLiteral("CheckPDF"), {1, 1});
        QVERIFY(!stored);
        // The same message as from reading shows that a store fails on the old content before it
        // writes anything.
        QCOMPARE(stored.error(), read.error());
        QCOMPARE(bytes(), content);
    }

    void refusedNamesAndOffsets()
    {
        const PrinterAlignmentFile file(path());
        QVERIFY(!file.store(QString(), {1, 1}));
        // A leading blank could not be told from the one that separates the name from its offsets.
        QVERIFY(!file.store(QStringLiteral(" Padded"), {1, 1}));
        // A line break would split one entry over two lines of the file.
        QVERIFY(!file.store(QStringLiteral("Two\nLines"), {1, 1}));
        // One hundredth past the limit of 50.
        QVERIFY(!file.store(QStringLiteral("CheckPDF"), {51, 0}));
        QVERIFY(!QFile::exists(path()));
    }

    void isOneOfTheDataFolderFiles()
    {
        QVERIFY(DataFolder::ownFileNames().contains(PrinterAlignmentFile::fileName()));
    }
};

QTEST_GUILESS_MAIN(TestPrinterAlignmentFile)
#include "test_printeralignmentfile.moc"

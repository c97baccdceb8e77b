/*
 * Tests the reading, checking and storing of per-printer print offsets and check heights, first as
 * single texts and then as a whole file. The text tests parse a value and, where it is accepted,
 * write it out and parse it again. The file tests work in a temporary folder that is replaced for
 * each run: they put bytes on disk or store through PrinterAlignmentFile, then compare what it
 * reads back with the raw bytes. Lengths are whole hundredths of an inch throughout, so 0.12 in is
 * 12. Refusals must come back as errors that leave the disk untouched.
 */
#include "common/datafolder.h"
#include "alignment/printeralignmentfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// printeralignment.txt: each printer's offsets and check height kept apart, written whole, and a
// damaged file named and left alone.
class TestPrinterAlignmentFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Needs m_dir, so it works only between init() and cleanup(). The file itself need not exist
    // yet.
    QString path() const { return QDir(m_dir->path()).filePath(PrinterAlignmentFile::fileName()); }
    // Gives an empty array both for an empty file and for one that can't be opened, so tests that
    // care about absence ask QFile::exists() instead.
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces the whole content. Without QIODevice::Text the bytes reach the disk as given, which
    // commentsAndLineEnds() needs for its mixed line ends. A failing QVERIFY here returns from
    // this helper only, not from the test that called it.
    void write(const QByteArray& content) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees a file
    // left by an earlier one.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    // The mark -999 lies far outside the accepted range of -50 to 50, so it can't be mistaken for
    // a parsed offset.
    void offsetTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hundredths"); // -999: refused
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("two decimals") << "0.12" << 12;
        QTest::newRow("negative") << "-0.05" << -5;
        QTest::newRow("plus sign") << "+0.3" << 30;
        QTest::newRow("leading point") << ".07" << 7;
        // Both limits are themselves accepted: 0.50 gives 50 and -.5 gives -50, while 0.51 is
        // already refused.
        QTest::newRow("the limit") << "0.50" << 50;
        QTest::newRow("the negative limit") << "-.5" << -50;
        QTest::newRow("past the limit") << "0.51" << -999;
        QTest::newRow("an inch") << "1" << -999;
        // A third decimal is refused, not rounded: 0.125 becomes neither 12 nor 13.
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
        if (hundredths == -999) {
            QVERIFY(!parsed);
        } else {
            QCOMPARE(parsed, std::optional<int>(hundredths));
            // The written form must parse to the same number. The row for -5 matters most here:
            // its whole inches are 0, so the minus sign has to be written separately from them to
            // survive.
            QCOMPARE(PrinterOffset::parseHundredths(PrinterOffset::inchesText(hundredths)), parsed);
        }
    }

    // The comma separates the two offsets and can't be a decimal sign as well. One offset alone is
    // refused, and one offset past the limit, such as 0.6 (60 hundredths), refuses the pair even
    // though the other is good.
    void offsetPairOfTheCommandLine()
    {
        QCOMPARE(PrinterOffset::parsePair(QStringLiteral("0.12,-0.05")),
                 std::optional(PrinterOffset{12, -5}));
        QVERIFY(!PrinterOffset::parsePair(QStringLiteral("0.12")));
        QVERIFY(!PrinterOffset::parsePair(QStringLiteral("0.12,0.6")));
        QVERIFY(!PrinterOffset::parsePair(QStringLiteral("0,12,0,05")));
    }

    // Accepted heights run from 250 to 367, both included, so the negative mark -1 can't clash
    // with one. Unlike an offset, a height takes no sign, not even a plus.
    void checkHeightTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hundredths"); // -1: refused
        QTest::newRow("standard") << "3.50" << 350;
        QTest::newRow("one decimal") << "3.5" << 350;
        QTest::newRow("least") << "2.50" << 250;
        // A third of 11 in is 3.666..., which makes 3.67 at two decimals. The exact limit is
        // therefore 367 hundredths, and 3.68 is the first height refused.
        QTest::newRow("most, a third of 11 in") << "3.67" << 367;
        QTest::newRow("whole inches") << "3" << 300;
        QTest::newRow("blanks around") << " 2.75 " << 275;
        QTest::newRow("below the least") << "2.49" << -1;
        QTest::newRow("above the most") << "3.68" << -1;
        QTest::newRow("a letter sheet") << "11" << -1;
        QTest::newRow("three decimals") << "3.667" << -1;
        QTest::newRow("decimal comma") << "3,50" << -1;
        QTest::newRow("negative") << "-3.5" << -1;
        QTest::newRow("plus sign") << "+3.5" << -1;
        QTest::newRow("unit") << "3.5in" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("point alone") << "." << -1;
    }
    void checkHeightTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, hundredths);
        const std::optional<int> parsed = SheetLayout::parseCheckHeight(text);
        if (hundredths < 0) {
            QVERIFY(!parsed);
            // A refused text yields no number to store, so these rows also check that a height of
            // 0 is turned down by the file class itself, whoever calls it.
            QVERIFY(!PrinterAlignmentFile(path()).storeAlignment(QStringLiteral("CheckPDF"),
                                                                 PrinterAlignment{{}, 0}));
        } else {
            QCOMPARE(parsed, std::optional<int>(hundredths));
            QCOMPARE(SheetLayout::parseCheckHeight(SheetLayout::checkHeightText(hundredths)), parsed);
        }
    }

    // A file of offsets only, as it was always written, reads as before with 3.50 in checks; a height
    // is a line of its own beside the printer's offsets, and a file without heights stays as it was.
    void checkHeightsBesideOffsets()
    {
        // Each line holds two offsets and then the printer. The name runs to the end of the line,
        // so "Office Laser 2" keeps its blanks and its digit.
        const QByteArray offsetsOnly("0.10 -0.10 CheckPDF\n-0.20 0.15 Office Laser 2\n");
        write(offsetsOnly);
        const PrinterAlignmentFile file(path());
        QCOMPARE(file.alignmentFor(QStringLiteral("CheckPDF")).value(), (PrinterAlignment{{10, -10}, 350}));
        QCOMPARE(file.alignmentFor(QStringLiteral("Office Laser 2")).value(),
                 (PrinterAlignment{{-20, 15}, 350}));

        QVERIFY(file.storeAlignment(QStringLiteral("Office Laser 2"), PrinterAlignment{{-20, 15}, 367}).ok());
        // The newline in front of the first offsets line shows that storing writes at least one
        // line above it, which the hand-made content did not have. The other printer's line must
        // come through the rewrite unchanged.
        QVERIFY2(bytes().contains("\n0.10 -0.10 CheckPDF\n-0.20 0.15 Office Laser 2\n"), bytes().constData());
        QVERIFY2(bytes().contains("\nheight 3.67 Office Laser 2\n"), bytes().constData());
        QCOMPARE(file.alignmentFor(QStringLiteral("Office Laser 2")).value(),
                 (PrinterAlignment{{-20, 15}, 367}));
        QCOMPARE(file.alignmentFor(QStringLiteral("CheckPDF")).value(), (PrinterAlignment{{10, -10}, 350}));
        // Storing offsets keeps the height; a height alone keeps a printer's line of it.
        QVERIFY(file.store(QStringLiteral("Office Laser 2"), PrinterOffset{}).ok());
        // Zero offsets remove the offsets line, but the height of 367 still has its own line, so
        // the printer stays in the file.
        QCOMPARE(file.alignmentFor(QStringLiteral("Office Laser 2")).value(), (PrinterAlignment{{}, 367}));
        QVERIFY(!bytes().contains("0.15 Office Laser 2"));
        // Back to the standard height and no offsets: no line for the printer, and the file is what a
        // file of offsets alone has always been.
        QVERIFY(file.storeAlignment(QStringLiteral("Office Laser 2"), PrinterAlignment{}).ok());
        QVERIFY(!bytes().contains("Office Laser 2"));
        // The word must be gone from the entire file, so any text written above the entries may
        // not mention heights either while none is stored.
        QVERIFY(!bytes().contains("height"));
        // Compares every byte with text() for the one remaining printer. Its height is left at the
        // default, which must not produce a line.
        QCOMPARE(bytes(),
                 PrinterAlignmentFile::text({{QStringLiteral("CheckPDF"), PrinterAlignment{{10, -10}}}}));

        // Written by hand, in any order, with blanks in the printer's name.
        write("height 2.75 My Printer\n0.05 0.05 My Printer\n");
        // The height line comes first here, so reading has to join both lines under one name
        // whichever it meets first.
        QCOMPARE(file.alignmentFor(QStringLiteral("My Printer")).value(), (PrinterAlignment{{5, 5}, 275}));
        QCOMPARE(file.offsetFor(QStringLiteral("My Printer")).value(), (PrinterOffset{5, 5}));
    }

    // A missing file is a normal state: read() succeeds with nothing in it and an unknown printer
    // gets zero offsets. Asking must not create the file.
    void missingFileHoldsNoOffsets()
    {
        const PrinterAlignmentFile file(path());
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
        // "Office Laser" is only the beginning of a stored name. It must get zero offsets, which
        // shows that names are compared whole.
        QCOMPARE(file.offsetFor(QStringLiteral("Office Laser")).value(), PrinterOffset{});
        QVERIFY(file.store(QStringLiteral("CheckPDF"), {1, 2}).ok());
        QCOMPARE(file.offsetFor(QStringLiteral("Office Laser 2")).value(), (PrinterOffset{-20, 15}));
        QCOMPARE(file.offsetFor(QStringLiteral("CheckPDF")).value(), (PrinterOffset{1, 2}));
        // The text a person can read and edit.
        QVERIFY(bytes().contains("\n0.01 0.02 CheckPDF\n"));
        QVERIFY(bytes().contains("\n-0.20 0.15 Office Laser 2\n"));
        // A zero offset is no line at all.
        QVERIFY(file.store(QStringLiteral("CheckPDF"), {}).ok());
        QVERIFY(!bytes().contains("CheckPDF"));
        // Only Office Laser 2 is left, as storing zero offsets for CheckPDF took its entry away.
        QCOMPARE(file.read().value().size(), 1);
    }

    void commentsAndLineEnds()
    {
        // One content mixes CR LF, a blank line, a lone CR and LF. The lone CR must end the
        // CheckPDF line, or "-0.5 .5 Other" would become part of that printer's name.
        write("# mine\r\n\r\n0.10 -0.10 CheckPDF\r-0.5 .5 Other\n");
        const Result<PrinterAlignmentFile::Alignments> read = PrinterAlignmentFile(path()).read();
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(read.value().value(QStringLiteral("CheckPDF")).offset, (PrinterOffset{10, -10}));
        QCOMPARE(read.value().value(QStringLiteral("Other")).offset, (PrinterOffset{-50, 50}));

        // A line edited by hand may end in blanks or a tab; its printer is still the one named.
        write("0.10 -0.10 CheckPDF \n0.20 0.20 Other Printer\t\n");
        const Result<PrinterAlignmentFile::Alignments> blanks = PrinterAlignmentFile(path()).read();
        QVERIFY2(blanks, qPrintable(blanks.error()));
        // The keys must come out without the trailing blank and tab, otherwise a lookup by the
        // printer's real name would miss the entry.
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
        // Both lines are good in themselves. A repeated printer is refused so that neither line
        // silently wins over the other.
        QTest::newRow("twice") << QByteArray("0.1 0.1 A\n0.2 0.2 A\n") << "a second time";
        QTest::newRow("height too tall")
            << QByteArray("0.1 0.1 CheckPDF\nheight 3.80 CheckPDF\n")
            << "line 2 (\"height 3.80 CheckPDF\") is not \"height H PRINTER\" with a "
               "check height from 2.50 to 3.67 in.";
        QTest::newRow("height without printer") << QByteArray("height 3.50\n") << "line 1";
        QTest::newRow("height with a comma") << QByteArray("height 3,50 CheckPDF\n") << "line 1";
        QTest::newRow("height twice") << QByteArray("height 3.5 A\nheight 3.6 A\n") << "a second time";
    }
    void damagedFileIsReportedAndKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, messagePart);
        write(content);
        const PrinterAlignmentFile file(path());
        const Result<PrinterAlignmentFile::Alignments> read = file.read();
        QVERIFY(!read);
        QVERIFY2(read.error().contains(messagePart), qPrintable(read.error()));
        QVERIFY(read.error().contains(QDir::toNativeSeparators(path())));
        // A damaged file gives an error here and not zero offsets, which sets it apart from a
        // missing file.
        QVERIFY(!file.offsetFor(QStringLiteral("CheckPDF")));
        // The offsets {1, 1} are valid, so the refusal can only come from the file. Its error must
        // equal that of read(), and the bytes must stay as they were.
        const Status stored = file.store(QStringLiteral("CheckPDF"), {1, 1});
        QVERIFY(!stored);
        QCOMPARE(stored.error(), read.error());
        QCOMPARE(bytes(), content);
    }

    // The folder starts empty, so the last check proves that no refused call created a file. A
    // name with a line break would spill into a second line, and 51 is one hundredth past the
    // offset limit.
    void refusedNamesAndOffsets()
    {
        const PrinterAlignmentFile file(path());
        QVERIFY(!file.store(QString(), {1, 1}));
        QVERIFY(!file.store(QStringLiteral(" Padded"), {1, 1}));
        QVERIFY(!file.store(QStringLiteral("Two\nLines"), {1, 1}));
        QVERIFY(!file.store(QStringLiteral("CheckPDF"), {51, 0}));
        const Status tooHigh = file.storeAlignment(QStringLiteral("CheckPDF"), PrinterAlignment{{}, 380});
        QVERIFY(!tooHigh);
        QVERIFY2(tooHigh.error().contains(QStringLiteral("\"3.80\" is not a height from 2.50 to 3.67 in")),
                 qPrintable(tooHigh.error()));
        QVERIFY(!QFile::exists(path()));
    }

    void isOneOfTheDataFolderFiles()
    {
        // The data folder keeps its own list of file names, and this fails if the alignment file
        // is renamed or dropped there without the other side following.
        QVERIFY(DataFolder::ownFileNames().contains(PrinterAlignmentFile::fileName()));
    }
};

QTEST_GUILESS_MAIN(TestPrinterAlignmentFile)
#include "test_printeralignmentfile.moc"

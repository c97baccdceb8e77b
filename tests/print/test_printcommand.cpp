#include "formats/checkformatfile.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/manyclients.h"
#include "support/pdfreadback.h"
#include "support/peakmemory.h"
#include "support/storedrecords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// "checkwright print" run as a user runs it, on a real check.mdb, its PDF read back.
class TestPrintCommand : public QObject
{
    Q_OBJECT

    struct Run
    {
        // The tests expect 0 when every chosen check was printed, 1 when a record was left out or
        // the run failed, and 2 for a usage error.
        int exitCode;
        QString out;
        QString err;
    };

    // Made anew by init() and given up by cleanup(), so each test function and each data row works
    // in its own folder, which run() passes as --data-dir.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Gives a full path, so a PDF named through it does not depend on the program's working
    // directory and goes away with the folder.
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Runs the program as a user whose locale is `locale` (an LC_ALL value; empty: the test's own).
    Run run(const QStringList& arguments, const QString& locale = QString()) const
    {
        QProcess process;
        if (!locale.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // LC_ALL outranks LANG and the single LC_ variables, so an LC_NUMERIC set where the
            // tests run cannot hide the locale under test.
            environment.insert(QStringLiteral("LC_ALL"), locale);
            environment.insert(QStringLiteral("LANG"), locale);
            process.setProcessEnvironment(environment);
        }
        // The data folder and the command name are put in front here, so a test passes only what a
        // user types after "print".
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      QStringList{QStringLiteral("--data-dir"), m_dir->path(), QStringLiteral("print")} +
                          arguments);
        // Ends the program's standard input: should it read from there, it meets the end of the
        // input instead of waiting for a user.
        process.closeWriteChannel();
        // Allows 60 seconds, twice Qt's default of 30, before the wait ends. The output is
        // collected as the wait goes on and read afterwards.
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Builds a record that has all that a check needs to be printed without --force: name, bank,
    // transit, account and check number. Callers vary the amount, which decides whether the check
    // is printed, and change single fields afterwards where a test needs a faulty record.
    static ClientRecord client(const QString& name, const QString& amount, const QString& checknumber)
    {
        ClientRecord record;
        record[ClientRecord::address1] = name;
        record[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
        record[ClientRecord::checknumber] = checknumber;
        record[ClientRecord::payee] = QStringLiteral("Acme Paper Co");
        record[ClientRecord::amount] = amount;
        // These words fit no amount. When "Twenty Five and 00/100" stands on the page instead, the
        // program has worked the words out from the amount and not copied this field.
        record[ClientRecord::longhand] = QStringLiteral("stale words");
        // Nine digits that also meet the checksum of routing numbers: 3 * (0 + 0 + 0) + 7 * (2 + 0
        // + 2) + (1 + 0 + 1) = 30, a multiple of 10. Change a digit and the check may need
        // --force.
        record[ClientRecord::transit] = QStringLiteral("021000021");
        record[ClientRecord::account] = QStringLiteral("654321");
        return record;
    }

    // Taken before and after a run and compared, the two lists show a record that was changed,
    // added or lost by printing.
    QList<ClientRecord> storedRecords() const { return storedRecordsOf(path(QStringLiteral("check.mdb"))); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            path(QStringLiteral("coordinates.dat"))));
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        // The order of insertion gives the numbers used with --record: Harbour Supplies is 1,
        // Refused Traders 2 and Hilltop Farm 3. The comma in "12,50" makes record 2 the refused
        // one; many tests below count on that and on the two others being printable.
        for (const ClientRecord& record :
             {client(QStringLiteral("Harbour Supplies"), QStringLiteral("25"), QStringLiteral("1001")),
              client(QStringLiteral("Refused Traders"), QStringLiteral("12,50"), QStringLiteral("2002")),
              client(QStringLiteral("Hilltop Farm"), QStringLiteral("999.99"), QStringLiteral("3003"))})
            QVERIFY(store.value()->insert(record).ok());
    }

    // Destroying the QTemporaryDir deletes the folder with the database and the PDFs made in it.
    void cleanup() { m_dir.reset(); }

    // Ten thousand checks into one PDF file in memory bounded by a page, not by the run: each page is
    // composed and measured ahead and made again as it is painted, so the program stays well below what
    // holding every page (and every sheet) at once takes; the file holds every check it sends.
    void allChecksInBoundedMemory()
    {
        constexpr int kClients = 10000;
        const QString folder = path(QStringLiteral("many"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            folder + QStringLiteral("/coordinates.dat")));
        QVERIFY(ManyClients::write(folder + QStringLiteral("/check.mdb"), kClients));
        const QString pdf = folder + QStringLiteral("/all.pdf");
        QProcess process;
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      {QStringLiteral("--data-dir"), folder, QStringLiteral("print"), QStringLiteral("--all"),
                       QStringLiteral("--pdf"), pdf});
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(300000));
        // Measured before anything else runs as a child of this test (the read-back below).
        const long peak = PeakMemory::ofChildren();
        qInfo("peak memory of print --all of %d checks: %ld KB", kClients, peak);
        // Every 97th client's amount is refused and named; the others are printed.
        const int refused = kClients / 97;
        QCOMPARE(process.exitCode(), 1);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Printed %1 checks into").arg(kClients - refused)),
                 qPrintable(out));
        QCOMPARE(PdfReadback::pageCount(pdf), kClients - refused);
        QVERIFY(
            PdfReadback::text(pdf, kClients - refused).contains(QStringLiteral("%1").arg(100000 + kClients)));
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("The address sanitizer's own bookkeeping is no measure of the program's memory.");
#endif
        // Holding every page took about 100 MB here; a page at a time stays near the program's own size.
        QVERIFY2(peak < 80 * 1024, qPrintable(QString::number(peak)));
    }

    // Every record in one document, each as after leaving the amount box; the refused one is named on
    // standard error, the others are printed, and nothing is written to check.mdb.
    void allRecordsWithOneRefused()
    {
        const QList<ClientRecord> before = storedRecords();
        const QString pdf = path(QStringLiteral("all.pdf"));
        const Run result = run({QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
        // One refused record is enough for exit code 1, even though the two others are printed.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("Record 2")), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("Invalid character")) ||
                     result.err.contains(QStringLiteral("Invalid character has been entered")),
                 qPrintable(result.err));
        QVERIFY(!result.err.contains(QStringLiteral("Record 1")));
        // One check a page is the default, and the refused record leaves no blank page: record 3
        // moves up to page 2.
        QCOMPARE(PdfReadback::pageCount(pdf), 2);
        // Text read from a PDF can hold line breaks and runs of spaces. simplified() turns each
        // run into one space, so a phrase of several words can be found.
        const QString first = PdfReadback::text(pdf, 1).simplified();
        const QString second = PdfReadback::text(pdf, 2).simplified();
        QVERIFY2(first.contains(QStringLiteral("Harbour Supplies")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("$25.00")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("Twenty Five and 00/100")), qPrintable(first));
        QVERIFY(!first.contains(QStringLiteral("stale words")));
        QVERIFY2(second.contains(QStringLiteral("Hilltop Farm")), qPrintable(second));
        QVERIFY2(second.contains(QStringLiteral("$999.99")), qPrintable(second));
        QVERIFY2(second.contains(QStringLiteral("Nine Hundred Ninety Nine and 99/100")), qPrintable(second));
        QVERIFY(!PdfReadback::text(pdf).contains(QStringLiteral("Refused Traders")));
        QCOMPARE(storedRecords(), before);
    }

    // A record's amount is read in the amount column's own form whatever the locale of the printing
    // user: a plain decimal or the currency form prints as stored, under a limit of 25,000.00; a text
    // that is neither (a decimal comma, German grouping, a text kept after a "$" because it read two
    // ways) is refused in every locale, never read by the locale. Each locale prints the same PDF.
    void storedAmountsPrintAsStoredInEveryLocale()
    {
        QFile limit(path(QStringLiteral("amountlimit.txt")));
        QVERIFY(limit.open(QIODevice::WriteOnly));
        limit.write("25000.00\n");
        limit.close();
        {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QVERIFY(store);
            for (const ClientRecord& record :
                 {client(QStringLiteral("Grouped Traders"), QStringLiteral("12345.67"),
                         QStringLiteral("4004")),
                  client(QStringLiteral("Shown Form Co"), QStringLiteral("$1,234.00"),
                         QStringLiteral("5005")),
                  client(QStringLiteral("Small Change"), QStringLiteral("1.234"), QStringLiteral("6006")),
                  client(QStringLiteral("Two Ways Ltd"), QStringLiteral("$1.234"), QStringLiteral("7007")),
                  client(QStringLiteral("German Text"), QStringLiteral("1.234,50"), QStringLiteral("8008"))})
                QVERIFY(store.value()->insert(record).ok());
        }
        const QList<ClientRecord> before = storedRecords();
        QString first;
        for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
            const QString pdf = path(QStringLiteral("%1.pdf").arg(QLatin1StringView(locale)));
            const Run result =
                run({QStringLiteral("--all"), QStringLiteral("--reprint"), QStringLiteral("--pdf"), pdf},
                    QString::fromLatin1(locale));
            QCOMPARE(result.exitCode, 1);
            for (const char* refused : {"Record 2 ", "Record 7 ", "Record 8 "})
                QVERIFY2(result.err.contains(QLatin1StringView(refused)), qPrintable(result.err));
            for (const char* printed : {"Record 1 ", "Record 3 ", "Record 4 ", "Record 5 ", "Record 6 "})
                QVERIFY2(!result.err.contains(QLatin1StringView(printed)), qPrintable(result.err));
            QCOMPARE(PdfReadback::pageCount(pdf), 5);
            const QString text = PdfReadback::text(pdf).simplified();
            for (const char* shown :
                 {"$12,345.67", "Twelve Thousand Three Hundred Forty Five and 67/100", "$1,234.00",
                  "One Thousand Two Hundred Thirty Four and 00/100", "$1.23", "One and 23/100"})
                QVERIFY2(text.contains(QLatin1StringView(shown)), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("Two Ways Ltd")));
            QVERIFY(!text.contains(QStringLiteral("German Text")));
            if (first.isEmpty())
                first = text;
            QCOMPARE(text, first);
        }
        QCOMPARE(storedRecords(), before);
    }

    // Chosen records in the order given, counted from 1 in table order.
    void chosenRecordsInTheOrderGiven()
    {
        const QString pdf = path(QStringLiteral("chosen.pdf"));
        // The option is given twice and in both spellings, "--record 3" and "--record=1", and the
        // numbers add up to one list. In table order Harbour Supplies would come first, so Hilltop
        // Farm on page 1 shows that the given order is kept.
        const Run result = run({QStringLiteral("--record"), QStringLiteral("3"), QStringLiteral("--record=1"),
                                QStringLiteral("--pdf"), pdf});
        QCOMPARE(result.exitCode, 0);
        // With every chosen check printed, standard error names no record.
        QVERIFY2(!result.err.contains(QStringLiteral("Record")), qPrintable(result.err));
        QVERIFY2(result.out.contains(QStringLiteral("Printed 2 checks")), qPrintable(result.out));
        QCOMPARE(PdfReadback::pageCount(pdf), 2);
        QVERIFY(PdfReadback::text(pdf, 1).contains(QStringLiteral("Hilltop Farm")));
        QVERIFY(PdfReadback::text(pdf, 2).contains(QStringLiteral("Harbour Supplies")));
    }

    // The sample coordinates.dat prints in every locale, and the checks show the amounts in dollars with
    // their words: the program reads its own files the same way whatever the user's locale.
    void sampleFormatPrintsInEveryLocale_data()
    {
        // German and French write a decimal comma. A program that read "999.99" or the 7.50 in
        // coordinates.dat by the user's locale would go wrong in those rows, while the English and
        // C rows would still pass.
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << QStringLiteral("en_US.UTF-8");
        QTest::newRow("en_GB") << QStringLiteral("en_GB.UTF-8");
        QTest::newRow("de_DE") << QStringLiteral("de_DE.UTF-8");
        QTest::newRow("fr_FR") << QStringLiteral("fr_FR.UTF-8");
        QTest::newRow("C") << QStringLiteral("C");
    }
    void sampleFormatPrintsInEveryLocale()
    {
        QFETCH(QString, locale);
        const QList<ClientRecord> before = storedRecords();
        const QString pdf = path(QStringLiteral("locale.pdf"));
        // One --record takes several numbers. Record 2 is left out because its refused amount
        // would turn the exit code into 1.
        const Run result = run({QStringLiteral("--record"), QStringLiteral("1"), QStringLiteral("3"),
                                QStringLiteral("--pdf"), pdf},
                               locale);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(PdfReadback::pageCount(pdf), 2);
        const QString first = PdfReadback::text(pdf, 1).simplified();
        const QString second = PdfReadback::text(pdf, 2).simplified();
        // Amount, words and DOLLARS are matched as one run of text. The space at the front means
        // that no other character may be joined to the dollar sign.
        QVERIFY2(first.contains(QStringLiteral(" $25.00 Twenty Five and 00/100 DOLLARS")), qPrintable(first));
        QVERIFY2(second.contains(QStringLiteral(" $999.99 Nine Hundred Ninety Nine and 99/100 DOLLARS")),
                 qPrintable(second));
        // The check number at checkno_x of the sample, 7.50 in from the page's left edge.
        bool checkNumberPlaced = false;
        // Places in the PDF are in points, 72 to the inch: 7.5 * 72 = 540, so the number must
        // begin less than one point from 540. Only record 1 carries the number 1001, so looking
        // through the words of both pages finds no other check.
        for (const PdfReadback::Word& word : PdfReadback::read(pdf).words)
            checkNumberPlaced |= word.text == QLatin1String("1001") && qAbs(word.xMin - 7.5 * 72) < 1.0;
        QVERIFY(checkNumberPlaced);
        QCOMPARE(storedRecords(), before);
    }

    // Seven checks three a sheet, the first sheet used from slot 2: three pages holding the checks in
    // slots 2, 3 / 1, 2, 3 / 1, 2, each check where the check format places it moved down by its slot's
    // offset (3.50 in a slot), as the same check printed alone shows it; the register takes each check.
    void sevenChecksThreeASheetFromSlotTwo()
    {
        // The three records of init() make way for seven printable ones; with the refused record
        // among them, exit code 0 could not be expected.
        QVERIFY(QFile::remove(path(QStringLiteral("check.mdb"))));
        {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QVERIFY2(store, qPrintable(store.error()));
            // Check n has the name "Sheeted" and n, the amount 10 + n and the number 5000 + n: the
            // third is Sheeted3, 13.00, 5003. Each name is one word and occurs once, so a word
            // found in the PDF tells which check it belongs to.
            for (int n = 1; n <= 7; ++n)
                QVERIFY(store.value()
                            ->insert(client(QStringLiteral("Sheeted%1").arg(n),
                                            QStringLiteral("%1.00").arg(10 + n), QString::number(5000 + n)))
                            .ok());
        }
        const QString pdf = path(QStringLiteral("sheets.pdf"));
        // Starting at slot 2 leaves two slots on the first sheet, so the seven checks split into 2
        // + 3 + 2 on three pages.
        const Run sheets = run({"--all", "--per-sheet", "3", "--start-at", "2", "--pdf", pdf});
        QVERIFY2(sheets.exitCode == 0, qPrintable(sheets.err));
        QVERIFY2(sheets.out.contains(QStringLiteral("Printed 7 checks")), qPrintable(sheets.out));
        QCOMPARE(PdfReadback::pageCount(pdf), 3);
        {
            // Opened again after the program has ended, to read what it wrote. The register must
            // hold one entry a check, 7, not one a sheet, which would be 3.
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QCOMPARE(PrintRegister(*store.value()).entries().value().size(), 7);
        }

        // Each check's name and check number alone on a sheet: the format's own place.
        const QString alone = path(QStringLiteral("alone.pdf"));
        // The run above has just entered record 1 in the register, so this second printing gives
        // --reprint. Without --per-sheet the check stands where the format puts it, with no slot
        // offset.
        QCOMPARE(run({"--record", "1", "--reprint", "--pdf", alone}).exitCode, 0);
        const PdfReadback::Document reference = PdfReadback::read(alone);
        // Finds the first word that equals the text as a whole, or nothing if there is none. Parts
        // of words do not count.
        const auto wordOf = [](const PdfReadback::Document& document,
                               const QString& text) -> std::optional<PdfReadback::Word> {
            for (const PdfReadback::Word& word : document.words)
                if (word.text == text)
                    return word;
            return std::nullopt;
        };
        const std::optional<PdfReadback::Word> name = wordOf(reference, QStringLiteral("Sheeted1"));
        const std::optional<PdfReadback::Word> number = wordOf(reference, QStringLiteral("5001"));
        // Both are dereferenced in the loop below, which is allowed only when they hold a value.
        QVERIFY(name && number);
        // Ties the reference itself to the format: 7.5 * 72 = 540 points, give or take a hundredth
        // of an inch. Comparing only the two PDFs with each other would miss a shift that both
        // share.
        QVERIFY(qAbs(number->xMin - 7.5 * 72) < 0.72); // checkno_x of the sample format

        const PdfReadback::Document printed = PdfReadback::read(pdf);
        // The expected page and slot of check n stand at index n - 1 of these two lists: check 3
        // opens page 2 in slot 1, check 7 ends page 3 in slot 2.
        const QList<int> pages = {1, 1, 2, 2, 2, 3, 3};
        const QList<int> slotOf = {2, 3, 1, 2, 3, 1, 2};
        for (int n = 1; n <= 7; ++n) {
            // Slot 1 adds nothing, slot 2 adds 3.5 * 72 = 252 points and slot 3 adds 504. Check 5
            // is in slot 3 of page 2, so its name must lie 504 points lower than in the single
            // print.
            const double down = (slotOf[n - 1] - 1) * 3.5 * 72;
            // Two words at different places of the check are followed, so a slot offset that moved
            // only one of them would be noticed.
            for (const auto& [text, place] : {std::pair{QStringLiteral("Sheeted%1").arg(n), *name},
                                              std::pair{QString::number(5000 + n), *number}}) {
                const std::optional<PdfReadback::Word> word = wordOf(printed, text);
                QVERIFY2(word, qPrintable(text));
                QCOMPARE(word->page, pages[n - 1]);
                // The slot changes only the height; the distance from the left edge stays that of
                // the single print. The tolerance of 0.72 points is a hundredth of an inch.
                QVERIFY2(qAbs(word->xMin - place.xMin) <= 0.72 &&
                             qAbs(word->yMin - (place.yMin + down)) <= 0.72,
                         qPrintable(QStringLiteral("%1 at %2, %3 pt; expected %4, %5 pt")
                                        .arg(text)
                                        .arg(word->xMin)
                                        .arg(word->yMin)
                                        .arg(place.xMin)
                                        .arg(place.yMin + down)));
            }
        }
    }

    // Usage errors stop the command before anything is opened, and say what is wrong.
    void usageErrors_data()
    {
        // Each row holds what follows "print" and a piece of the expected message. Rows with a
        // whole sentence fix its wording; the short ones fix only the part that names the option
        // or the wrong value.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing chosen") << QStringList{} << "Choose the records to print";
        QTest::newRow("all and record") << QStringList{"--all", "--record", "1"} << "Choose the records";
        QTest::newRow("record zero") << QStringList{"--record", "0"} << "not \"0\"";
        QTest::newRow("record not a number") << QStringList{"--record", "x"} << "not \"x\"";
        QTest::newRow("record without number") << QStringList{"--record"} << "--record";
        QTest::newRow("two destinations")
            << QStringList{"--all", "--pdf", "a.pdf", "--printer", "CheckPDF"} << "Give one destination";
        QTest::newRow("pdf without file") << QStringList{"--all", "--pdf"} << "--pdf";
        QTest::newRow("unknown option") << QStringList{"--all", "--copies", "2"} << "copies";
        // This row and the next take the values just outside the range of 1 to 3.
        QTest::newRow("four a sheet")
            << QStringList{"--all", "--per-sheet", "4"}
            << "--per-sheet needs the number of checks on one sheet, 1 to 3, not \"4\".";
        QTest::newRow("none a sheet") << QStringList{"--all", "--per-sheet", "0"} << "1 to 3, not \"0\"";
        QTest::newRow("per-sheet not a number")
            << QStringList{"--all", "--per-sheet", "three"} << "1 to 3, not \"three\"";
        // A plain conversion such as QString::toInt() would read "+2" as 2, but here the sign has
        // to be turned down.
        QTest::newRow("per-sheet with a sign") << QStringList{"--all", "--per-sheet", "+2"} << "not \"+2\"";
        // Slot 3 is a slot on a sheet of three but not on a sheet of two: the upper limit follows
        // the value of --per-sheet.
        QTest::newRow("start past the sheet")
            << QStringList{"--all", "--per-sheet", "2", "--start-at", "3"}
            << "--start-at 3 lies past the last slot of a sheet of 2 checks (--per-sheet 2): give 1 to 2.";
        QTest::newRow("start without per-sheet") << QStringList{"--all", "--start-at", "2"}
                                                 << "--start-at 2 needs --per-sheet 2 or more: with one "
                                                    "check per sheet every check begins a sheet.";
        QTest::newRow("start at slot 0")
            << QStringList{"--all", "--per-sheet", "3", "--start-at", "0"}
            << "--start-at needs the slot the first check takes on the first sheet";
        QTest::newRow("start at slot 4")
            << QStringList{"--all", "--per-sheet", "3", "--start-at", "4"} << "not \"4\"";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        // A database that cannot be opened shows that nothing is opened before the options are checked.
        QVERIFY(QFile::remove(path(QStringLiteral("check.mdb"))));
        const Run result = run(arguments);
        // Code 2 sets a wrong command line apart from code 1, which failures() expects when the
        // options are fine but the work cannot be done.
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("Usage: checkwright")), qPrintable(result.err));
        QVERIFY2(result.err.contains(says), qPrintable(result.err));
        // Had the program gone on to the removed database, its message would name check.mdb, as
        // the "no check.mdb" row of failures() expects.
        QVERIFY2(!result.err.contains(QStringLiteral("check.mdb")), qPrintable(result.err));
        // The command must also stop before it creates anything, be it a PDF or a new check.mdb in
        // place of the removed one.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.pdf")}), QStringList());
        QVERIFY(!QFile::exists(path(QStringLiteral("check.mdb"))));
    }

    // Slot 1 is where every sheet begins: --start-at 1 is the default, with one check a sheet as well.
    void startAtOneIsTheDefault()
    {
        const QString pdf = path(QStringLiteral("first.pdf"));
        // --per-sheet is missing here too, yet 1 is accepted, while usageErrors() expects
        // --start-at 2 to be refused in the same situation.
        const Run result = run({"--record", "1", "3", "--start-at", "1", "--pdf", pdf});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(PdfReadback::pageCount(pdf), 2);
    }

    // Failures print nothing at all and leave no file behind.
    void failures_data()
    {
        // "remove" names a file to delete from the data folder before the run; when it is empty,
        // the folder stays as init() left it.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("says");
        // Record 1 could be printed, but the unknown number 9 stops the whole run. That differs
        // from a refused amount, which leaves out only its own record.
        QTest::newRow("no such record")
            << QStringList{"--record", "1", "9"} << QString() << QStringLiteral("There is no record 9");
        QTest::newRow("no check.mdb")
            << QStringList{"--all"} << QStringLiteral("check.mdb") << QStringLiteral("check.mdb");
        QTest::newRow("no coordinates.dat") << QStringList{"--all"} << QStringLiteral("coordinates.dat")
                                            << QStringLiteral("coordinates.dat is missing");
        // Record 2 is the only one chosen and its amount is refused, so nothing is left to print
        // and no empty PDF may appear.
        QTest::newRow("every amount refused")
            << QStringList{"--record", "2"} << QString() << QStringLiteral("No check was printed");
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, remove);
        QFETCH(QString, says);
        if (!remove.isEmpty())
            QVERIFY(QFile::remove(path(remove)));
        const QString pdf = path(QStringLiteral("out.pdf"));
        // --pdf follows the arguments of the row, so a list of numbers such as "--record 1 9" ends
        // where it begins.
        const Run result = run(arguments + QStringList{QStringLiteral("--pdf"), pdf});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(says), qPrintable(result.err));
        QVERIFY(!QFile::exists(pdf));
        // check.mdb may be absent after the run exactly when the row removed it: the program must
        // neither create a missing database nor lose an existing one.
        QVERIFY(!QFile::exists(path(QStringLiteral("check.mdb"))) == (remove == QLatin1String("check.mdb")));
    }

    // A record that is no whole check (no name, bank or numbers) or has no amount is never printed by
    // --all; --force prints the incomplete one, never the one without an amount.
    void incompleteAndAmountlessRecordsAreLeftOut()
    {
        {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QVERIFY(store);
            // Becomes record 4. Its amount of 30 is acceptable, so what keeps it out is the
            // missing name, bank and numbers. The next one, record 5, is the opposite case: whole
            // except for its amount.
            ClientRecord empty; // as a new client starts, with only its date and payee
            empty[ClientRecord::checkdate] = QStringLiteral("12/16/2026");
            empty[ClientRecord::payee] = QStringLiteral("Acme Paper Co");
            empty[ClientRecord::amount] = QStringLiteral("30");
            QVERIFY(store.value()->insert(empty).ok());
            QVERIFY(store.value()->insert(client(QStringLiteral("No Amount Yet"), QString(), "5005")).ok());
        }
        const QString pdf = path(QStringLiteral("all.pdf"));
        const Run all = run({QStringLiteral("--all"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(all.exitCode, 1);
        QVERIFY2(
            all.err.contains(QStringLiteral(
                "Record 4 is not printed: The check is not complete: it has no client name (account line "
                "1), bank name (bank line 1), transit number, account number, check number. Give --force "
                "to print it as it is.")),
            qPrintable(all.err));
        QVERIFY2(all.err.contains(QStringLiteral("Record 5 is not printed: The check has no amount")),
                 qPrintable(all.err));
        QCOMPARE(PdfReadback::pageCount(pdf), 2); // records 1 and 3; record 2's amount is refused

        // Writes to the same path as the run before; the page count falling from 2 to 1 shows that
        // the old PDF was replaced. Record 4 is printed this time, and record 5 alone keeps the
        // exit code at 1.
        const Run forced = run({QStringLiteral("--record"), QStringLiteral("4"), QStringLiteral("5"),
                                QStringLiteral("--force"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(forced.exitCode, 1);
        QVERIFY2(forced.err.contains(QStringLiteral("Record 5 is not printed: The check has no amount")),
                 qPrintable(forced.err));
        QCOMPARE(PdfReadback::pageCount(pdf), 1);
    }

    // A record whose bank numbers a bank's reader would refuse is not printed, named with its number
    // and each reason, unless --force; forced, the MICR line holds only the MICR characters.
    void wrongBankNumbersNeedForce()
    {
        {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QVERIFY(store);
            ClientRecord wrong =
                client(QStringLiteral("Typo Traders"), QStringLiteral("40"), QStringLiteral("4004"));
            // Eight digits instead of nine, and a hyphen in the account number: two separate
            // faults, and the message has to give both reasons.
            wrong[ClientRecord::transit] = QStringLiteral("02100002");
            wrong[ClientRecord::account] = QStringLiteral("65-4321");
            QVERIFY(store.value()->insert(wrong).ok());
        }
        const QList<ClientRecord> before = storedRecords();
        const QString pdf = path(QStringLiteral("wrong.pdf"));
        const Run refused =
            run({QStringLiteral("--record"), QStringLiteral("4"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral(
                     "Record 4 is not printed: A bank's reader would refuse this check: The transit number "
                     "must be 9 digits; it has 8.")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("The account number may hold only digits")),
                 qPrintable(refused.err));
        QVERIFY(refused.err.contains(QStringLiteral("--force")));
        // No other record was chosen, so the refusal leaves no file at all.
        QVERIFY(!QFile::exists(pdf));

        // With the others: they are printed, this one is not, and the exit code says so.
        const Run some = run({QStringLiteral("--record"), QStringLiteral("1"), QStringLiteral("4"),
                              QStringLiteral("--pdf"), pdf});
        QCOMPARE(some.exitCode, 1);
        QCOMPARE(PdfReadback::pageCount(pdf), 1);
        QVERIFY(!PdfReadback::text(pdf).contains(QStringLiteral("Typo Traders")));

        // Here --force comes last, after --pdf; the test above gives it before. Its place among
        // the options makes no difference.
        const Run forced = run({QStringLiteral("--record"), QStringLiteral("4"), QStringLiteral("--pdf"), pdf,
                                QStringLiteral("--force")});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        // The reasons still go to standard error when the check is forced, but without "is not
        // printed", and the exit code is 0 because nothing was left out.
        QVERIFY2(forced.err.contains(
                     QStringLiteral("Record 4: A bank's reader would refuse this check: The transit number")),
                 qPrintable(forced.err));
        QCOMPARE(PdfReadback::pageCount(pdf), 1);
        const QString text = PdfReadback::text(pdf).simplified();
        QVERIFY2(text.contains(QStringLiteral("Typo Traders")), qPrintable(text));
        // The hyphen of 65-4321 is dropped, which gives 654321, while the transit number keeps its
        // eight digits and is not filled up to nine. C and A are what the marks around the numbers
        // read back as.
        QVERIFY2(text.contains(QStringLiteral("C4004C A02100002A 654321C")), qPrintable(text));
        // Dropping the hyphen concerns the printed line only: the stored account number stays as
        // it was entered.
        QCOMPARE(storedRecords(), before);
    }

    // A check a bank could not read is not printed, each reason named, unless --force: words that run
    // over " DOLLARS" even at their smallest size, and anything but the MICR line in the clear band.
    // Forced, the PDF holds them where the format puts them.
    void unreadableChecksNeedForce_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("words over DOLLARS") << int(CheckFormat::longhand_line_end_x) << QStringLiteral("1.2")
                                            << QStringLiteral("Not printed: Longhand at 0.4 in is ");
        QTest::newRow("pay-to caption in the clear band")
            << int(CheckFormat::payto_y) << QStringLiteral("3.0")
            << QStringLiteral("Not printed: Pay-to caption at 3 in from the top lies in the clear band");
    }
    void unreadableChecksNeedForce()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, named);
        const CheckFormatFile file(path(QStringLiteral("coordinates.dat")));
        CheckFormat format = file.read(1).value();
        format[CheckFormat::Field(field)] = CheckFormatFile::fitted(value);
        QVERIFY(file.write(1, format).ok());
        const QString pdf = path(QStringLiteral("unreadable.pdf"));
        const QStringList arguments{QStringLiteral("--record"), QStringLiteral("1"), QStringLiteral("--pdf"),
                                    pdf};

        const Run refused = run(arguments);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(named), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("Give --force to print them as they are.")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("No check was printed.")), qPrintable(refused.err));
        QVERIFY(!QFile::exists(pdf));
        {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QVERIFY(store);
            QVERIFY(PrintRegister(*store.value()).entries().value().isEmpty());
        }

        const Run forced = run(arguments + QStringList{QStringLiteral("--force")});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        QVERIFY2(
            forced.err.contains(named.replace(QStringLiteral("Not printed: "), QStringLiteral("Warning: "))),
            qPrintable(forced.err));
        const PdfReadback::Document written = PdfReadback::read(pdf);
        double wordsEnd = 0, dollarsBegin = -1, captionTop = -1;
        for (const PdfReadback::Word& w : written.words) {
            if (w.text == QStringLiteral("00/100"))
                wordsEnd = w.xMax;
            if (w.text == QStringLiteral("DOLLARS"))
                dollarsBegin = w.xMin;
            if (w.text == QStringLiteral("Pay"))
                captionTop = w.yMin;
        }
        QVERIFY2(dollarsBegin > 0 && captionTop > 0, qPrintable(PdfReadback::text(pdf)));
        if (CheckFormat::Field(field) == CheckFormat::longhand_line_end_x)
            QVERIFY2(wordsEnd > dollarsBegin,
                     qPrintable(QStringLiteral("%1 %2").arg(wordsEnd).arg(dollarsBegin)));
        else
            QVERIFY2(captionTop > (3.5 - 5.0 / 8) * 72, qPrintable(QString::number(captionTop)));
    }

    // The options are well formed, so a printer that does not exist gives exit code 1 and not the
    // 2 of a usage error. The message quotes the name as it was typed.
    void unknownPrinterIsNamed()
    {
        const Run result =
            run({QStringLiteral("--all"), QStringLiteral("--printer"), QStringLiteral("NoSuchQueue")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("\"NoSuchQueue\"")), qPrintable(result.err));
    }
};

// The test only starts a process and reads files, so an application object without a GUI is enough
// for it. The include below brings in the moc code, needed because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(TestPrintCommand)
#include "test_printcommand.moc"

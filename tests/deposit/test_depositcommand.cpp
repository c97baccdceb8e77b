/*
 * Starts the program's deposit subcommand as a separate process and judges it from outside: by
 * exit code, both output streams, the files left behind and the print register read back from
 * check.mdb. Before each test or data row a new temporary folder gets a database with three
 * printed checks worth $1,374.98 together, and that figure and the three states recur in the
 * expectations. A test prepares its files, runs the program, then compares the register's states
 * in the order the checks were recorded. The test's own database connection is closed before the
 * program starts, so the two meet only through the file.
 */
#include "common/clock.h"
#include "records/clientrecord.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/pdfreadback.h"
#include "support/programrun.h"
#include "support/testfiles.h"
#include "support/testprinter.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// "checkwright deposit", run as the real program on a real check.mdb: where the list goes, its CSV,
// the dry run, nothing to deposit, a printer that fails, and the options it refuses.
class TestDepositCommand : public QObject
{
    Q_OBJECT

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    // Replaced by init() and reset by cleanup(), so a database, PDF or link made by one test or
    // data row is not there for the next.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    // Gives the same folder for both folder arguments, so relative names such as "o/a.pdf" and the
    // database meet in one place. aListIsSentOnlyWhenItCanBeRecorded calls runProgram itself
    // because it needs two different folders.
    ProgramRun run(const QStringList& arguments) const
    {
        return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(),
                          QStringList{QStringLiteral("deposit")} + arguments);
    }

    // Opens the database anew on each call, so it reads what the finished program left on disk.
    // The texts come oldest entry first, and superseded and deposited entries are among them, so
    // the size of the list also tells how many prints were recorded.
    QStringList states() const
    {
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QStringList listed;
        const Result<QList<PrintRegister::Entry>> entries = PrintRegister(*store.value()).entries({}, true);
        for (const PrintRegister::Entry& entry : entries.value())
            listed.append(entry.stateText());
        return listed;
    }

    // Splits CSV output into rows. Each row ends in CR LF, so "a\r\nb\r\n" splits into "a", "b"
    // and an empty rest, which is dropped to give 2. Only one empty rest goes: a further blank
    // line at the end would still count as a row.
    static QStringList lines(const QByteArray& csv)
    {
        QStringList split = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
        // Empty output splits into one empty string, which is removed here too, so it counts as no
        // rows.
        if (!split.isEmpty() && split.last().isEmpty())
            split.removeLast();
        return split;
    }

private slots:
    void initTestCase()
    {
        // Without a queue the other tests can still run; only depositOnTheDefaultPrinter needs
        // one, and it skips itself.
        if (m_printer.made())
            QVERIFY(m_printer.makeDefault());
    }
    // QtTest calls this before each test function and again before each row of a data-driven one.
    // A check that fails here fails the test and keeps its body from running.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        writeTestFile(path(QStringLiteral("payto.txt")), "payto=Sample Merchant Supplies\n");
        // The folder is new, so this open also creates check.mdb. The store is closed when init()
        // returns, before a test starts the program.
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        QList<PrintRegister::Entry> printed;
        // 25.00 + 349.99 + 999.99 = 1,374.98, the total the tests expect. The second client starts
        // with "=", which a spreadsheet would take as a formula; depositIntoPdfWithCsv checks how
        // the CSV writes it.
        for (const auto& [client, amount] :
             {std::pair{"Harbour Supplies", "25.00"}, std::pair{"=cmd|' /C calc'!A0", "349.99"},
              std::pair{"Hilltop Farm", "999.99"}}) {
            PrintRegister::Entry entry;
            entry.client = QString::fromUtf8(client);
            // The size is read before the entry is appended, so the checks are numbered 1001, 1002
            // and 1003, and their accounts end in 0, 1 and 2.
            entry.checknumber = QString::number(1001 + printed.size());
            entry.amount = QString::fromUtf8(amount);
            entry.transit = QStringLiteral("021000021");
            entry.account = QStringLiteral("66554433%1").arg(printed.size());
            printed.append(entry);
        }
        QVERIFY(PrintRegister(*store.value()).record(printed).ok());
    }
    void cleanup() { m_dir.reset(); }

    // One check, one deposit: a check printed four times is one line of the list, its latest print, and
    // its earlier prints are superseded. Deposited, printing it again is refused naming the deposit list,
    // also with --reprint; --reprint-deposited prints it.
    void checkPrintedFourTimesIsDepositedOnce()
    {
        // The print subcommand is run only in this test, so only here is the sample
        // coordinates.dat put beside the database.
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            path(QStringLiteral("coordinates.dat"))));
        {
            // The block closes the store before the program opens the same file. The client is the
            // first record of a new database, which is the one "--record 1" names below.
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QVERIFY(store);
            ClientRecord client;
            client[ClientRecord::address1] = QStringLiteral("Marcus Lee");
            client[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
            client[ClientRecord::checknumber] = QStringLiteral("501");
            client[ClientRecord::payee] = QStringLiteral("Sample Merchant Supplies");
            client[ClientRecord::amount] = QStringLiteral("25");
            client[ClientRecord::transit] = QStringLiteral("021000021");
            client[ClientRecord::account] = QStringLiteral("12345678");
            QVERIFY(store.value()->insert(client).ok());
        }
        // Each print goes to the same check.pdf, so the number of prints can be told only from the
        // register, not from the files.
        const auto print = [this](const QStringList& options) {
            return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(),
                              QStringList{QStringLiteral("print"), QStringLiteral("--record"),
                                          QStringLiteral("1"), QStringLiteral("--pdf"),
                                          path(QStringLiteral("check.pdf"))} +
                                  options);
        };
        // The first print needs no option; the three after it say --reprint. With the three checks
        // from init() the register then holds 3 + 4 = 7 entries.
        QCOMPARE(print({}).exitCode, 0);
        for (int again = 0; again < 3; ++again)
            QCOMPARE(print({QStringLiteral("--reprint")}).exitCode, 0);
        // The latest print is the seventh entry, and the prints before it, entries 4 to 6, name it
        // as the one that replaced them.
        const QString superseded = QStringLiteral("superseded by 7");
        QCOMPARE(states(), (QStringList{"printed", "printed", "printed", superseded, superseded, superseded,
                                        "printed"}));

        ProgramRun listed = run({QStringLiteral("--dry-run")});
        QCOMPARE(listed.exitCode, 0);
        const QStringList rows = lines(listed.out);
        QCOMPARE(rows.size(), 5); // the header, the three other checks and check 501 once
        QCOMPARE(rows.filter(QStringLiteral("Marcus Lee")).size(), 1);
        const ProgramRun deposited = run({QStringLiteral("--pdf"), path(QStringLiteral("deposit.pdf"))});
        QVERIFY2(deposited.exitCode == 0, qPrintable(deposited.err));
        // 1,374.98 + 25.00 = 1,399.98. Had the superseded prints been counted too, the total would
        // be 75.00 higher.
        QVERIFY2(QString::fromUtf8(deposited.out).contains(QStringLiteral("(4 checks, total $1,399.98)")),
                 deposited.out.constData());
        // Entries 4 to 6 keep their superseded state: the deposit marks the print that was on the
        // list and leaves the earlier ones as they were.
        QCOMPARE(states(), (QStringList{"deposited 1", "deposited 1", "deposited 1", superseded, superseded,
                                        superseded, "deposited 1"}));

        // QString::arg replaces both %1 with the one date, since the deposit and the print happen
        // on the same day. The text stops after "to ", so what follows there is left open.
        const QString named =
            QStringLiteral("Record 1 is not printed: Check 501 of Marcus Lee was deposited on "
                           "list 1 on %1 (printed for $25.00 on %1 to ")
                .arg(Clock::shortDate(QDate::currentDate()));
        // The plain call and --reprint must be refused alike: the option that was enough for a
        // printed check is not enough for a deposited one.
        for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("--reprint")}}) {
            const ProgramRun refused = print(options);
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(named), qPrintable(refused.err));
            QVERIFY2(refused.err.contains(QStringLiteral("Give --reprint-deposited to print it again.")),
                     qPrintable(refused.err));
        }
        // Still 7: a refused print leaves no entry in the register.
        QCOMPARE(states().size(), 7);
        const ProgramRun reprinted = print({QStringLiteral("--reprint-deposited")});
        QVERIFY2(reprinted.exitCode == 0, qPrintable(reprinted.err));
        // The print succeeds, yet the earlier deposit is still named on standard error, so the
        // user is told even when the option was given.
        QVERIFY2(reprinted.err.contains(
                     QStringLiteral("Record 1: Check 501 of Marcus Lee was deposited on list 1")),
                 qPrintable(reprinted.err));
        QCOMPARE(states().size(), 8);
        // The new print is an entry of its own and starts as printed, although an earlier print of
        // the same check is on list 1.
        QCOMPARE(states().constLast(), QStringLiteral("printed"));
    }

    // --pdf and --csv: the list and its CSV written whole, the checks marked, the number, count and total
    // named; a second run finds nothing, says so, ends well and writes no file.
    void depositIntoPdfWithCsv()
    {
        const QString pdf = path(QStringLiteral("deposit.pdf"));
        const QString csv = path(QStringLiteral("deposit.csv"));
        ProgramRun result = run({QStringLiteral("--pdf"), pdf, QStringLiteral("--csv"), csv});
        QCOMPARE(result.exitCode, 0);
        // The CSV goes to a file here, so the message can use standard output and standard error
        // stays empty. dryRunMarksNothing covers the case where CSV takes standard output.
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
        QCOMPARE(
            QString::fromUtf8(result.out).trimmed(),
            QStringLiteral("Deposit list 1 (3 checks, total $1,374.98) was saved into %1; its checks are "
                           "marked deposited.")
                .arg(QDir::toNativeSeparators(pdf)));
        QVERIFY(PdfReadback::text(pdf).contains(QStringLiteral("Total: $1,374.98")));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList rows = lines(file.readAll());
        QCOMPARE(rows.size(), 4);
        // Row 0 is the header, so row 2 is the second check. An apostrophe before "=" makes a
        // spreadsheet read the name as text, and account 665544331 is cut to ****4331. endsWith
        // leaves the start of the row open.
        QVERIFY(rows.at(2).endsWith(QStringLiteral(",2,1002,'=cmd|' /C calc'!A0,021000021,****4331,349.99")));
        QCOMPARE(states(), QStringList(3, QStringLiteral("deposited 1")));

        const QString again = path(QStringLiteral("again.pdf"));
        // Same database, new file names: the files of the first run cannot be mistaken for output
        // of this one. Having nothing to deposit is no failure, so the exit code is 0.
        result =
            run({QStringLiteral("--pdf"), again, QStringLiteral("--csv"), path(QStringLiteral("again.csv"))});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromUtf8(result.out).trimmed(),
                 QStringLiteral("There are no checks to deposit: every check in the print register is "
                                "deposited or void."));
        QVERIFY(!QFile::exists(again));
        QVERIFY(!QFile::exists(path(QStringLiteral("again.csv"))));
    }

    // A dry run lists the checks as CSV on standard output (its message on standard error) and marks
    // nothing; the list then sent gets the number the dry run named.
    void dryRunMarksNothing()
    {
        ProgramRun result = run({QStringLiteral("--dry-run")});
        QCOMPARE(result.exitCode, 0);
        const QStringList rows = lines(result.out);
        QCOMPARE(rows.size(), 4);
        QVERIFY(rows.at(1).startsWith(QStringLiteral("1,")));
        // The message must be on standard error because standard output carries the CSV; a message
        // among the rows would also break the count of 4 above.
        QVERIFY(result.err.contains(QStringLiteral("Deposit list 1 would hold 3 checks, total $1,374.98; "
                                                   "nothing is marked deposited (dry run).")));
        // A dry run may write a PDF as well, but its pages must say that they are a draft, or the
        // paper could pass for a real deposit list.
        const QString pdf = path(QStringLiteral("draft.pdf"));
        result = run({QStringLiteral("--dry-run"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(
            PdfReadback::text(pdf).contains(QStringLiteral("Draft: these checks are not marked deposited")));
        // Checked after both dry runs, with and without a PDF.
        QCOMPARE(states(), QStringList(3, QStringLiteral("printed")));

        // "-" sends the CSV to standard output and so moves the message to standard error. The
        // list is number 1 although two dry runs came before it: a dry run uses up no number.
        result = run({QStringLiteral("--pdf"), path(QStringLiteral("real.pdf")), QStringLiteral("--csv"),
                      QStringLiteral("-")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(lines(result.out).size(), 4);
        QVERIFY(result.err.startsWith(QStringLiteral("Deposit list 1 (3 checks")));
        QCOMPARE(states(), QStringList(3, QStringLiteral("deposited 1")));
    }

    // A printer that cannot take the list: nothing is marked, no CSV file appears.
    void aFailingPrinterMarksNothing()
    {
        const ProgramRun result = run({QStringLiteral("--printer"), QStringLiteral("No Such Printer"),
                                       QStringLiteral("--csv"), path(QStringLiteral("list.csv"))});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("There is no printer named \"No Such Printer\"")),
                 qPrintable(result.err));
        QCOMPARE(states(), QStringList(3, QStringLiteral("printed")));
        QVERIFY(!QFile::exists(path(QStringLiteral("list.csv"))));
    }

    // The default printer takes the list: the print system's PDF reads back, and the checks are marked.
    void depositOnTheDefaultPrinter()
    {
        // Skipped, not failed, on a machine where the queue could not be made.
        if (!m_printer.made())
            QSKIP(TestPrinter::kNoQueue);
        // The print system's PDFs are not written into this test's folder, so the new one is found
        // by comparing with the files that were there before.
        const QStringList before = PdfReadback::cupsPdfFiles();
        const ProgramRun result = run({});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(QString::fromUtf8(result.out).contains(QStringLiteral("was printed on the default printer")));
        // Printing goes on in the print system after the program has handed over the list, so the
        // file may appear only after the program has ended.
        const QStringList added = PdfReadback::awaitNewCupsFiles(before, 1);
        QCOMPARE(added.size(), 1);
        const QString text = PdfReadback::text(added.first());
        QVERIFY(text.contains(QStringLiteral("Deposit number: 1")));
        QVERIFY(text.contains(QStringLiteral("Checks: 3")));
        // cleanup() removes only the temporary folder, so this file has to be deleted here.
        QFile::remove(added.first());
        QCOMPARE(states(), QStringList(3, QStringLiteral("deposited 1")));
    }

    // Exit code 2 stands for options that contradict each other, 1 for options that are well
    // formed but name something that cannot be written. The messages are parts of the expected
    // text, looked for with contains.
    void refusedOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("two destinations") << QStringList{"--pdf", "a.pdf", "--printer", "CheckPDF"} << 2
                                          << "Give one destination: --pdf FILE or --printer NAME.";
        QTest::newRow("dry run on a printer")
            << QStringList{"--dry-run", "--printer", "CheckPDF"} << 2 << "--dry-run writes the list";
        QTest::newRow("same file twice")
            << QStringList{"--pdf", "x", "--csv", "x"} << 2 << "--pdf and --csv name the same file.";
        // Writing the PDF over the register itself must be refused. The states read at the end of
        // the test also show that the database can still be opened and holds its three checks.
        QTest::newRow("the database as PDF") << QStringList{"--pdf", "check.mdb"} << 1 << "check.mdb";
        // No --pdf is given, so the list would go to the default printer; the unusable CSV name
        // has to stop the run before any check is marked.
        QTest::newRow("a folder as CSV") << QStringList{"--csv", "."} << 1 << "Cannot write";
    }
    void refusedOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const ProgramRun result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(states(), QStringList(3, QStringLiteral("printed")));
    }

    // The register's deposit tables are made and written before the list is sent: a foreign table of
    // that name or a database that cannot be written sends nothing, neither the PDF nor the CSV, and the
    // message names the problem.
    void aListIsSentOnlyWhenItCanBeRecorded_data()
    {
        QTest::addColumn<QString>("sql"); // run on check.mdb beforehand
        QTest::addColumn<bool>("unwritableFolder");
        QTest::addColumn<QString>("problem");
        // The view has the three columns a reader would ask for and, through WHERE 0, no rows, so
        // the checks still look undeposited. Only writing to it fails.
        QTest::newRow("a view of that name")
            << "CREATE VIEW depositregister AS SELECT id AS entryid, 0 AS depositnumber, '' AS depositedat "
               "FROM printregister WHERE 0"
            << false << "cannot modify depositregister because it is a view";
        // The three columns are there and can be read, but a row written without approvedby is
        // rejected. Looking at the column names the register needs would not reveal this; trying a
        // write does.
        QTest::newRow("a table of other columns")
            << "CREATE TABLE depositregister (entryid BIGINT, depositnumber INTEGER, depositedat TEXT, "
               "approvedby TEXT NOT NULL)"
            << false << "NOT NULL constraint failed: depositregister.approvedby";
        // check.mdb may be written, its folder not: SQLite cannot make the journal of a write.
        QTest::newRow("no journal can be made")
            << "" << true << "The tables of void and deposited checks cannot be made";
    }
    void aListIsSentOnlyWhenItCanBeRecorded()
    {
        QFETCH(QString, sql);
        QFETCH(bool, unwritableFolder);
        QFETCH(QString, problem);
        // The connection is closed at the end of this block, so the program finds the changed
        // schema in the file and no other user of it.
        if (!sql.isEmpty()) {
            auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
            QSqlQuery query = store.value()->query();
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        }
        // The outputs get a folder of their own, so that its listing afterwards holds nothing but
        // what the program wrote.
        QTemporaryDir outputs;
        // QTemporaryDir makes folders only their owner can enter. The unprivileged run must be
        // able to write here, or it could fail over the outputs and not over the database.
        QCOMPARE(::chmod(QFile::encodeName(outputs.path()).constData(), 0777), 0);
        if (unwritableFolder) {
            // Permission bits do not hold back root, so this row needs a program run without those
            // rights; where that is impossible the row is skipped with the reason.
            if (const QString impossible = UnprivilegedRun::impossible(); !impossible.isEmpty())
                QSKIP(qPrintable(impossible));
            // 0666 lets any user write the database file, while 0555 on the folder allows entering
            // and listing it but not creating a file next to check.mdb.
            QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("check.mdb"))).constData(), 0666), 0);
            QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0555), 0);
        }
        // The last argument asks for the unprivileged run. The folder gets its 0700 back straight
        // after the run, before a failing check can leave the function, because cleanup() could
        // not empty a read-only folder.
        const ProgramRun result =
            runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), outputs.path(), m_dir->path(),
                       {QStringLiteral("deposit"), QStringLiteral("--pdf"),
                        QDir(outputs.path()).filePath(QStringLiteral("list.pdf")), QStringLiteral("--csv"),
                        QDir(outputs.path()).filePath(QStringLiteral("list.csv"))},
                       QString(), unwritableFolder);
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith(QStringLiteral("Nothing was sent: ")) && result.err.contains(problem),
                 qPrintable(result.err));
        // Hidden files are listed too, so a temporary file left under a dotted name would fail the
        // test as well.
        QCOMPARE(QDir(outputs.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(states(), QStringList(3, QStringLiteral("printed")));
    }

    // Two outputs that reach one file however they are spelled are a usage error before anything is
    // written: a file that was there keeps its bytes, standard output gets nothing, no check is marked.
    void outputsReachingOneFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");     // made before the run as "link -> target", when given
        QTest::addColumn<QString>("hardLink"); // made as a hard link "name:file", when given
        QTest::addColumn<QString>("existing"); // a file there beforehand, whose bytes stay
        // The link points to a file that does not exist yet, so comparing existing files cannot
        // show the clash; the link's target has to be followed.
        QTest::newRow("linked name, file missing")
            << QStringList{"--pdf", "o/a.pdf", "--csv", "o/alink.csv"} << "o/alink.csv:a.pdf"
            << ""
            << "";
        QTest::newRow("linked name, file there")
            << QStringList{"--pdf", "o/a.pdf", "--csv", "o/alink.csv"} << "o/alink.csv:a.pdf"
            << ""
            << "o/a.pdf";
        // Here the folder is the link and the last part of both names is a.pdf: olink/a.pdf is
        // o/a.pdf.
        QTest::newRow("linked folder") << QStringList{"--pdf", "o/a.pdf", "--csv", "olink/a.pdf"} << "olink:o"
                                       << ""
                                       << "";
        // A hard link has no target to follow. Both resolved paths differ, and only the identity
        // of the file on disk shows that they are one.
        QTest::newRow("hard link") << QStringList{"--pdf", "o/a.pdf", "--csv", "o/ahard.csv"} << ""
                                   << "o/ahard.csv:o/a.pdf"
                                   << "o/a.pdf";
        QTest::newRow("round about") << QStringList{"--pdf", "o/a.pdf", "--csv", "o/../o/./a.pdf"} << ""
                                     << ""
                                     << "";
        QTest::newRow("dry run") << QStringList{"--dry-run", "--pdf", "o/a.pdf", "--csv", "o/alink.csv"}
                                 << "o/alink.csv:a.pdf"
                                 << ""
                                 << "";
        // No file in the folder is involved: "-" and the device name both mean the stream the
        // program was started with. The next row reaches it through file descriptor 1.
        QTest::newRow("/dev/stdout and -") << QStringList{"--pdf", "/dev/stdout", "--csv", "-"} << ""
                                           << ""
                                           << "";
        QTest::newRow("/proc/self/fd/1 and -") << QStringList{"--pdf", "/proc/self/fd/1", "--csv", "-"} << ""
                                               << ""
                                               << "";
        // The test sends standard output to stdout.txt in the working folder, so this CSV name is
        // the file behind /dev/stdout.
        QTest::newRow("/dev/stdout and the file it goes to")
            << QStringList{"--pdf", "/dev/stdout", "--csv", "stdout.txt"} << ""
            << ""
            << "";
    }
    void outputsReachingOneFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        QFETCH(QString, hardLink);
        QFETCH(QString, existing);
        QVERIFY(QDir().mkpath(path(QStringLiteral("o"))));
        // Written before the links are made, because a hard link can only be made to a file that
        // exists.
        if (!existing.isEmpty())
            writeTestFile(path(existing), "an earlier list\n");
        // "o/alink.csv:a.pdf" makes o/alink.csv with the target a.pdf. The target stays relative
        // and counts from the link's own folder, so it means o/a.pdf; only the link's name is
        // turned into a full path.
        if (!link.isEmpty())
            QVERIFY(QFile::link(link.section(u':', 1), path(link.section(u':', 0, 0))));
        if (!hardLink.isEmpty())
            QCOMPARE(::link(QFile::encodeName(path(hardLink.section(u':', 1))).constData(),
                            QFile::encodeName(path(hardLink.section(u':', 0, 0))).constData()),
                     0);
        // Taken after the files and links are made. QDir::System is needed to list links whose
        // target is missing, which are otherwise left out.
        const QStringList before = QDir(path(QStringLiteral("o"))).entryList(QDir::Files | QDir::System);
        const QString standardOutput = path(QStringLiteral("stdout.txt"));
        const ProgramRun result =
            runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(),
                       QStringList{QStringLiteral("deposit")} + arguments, standardOutput);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.startsWith(QStringLiteral("--pdf and --csv name the same file")),
                 qPrintable(result.err));
        // The file exists because standard output was sent to it; it must be empty, as neither the
        // list nor the CSV may have been started.
        QCOMPARE(readTestFile(standardOutput), QByteArray());
        QCOMPARE(QDir(path(QStringLiteral("o"))).entryList(QDir::Files | QDir::System), before);
        // The same size or name would not be enough: opening the file for writing could already
        // have emptied it, so the bytes are compared.
        if (!existing.isEmpty())
            QCOMPARE(readTestFile(path(existing)), QByteArray("an earlier list\n"));
        QCOMPARE(states(), QStringList(3, QStringLiteral("printed")));
    }
};

// Supplies main() with the application object. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDepositCommand)
#include "test_depositcommand.moc"

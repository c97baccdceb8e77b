/*
 * Runs the checkwright executable as a separate process against a fresh temporary folder and
 * judges it from outside, by exit code, error text, CSV output and the files it leaves. Before
 * each test init() fills the folder with a coordinates file and a check.mdb of three records, and
 * cleanup() deletes it, so no register entry carries over to the next test. The tests print some
 * records first and then export the register, comparing line counts and row texts with what the
 * prints should have added. Record numbers and expected rows depend on the order and values
 * inserted in init().
 */
#include "store/clientstore.h"
#include "support/programrun.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// "checkwright print" keeps the print register and guards against printing a check twice;
// "checkwright register" exports the register. Run as the real program on a real check.mdb.
class TestRegisterCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Needs m_dir, so it can be called only between init() and cleanup().
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    ProgramRun run(const QStringList& arguments) const
    {
        return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(), arguments);
    }

    // The bank, payee, transit and account are the same for each record, and the expected CSV rows
    // spell them out, so a change here must be made there too.
    static ClientRecord client(const QString& name, const QString& amount, const QString& checknumber)
    {
        ClientRecord record;
        record[ClientRecord::address1] = name;
        record[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
        record[ClientRecord::checknumber] = checknumber;
        record[ClientRecord::payee] = QStringLiteral("Acme Paper Co");
        record[ClientRecord::amount] = amount;
        record[ClientRecord::transit] = QStringLiteral("021000021");
        record[ClientRecord::account] = QStringLiteral("654321");
        return record;
    }

    // Splitting at CRLF leaves an empty piece after the final line end, which is dropped: a header
    // and three entries count as 4 lines, and empty output as 0. A line break inside a quoted
    // field would be split as well, so the sample values must hold none.
    QStringList csvLines(const QByteArray& csv) const
    {
        QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    // Qt Test calls this before each test function. The folder comes first because path() reads
    // it, and the store is a local, gone before a test starts the program.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            path(QStringLiteral("coordinates.dat"))));
        auto store = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        // Insertion order sets the numbers the tests use: Harbour Supplies is record 1 and the
        // formula-like name record 2. The amount 25 has no decimals on purpose, as the program
        // shows it as $25.00 and exports it as 25.00.
        for (const ClientRecord& record :
             {client(QStringLiteral("Harbour Supplies"), QStringLiteral("25"), QStringLiteral("1001")),
              client(QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("349.99"), QStringLiteral("1043")),
              client(QStringLiteral("Hilltop Farm"), QStringLiteral("999.99"), QStringLiteral("3003"))})
            QVERIFY(store.value()->insert(record).ok());
    }
    void cleanup() { m_dir.reset(); }

    // print --all twice: the second run prints nothing and names each check printed before (exit 1);
    // with --reprint it prints them all again. The register holds every check sent, none twice for the
    // skipping run.
    void printAllTwice()
    {
        const QString first = path(QStringLiteral("first.pdf"));
        ProgramRun result =
            run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"), first});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
        QVERIFY(QFile::exists(first));

        const QString second = path(QStringLiteral("second.pdf"));
        result = run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"), second});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!QFile::exists(second));
        // The program reports the destination as an absolute path with the platform's separators,
        // so the expected text is converted the same way.
        const QString firstPath = QDir::toNativeSeparators(QFileInfo(first).absoluteFilePath());
        QVERIFY2(
            result.err.contains(QStringLiteral("Record 1 is not printed: Check 1001 of Harbour Supplies for "
                                               "$25.00 was printed on ")),
            qPrintable(result.err));
        QVERIFY2(
            result.err.contains(QStringLiteral(" to %1. Give --reprint to print it again.").arg(firstPath)),
            qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("Record 3 is not printed")), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("No check was printed.")), qPrintable(result.err));

        result = run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--reprint"),
                      QStringLiteral("--pdf"), second});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(QFile::exists(second));

        result = run({QStringLiteral("register")});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = csvLines(result.out);
        // The header, three entries of the first run and three of the reprint make 7; the run that
        // skipped every check added none.
        QCOMPARE(lines.size(), 7);
        QVERIFY2(lines.at(1).contains(
                     QStringLiteral(",Harbour Supplies,1001,25.00,021000021,654321,Acme Paper Co,")),
                 qPrintable(lines.at(1)));
        // Printed again: the first print is superseded by the second, the one a deposit list offers.
        QVERIFY2(lines.at(1).endsWith(firstPath + QStringLiteral(",superseded,,,,")),
                 qPrintable(lines.at(1)));
        // The last reprinted entry. The four commas after the state stand for an empty deposit
        // number, state change, void reason and job.
        QVERIFY(lines.at(6).endsWith(QDir::toNativeSeparators(QFileInfo(second).absoluteFilePath()) +
                                     QStringLiteral(",printed,,,,")));
    }

    // Two copies printing from the same database at once never both print a check: one prints them, the
    // other finds them in the register and leaves them out.
    void twoCopiesAtOnce()
    {
        // QProcess is used directly because start() returns without waiting, so the two programs
        // can overlap; run() hands back a finished result and would put them one after the other.
        QList<QProcess*> copies;
        for (const QString& name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}) {
            auto* copy = new QProcess(this);
            copy->start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                        {QStringLiteral("--data-dir"), m_dir->path(), QStringLiteral("print"),
                         QStringLiteral("--all"), QStringLiteral("--pdf"), path(name)});
            copies.append(copy);
        }
        QList<int> exitCodes;
        for (QProcess* copy : copies) {
            // An exit code means something only once the process has finished. Waiting for one
            // copy does not hold up the other.
            QVERIFY(copy->waitForFinished(60000));
            exitCodes.append(copy->exitCode());
        }
        // Either copy may win, so the codes are sorted before they are compared.
        std::sort(exitCodes.begin(), exitCodes.end());
        QCOMPARE(exitCodes, (QList<int>{0, 1}));
        QCOMPARE(int(QFile::exists(path(QStringLiteral("a.pdf")))) +
                     int(QFile::exists(path(QStringLiteral("b.pdf")))),
                 1);
        const ProgramRun result = run({QStringLiteral("register")});
        // The header and three entries; had both copies printed, there would be 7 lines.
        QCOMPARE(csvLines(result.out).size(), 4);
    }

    // The export follows the client export's rules: formula cells guarded unless --raw, a file written
    // whole, the data folder's own files refused, --since in the forms README names.
    void registerExport()
    {
        // A dash as the file name sends the CSV to standard output. With nothing printed yet, the
        // export is the header alone and still succeeds.
        ProgramRun result = run({QStringLiteral("register"), QStringLiteral("--csv"), QStringLiteral("-")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(csvLines(result.out),
                 QStringList{QStringLiteral("id,printed,client,checknumber,amount,transit,account,payee,"
                                            "destination,state,depositnumber,statechanged,voidreason,job")});

        result = run({QStringLiteral("print"), QStringLiteral("--record"), QStringLiteral("2"),
                      QStringLiteral("--pdf"), path(QStringLiteral("one.pdf"))});
        QCOMPARE(result.exitCode, 0);

        const QString csv = path(QStringLiteral("register.csv"));
        result = run({QStringLiteral("register"), QStringLiteral("--csv"), csv});
        QCOMPARE(result.exitCode, 0);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = csvLines(file.readAll());
        QCOMPARE(lines.size(), 2);
        // The comma before the apostrophe shows that the guard is the first character of the cell.
        QVERIFY2(lines.at(1).contains(QStringLiteral(",'=cmd|' /C calc'!A0,1043,349.99,")),
                 qPrintable(lines.at(1)));

        result = run({QStringLiteral("register"), QStringLiteral("--raw")});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(csvLines(result.out).at(1).contains(QStringLiteral(",=cmd|' /C calc'!A0,1043,")));

        // A date later than any print leaves just the header, and an empty result is no error.
        result = run({QStringLiteral("register"), QStringLiteral("--since"), QStringLiteral("2999-01-01")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(csvLines(result.out).size(), 1);
        result =
            run({QStringLiteral("register"), QStringLiteral("--since"), QStringLiteral("2000-01-01T00:00")});
        QCOMPARE(csvLines(result.out).size(), 2);

        // A malformed option value ends with 2, unlike the 1 for a refused file below.
        result = run({QStringLiteral("register"), QStringLiteral("--since"), QStringLiteral("12/16/2026")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("--since needs a date as YYYY-MM-DD")),
                 qPrintable(result.err));

        // The lambda closes the file again before the program runs. Comparing whole contents
        // afterwards shows that the refusal came before anything was written or truncated.
        const QByteArray before = [&] {
            QFile db(path(QStringLiteral("check.mdb")));
            db.open(QIODevice::ReadOnly);
            return db.readAll();
        }();
        result =
            run({QStringLiteral("register"), QStringLiteral("--csv"), path(QStringLiteral("check.mdb"))});
        QCOMPARE(result.exitCode, 1);
        QFile db(path(QStringLiteral("check.mdb")));
        QVERIFY(db.open(QIODevice::ReadOnly));
        QCOMPARE(db.readAll(), before);
    }
};

// Creates a QCoreApplication, so the test needs no display. The moc include below it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRegisterCommand)
#include "test_registercommand.moc"

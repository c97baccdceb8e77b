/*
 * Runs the built program in separate processes and judges it from outside, by exit code, output
 * text, the files it writes and the print register. Before each test, init() makes a new data
 * folder with its settings and picks the database, which cleanup() gives up again. A test first
 * stores numbered clients through its own ClientStore, then starts the program on the same
 * database. The files that come back are read by NachaReader, so the program's writer is not
 * checked against itself. Check numbers tie it together: they match a client, its entry in a file
 * and its register row.
 */
#include "nachareader.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/programrun.h"
#include "support/testfiles.h"
#include "support/testserver.h"
#include "achfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// "checkwright ach" as the real program, once on check.mdb and once on a database of the private
// PostgreSQL test server: the debits in the print register with their trace numbers, the guard both
// ways (no second debit, no paper draft of a client debited, unless --reprint), a void that lets a
// client be debited again, the deposit list without the debits, and two programs writing files at once.
class TestAchCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Null in the runs on check.mdb; database() goes by this to decide whether the program gets a
    // --database option.
    std::unique_ptr<TestServerDatabase> m_server;
    // Filled by init() and used by openStore(), so that the test reads the same database as the
    // program it starts.
    StoreLocation m_location;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    QStringList database() const
    {
        return m_server ? QStringList{QStringLiteral("--database"), m_server->url()} : QStringList();
    }
    // The database option goes before the command name, and the temporary folder serves as the
    // data folder.
    ProgramRun run(const QStringList& arguments) const
    {
        return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(),
                          database() + arguments);
    }
    // The fixed WEB is what the register's achsec column is compared with later.
    static QStringList ach(const QStringList& arguments)
    {
        return QStringList{QStringLiteral("ach"), QStringLiteral("--sec"), QStringLiteral("WEB")} + arguments;
    }

    // Gives a store of the test's own, which the caller owns, or null after a warning with the
    // reason. Callers that hold on to it have it open beside the program's.
    std::unique_ptr<ClientStore> openStore() const
    {
        auto opened = ClientStore::open(m_location, ClientStore::Options());
        if (!opened)
            qWarning("%s", qPrintable(opened.error()));
        return opened ? std::move(opened.value()) : nullptr;
    }

    // n clients, check numbers 1001 on; the one numbered `badRouting` has a transit that fails its check
    // digit.
    void storeClients(int n, int badRouting = 0)
    {
        // The store is local, so it is closed on return, before a test starts the program.
        auto store = openStore();
        QVERIFY(store);
        int i = 0;
        const Status stored = store->insertAll([&](ClientRecord& record) {
            // False ends the input: the callback is asked once more after the last client and
            // leaves that record unused.
            if (i == n)
                return Result<bool>::success(false);
            // Counted up before use, so clients are numbered from 1 and the default badRouting of
            // 0 matches none of them.
            ++i;
            record = ClientRecord();
            record[ClientRecord::address1] = QStringLiteral("Client %1").arg(i);
            // The digits are weighted 3, 7, 1 in turn and the sum must be a multiple of 10:
            // 021000021 gives 14 + 1 + 14 + 1 = 30, while 021000022 gives 31.
            record[ClientRecord::transit] =
                i == badRouting ? QStringLiteral("021000022") : QStringLiteral("021000021");
            record[ClientRecord::account] = QString::number(44550000 + i);
            record[ClientRecord::checknumber] = QString::number(1000 + i);
            // Client 1 owes $1.25, client 2 $2.25 and so on; the totals expected in the tests come
            // from this.
            record[ClientRecord::amount] = QStringLiteral("%1.25").arg(i);
            record[ClientRecord::bank1] = QStringLiteral("First Bank");
            record[ClientRecord::checkdate] = QStringLiteral("01/04/2027");
            return Result<bool>::success(true);
        });
        QVERIFY2(stored, qPrintable(stored.error()));
    }

    // The check numbers of the debits a file holds, with their trace numbers.
    static QMap<QString, QString> debitsOf(const QString& file)
    {
        QFile opened(file);
        // A file that can't be opened yields an empty map, which then fails the caller's
        // comparison of check numbers.
        if (!opened.open(QIODevice::ReadOnly))
            return {};
        const NachaReader::File read = NachaReader::readFile(opened.readAll());
        QMap<QString, QString> debits;
        for (const NachaReader::Batch& batch : read.batches) {
            for (const NachaReader::Record& entry : batch.entries) {
                // Code 27 is a debit to a checking account. The identification field is 15
                // characters wide, so its padding is trimmed to get a plain key such as "1001".
                if (entry["transactionCode"] == u"27")
                    debits.insert(entry["identification"].trimmed(), entry["trace"]);
            }
        }
        return debits;
    }
    // Gives an empty string when the file can't be opened, which equals no modifier letter.
    static QString modifierOf(const QString& file)
    {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly)
                   ? NachaReader::readFile(opened.readAll()).header["fileIdModifier"]
                   : QString();
    }

private slots:
    // These are global rows: Qt Test runs every test function below once for each of them, with
    // init() and cleanup() around each run.
    void initTestCase_data() { TestServerDatabase::addEngineRows(); }

    void init()
    {
        QFETCH_GLOBAL(bool, server);
        m_dir = std::make_unique<QTemporaryDir>();
        QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                    path(QStringLiteral("coordinates.dat")));
        // Without an offset account the batch holds the debits alone, which the record and entry
        // counts below rely on.
        writeTestFile(path(QStringLiteral("ach.txt")), sampleAchSettings());
        // Sets m_server and m_location; a returned text is the reason it could not, and it becomes
        // the failure message.
        const std::optional<QString> noServer = TestServerDatabase::engineLocation(
            server, QStringLiteral("ach"), path(QStringLiteral("check.mdb")), m_server, m_location);
        QVERIFY2(!noServer, qPrintable(noServer.value_or(QString())));
    }

    void cleanup()
    {
        // Leaves m_server null as well, so no --database option from this run can carry over into
        // the next.
        m_server.reset();
        m_dir.reset();
    }

    // The steps build on each other: the debits of a.ach fill the register, and the refusals, the
    // void and the reprint after it depend on those rows.
    void theRegisterGuardsBothWays()
    {
        storeClients(4, 4);
        const ProgramRun all =
            run(ach({QStringLiteral("--all"), QStringLiteral("--out"), path(QStringLiteral("a.ach"))}));
        QCOMPARE(all.exitCode, 1); // record 4 is left out
        QVERIFY2(all.err.contains(
                     QStringLiteral("Record 4 (Client 4) is not debited: its transit number \"021000022\"")),
                 qPrintable(all.err));
        // $1.25 + $2.25 + $3.25 = $6.75; the $4.25 of client 4 is not in it.
        QVERIFY2(all.out.contains("3 debits, $6.75 written into"), all.out.constData());
        const QMap<QString, QString> first = debitsOf(path(QStringLiteral("a.ach")));
        QCOMPARE(first.keys(),
                 (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}));

        // Nothing is left to debit, and no file is written.
        const ProgramRun notSent =
            run(ach({QStringLiteral("--not-sent"), QStringLiteral("--out"), path(QStringLiteral("b.ach"))}));
        QVERIFY2(notSent.err.contains(QStringLiteral("No client was debited: no ACH file is written.")),
                 qPrintable(notSent.err));
        // With --not-sent a client already debited is passed over without a word, whereas naming
        // it with --record, as below, gets a refusal with its reason.
        QVERIFY(!notSent.err.contains(QStringLiteral("Record 1 ")));
        QVERIFY(!QFile::exists(path(QStringLiteral("b.ach"))));
        const ProgramRun again = run(ach({QStringLiteral("--record"), QStringLiteral("1"),
                                          QStringLiteral("--out"), path(QStringLiteral("b.ach"))}));
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral(
                     "Record 1 (Client 1) is not debited: check 1001 for $1.25 was debited")) &&
                     again.err.contains(QStringLiteral("Give --reprint to debit it again.")),
                 qPrintable(again.err));
        QVERIFY(!QFile::exists(path(QStringLiteral("b.ach"))));

        // A client debited is not printed as a paper draft without --reprint.
        const QStringList print{QStringLiteral("print"), QStringLiteral("--record"), QStringLiteral("1"),
                                QStringLiteral("--pdf"), path(QStringLiteral("p.pdf"))};
        const ProgramRun refused = run(print);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(
                     QStringLiteral("Record 1 is not printed: Check 1001 of Client 1 for $1.25 was debited")),
                 qPrintable(refused.err));
        QVERIFY(!QFile::exists(path(QStringLiteral("p.pdf"))));

        // The register lists the debits with the file's trace numbers.
        const ProgramRun csv = run({QStringLiteral("register")});
        QCOMPARE(csv.exitCode, 0);
        QStringList rows = QString::fromUtf8(csv.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY2(rows.first().endsWith(QStringLiteral(",achsec,achtrace,acheffective,achfileid")),
                 qPrintable(rows.first()));
        // The heading and three debits: neither client 4 nor the refused attempts left a row.
        QCOMPARE(rows.size(), 4);
        const QStringList header = rows.first().split(u',');
        const auto cell = [&header](const QStringList& cells, const char* name) {
            return cells.at(header.indexOf(QLatin1String(name)));
        };
        for (const QString& row : rows.mid(1)) {
            const QStringList cells = row.split(u',');
            // The rows are split at plain commas, so a comma inside a cell would shift the columns
            // after it; equal counts rule that out.
            QCOMPARE(cells.size(), header.size());
            QCOMPARE(cell(cells, "destination"), QStringLiteral("ACH file ") + path(QStringLiteral("a.ach")));
            QCOMPARE(cell(cells, "state"), QStringLiteral("printed"));
            QCOMPARE(cell(cells, "achsec"), QStringLiteral("WEB"));
            // Looked up by check number, so the order of the rows doesn't matter; a check that is
            // not in the file would give an empty trace and fail.
            QCOMPARE(cell(cells, "achtrace"), first.value(cell(cells, "checknumber")));
        }

        // A void lets the client be debited again, in the day's second file.
        QCOMPARE(run({QStringLiteral("register"), QStringLiteral("--void"), QStringLiteral("2")}).exitCode,
                 0);
        const ProgramRun second =
            run(ach({QStringLiteral("--not-sent"), QStringLiteral("--out"), path(QStringLiteral("c.ach"))}));
        // Only client 2 is free again: 1 and 3 are still debited, and 4 still has its bad transit.
        QVERIFY2(second.out.contains("1 debit, $2.25 written"), qPrintable(second.err));
        QCOMPARE(debitsOf(path(QStringLiteral("c.ach"))).keys(), QStringList{QStringLiteral("1002")});
        QCOMPARE(modifierOf(path(QStringLiteral("a.ach"))), QStringLiteral("A"));
        // B follows A directly, so the runs in between that wrote no file used up no letter.
        QCOMPARE(modifierOf(path(QStringLiteral("c.ach"))), QStringLiteral("B"));

        // Printed after all with --reprint, the check goes on the deposit list; the debits never do.
        const ProgramRun reprinted = run(print + QStringList{QStringLiteral("--reprint")});
        QVERIFY2(reprinted.exitCode == 0, qPrintable(reprinted.err));
        const ProgramRun deposit = run({QStringLiteral("deposit"), QStringLiteral("--dry-run")});
        QVERIFY2(deposit.exitCode == 0, qPrintable(deposit.err));
        QVERIFY2(deposit.out.contains("1001") && !deposit.out.contains("1002") &&
                     !deposit.out.contains("1003"),
                 deposit.out.constData());
    }

    // Standard output takes the file whole and the message goes to standard error; a dry run and a
    // refused output (one of the data folder's own files) write and record nothing.
    void outputsFollowTheRules()
    {
        storeClients(2);
        const ProgramRun dry = run(ach({QStringLiteral("--all"), QStringLiteral("--dry-run")}));
        QCOMPARE(dry.exitCode, 0);
        QVERIFY2(dry.out.contains("would hold 2 debits, $3.50") && dry.out.contains("file ID modifier A"),
                 dry.out.constData());
        const ProgramRun own =
            run(ach({QStringLiteral("--all"), QStringLiteral("--out"), path(QStringLiteral("ach.txt"))}));
        QCOMPARE(own.exitCode, 1);
        QVERIFY2(own.err.contains(QStringLiteral("one of the data folder's own files")), qPrintable(own.err));
        QCOMPARE(QFile(path(QStringLiteral("ach.txt"))).size(), sampleAchSettings().size());
        // This store stays open while the next program runs, and is read again afterwards for the
        // rows that program wrote.
        auto store = openStore();
        QVERIFY(PrintRegister(*store).entries().value().isEmpty());

        const ProgramRun piped =
            run(ach({QStringLiteral("--all"), QStringLiteral("--out"), QStringLiteral("-")}));
        QCOMPARE(piped.exitCode, 0);
        QVERIFY2(piped.err.contains(QStringLiteral("2 debits, $3.50 written to standard output.")),
                 qPrintable(piped.err));
        const NachaReader::File file = NachaReader::readFile(piped.out);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        // Two headers, two entries and two controls make 6 records, and 4 fillers of nines bring
        // the file to a full block of 10.
        QCOMPARE(file.records, 10);
        QCOMPARE(file.batches.first().entries.size(), 2);
        const QList<PrintRegister::Entry> entries = PrintRegister(*store).entries({}, true).value();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.first().destination, QStringLiteral("ACH file (standard output)"));
    }

    // Two programs started together, each debiting every client not yet sent: each client lands in one
    // file and every client in some file.
    void twoProgramsAtOnce()
    {
        constexpr int kClients = 300;
        storeClients(kClients);
        // QProcess can't be copied and QList needs elements that can, hence the shared pointers.
        QList<std::shared_ptr<QProcess>> programs;
        const QStringList files{path(QStringLiteral("a.ach")), path(QStringLiteral("b.ach"))};
        for (const QString& file : files) {
            auto program = std::make_shared<QProcess>();
            // start() returns without waiting for the program to end, so the second is launched
            // while the first may still be at work. The data folder is given here by hand, as
            // run() is not used.
            program->start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                           QStringList{QStringLiteral("--data-dir"), m_dir->path()} + database() +
                               ach({QStringLiteral("--not-sent"), QStringLiteral("--out"), file}));
            programs.append(program);
        }
        for (const auto& program : programs) {
            QVERIFY(program->waitForFinished(120000));
            QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
        }
        QSet<QString> debited;
        int inFiles = 0;
        for (const QString& file : files) {
            for (const QString& checknumber : debitsOf(file).keys()) {
                debited.insert(checknumber);
                ++inFiles;
            }
        }
        // The two counts catch different errors: a client in both files would make inFiles 301
        // with debited still 300, and a client in neither would leave both at 299.
        QCOMPARE(inFiles, kClients);
        QCOMPARE(debited.size(), kClients);
        auto store = openStore();
        QCOMPARE(PrintRegister(*store).entries().value().size(), kClients);
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestAchCommand)
#include "test_achcommand.moc"

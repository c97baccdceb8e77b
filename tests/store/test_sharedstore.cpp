#include "recordset/clientsearch.h"
#include "store/clientstore.h"
#include "store/findindex.h"
#include "store/findindexfiller.h"
#include "support/manyclients.h"
#include "support/programrun.h"
#include "support/testfiles.h"

#include <algorithm>
#include <csignal>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray orderText(const QString& name, const QString& transit, const QString& total)
{
    return QStringLiteral("name: %1\r\n12 Elm Street\r\nSpringfield, IL 62701\r\n\r\n"
                          "bank_name: First Example Bank\r\n100 Main St\r\nSpringfield, IL 62701\r\n\r\n"
                          "transit_number: %2\r\naccount_number: 123456789\r\nproduct_total: $%3\r\n"
                          "branch_number: 1-2/210\r\ncheck_number: 1001\r\n")
        .arg(name, transit, total)
        .toUtf8();
}
} // namespace

// The commands on a check.mdb that other programs use at the same time: locks are waited for and
// reported as locks, a write that a killed program left unfinished is undone, importers and exporters
// running together lose nothing; and a table made by another program with numeric column types never
// changes what is written into it.
class TestSharedStore : public QObject
{
    Q_OBJECT

    using Run = ProgramRun;

    std::unique_ptr<QTemporaryDir> m_dir;

    QString data(const QString& name = QString()) const
    {
        const QString folder = m_dir->filePath(QStringLiteral("data"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }
    QString database() const { return data(QStringLiteral("check.mdb")); }

    static QStringList withDataDir(const QString& folder, const QStringList& arguments)
    {
        return QStringList{QStringLiteral("--data-dir"), folder} + arguments;
    }

    Run run(const QStringList& arguments) const { return runIn(data(), arguments); }

    // The program run in the temporary folder on the given data folder.
    Run runIn(const QString& folder, const QStringList& arguments) const
    {
        return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), folder, arguments);
    }

    // A second program on check.mdb (tests/records/recordswriter), started and waited for until it says
    // that it holds what it was asked to.
    std::unique_ptr<QProcess> startWriter(const QStringList& arguments) const
    {
        auto writer = std::make_unique<QProcess>();
        writer->start(QStringLiteral(CHECKWRIGHT_RECORDSWRITER), arguments);
        writer->waitForStarted();
        while (!writer->canReadLine() && writer->state() == QProcess::Running)
            writer->waitForReadyRead(5000);
        return writer;
    }

    int storedCount() const
    {
        auto opened = ClientStore::open(database());
        return opened ? int(opened.value()->keys().value().size()) : -1;
    }

    void storeClients(int count) const
    {
        auto opened = ClientStore::open(database());
        QVERIFY2(opened, qPrintable(opened.error()));
        for (int n = 1; n <= count; ++n) {
            ClientRecord record;
            record[ClientRecord::address1] = QStringLiteral("Client %1").arg(n);
            record[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
            record[ClientRecord::amount] = QStringLiteral("%1.50").arg(n);
            record[ClientRecord::longhand] = QString(200, QLatin1Char('x'));
            record[ClientRecord::transit] = QStringLiteral("021000021");
            record[ClientRecord::account] = QStringLiteral("123456");
            record[ClientRecord::checknumber] = QString::number(1000 + n);
            QVERIFY(opened.value()->insert(record));
        }
    }

    // One round of importersAndExportersTogetherLoseNothing in its own data folder.
    void importTogether(const QString& folder)
    {
        constexpr int kImporters = 3;
        constexpr int kOrders = 150;
        QVERIFY(QDir().mkpath(folder));
        writeTestFile(QDir(folder).filePath(QStringLiteral("payto.txt")), "payto=Acme Paper Co\r\n");
        QList<QStringList> files(kImporters);
        for (int importer = 0; importer < kImporters; ++importer) {
            const QString orders = QDir(folder).filePath(QStringLiteral("orders%1").arg(importer));
            QVERIFY(QDir().mkpath(orders));
            for (int n = 1; n <= kOrders; ++n) {
                const QString file = QDir(orders).filePath(QStringLiteral("order%1.txt").arg(n));
                writeTestFile(file, orderText(QStringLiteral("Importer %1 Client %2").arg(importer).arg(n),
                                              QStringLiteral("021000021"), QStringLiteral("125.50")));
                files[importer].append(file);
            }
        }
        std::vector<std::unique_ptr<QProcess>> importers;
        for (int importer = 0; importer < kImporters; ++importer) {
            importers.push_back(std::make_unique<QProcess>());
            importers.back()->start(
                QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                withDataDir(folder, QStringList{QStringLiteral("import")} + files[importer]));
        }
        // A process notices its end only while waiting for it.
        const auto running = [&] {
            bool any = false;
            for (const auto& importer : importers)
                any = !importer->waitForFinished(1) && importer->state() != QProcess::NotRunning ? true : any;
            return any;
        };
        // Exports from the first saved order on (before it there is no client table to export).
        while (running() && !importers.front()->canReadLine())
            importers.front()->waitForReadyRead(100);
        int exports = 0;
        qsizetype rowsSeen = 0;
        while (running()) {
            const Run exported = runIn(folder, {QStringLiteral("export")});
            QCOMPARE(exported.exitCode, 0);
            QVERIFY2(exported.err.isEmpty(), qPrintable(exported.err));
            const qsizetype rows = exported.out.count("\r\n");
            QVERIFY(rows >= rowsSeen);
            rowsSeen = rows;
            ++exports;
        }
        QVERIFY(exports > 0);

        for (const auto& importer : importers) {
            QCOMPARE(importer->state(), QProcess::NotRunning);
            QCOMPARE(importer->exitStatus(), QProcess::NormalExit);
            const QString errors = QString::fromUtf8(importer->readAllStandardError());
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
            QCOMPARE(importer->exitCode(), 0);
        }
        auto opened = ClientStore::open(QDir(folder).filePath(QStringLiteral("check.mdb")));
        QVERIFY2(opened, qPrintable(opened.error()));
        const QStringList names = opened.value()->allFirstAddressLines().value();
        QCOMPARE(names.size(), kImporters * kOrders);
        QSet<QString> expected;
        for (int importer = 0; importer < kImporters; ++importer) {
            for (int n = 1; n <= kOrders; ++n)
                expected.insert(QStringLiteral("Importer %1 Client %2").arg(importer).arg(n));
        }
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()), expected);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(data()));
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            data(QStringLiteral("coordinates.dat"))));
        writeTestFile(data(QStringLiteral("payto.txt")), "payto=Acme Paper Co\r\n");
    }
    void cleanup() { m_dir.reset(); }

    // Another program holds the database longer than a command waits: the command says that the file is
    // locked by another program, never that it holds no table, and makes nothing.
    void aLockOutlastingTheWaitIsReportedAsALock_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("export") << QStringList{"export"};
        QTest::newRow("print") << QStringList{"print", "--all", "--pdf", "out.pdf"};
        QTest::newRow("import") << QStringList{"import", "order.txt"};
    }
    void aLockOutlastingTheWaitIsReportedAsALock()
    {
        QFETCH(QStringList, arguments);
        storeClients(2);
        writeTestFile(m_dir->filePath(QStringLiteral("order.txt")),
                      orderText(QStringLiteral("Jane Q. Client"), QStringLiteral("121000021"),
                                QStringLiteral("25.25")));
        auto holder = startWriter({QStringLiteral("hold"), database(), QStringLiteral("9000")});
        QVERIFY(holder->readLine().startsWith("locked"));

        const Run result = run(arguments);
        const bool stillHeld = holder->state() == QProcess::Running;
        holder->waitForFinished(20000);
        QVERIFY(stillHeld);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("check.mdb")), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("is locked by another program")), qPrintable(result.err));
        QVERIFY2(!result.err.contains(QStringLiteral("holds no table")), qPrintable(result.err));
        QVERIFY2(!result.err.contains(QStringLiteral("cannot be made")), qPrintable(result.err));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("out.pdf"))));
        QCOMPARE(storedCount(), 2);
    }

    // A lock shorter than the wait is waited for, by readers and writers alike.
    void aShortLockIsWaitedFor()
    {
        storeClients(2);
        writeTestFile(m_dir->filePath(QStringLiteral("order.txt")),
                      orderText(QStringLiteral("Jane Q. Client"), QStringLiteral("121000021"),
                                QStringLiteral("25.25")));
        auto holder = startWriter({QStringLiteral("hold"), database(), QStringLiteral("1500")});
        QVERIFY(holder->readLine().startsWith("locked"));
        const Run imported = run({QStringLiteral("import"), QStringLiteral("order.txt")});
        QCOMPARE(imported.exitCode, 0);
        holder->waitForFinished(20000);

        holder = startWriter({QStringLiteral("hold"), database(), QStringLiteral("1500")});
        QVERIFY(holder->readLine().startsWith("locked"));
        const Run exported = run({QStringLiteral("export")});
        holder->waitForFinished(20000);
        QCOMPARE(exported.exitCode, 0);
        QVERIFY2(exported.err.isEmpty(), qPrintable(exported.err));
        QCOMPARE(exported.out.count("\r\n"), 4); // the header and three clients
    }

    // The find's index of a large table is filled in short writes on a thread of its own: a second
    // program saving records all the while, each write waiting at most 0.3 seconds for the lock, never
    // fails, and what it saved meanwhile is found through the index once it is filled.
    void fillingTheFindIndexLetsOthersWrite()
    {
        QVERIFY(ManyClients::write(database(), 100000));
        auto store = ClientStore::open(database());
        QVERIFY2(store, qPrintable(store.error()));
        FindIndex index(*store.value());
        QVERIFY(index.begin(1000).ok());
        QCOMPARE(index.state().value(), FindIndex::State::Filling);

        auto writer = startWriter({QStringLiteral("saves"), database(), QStringLiteral("300")});
        QVERIFY(writer->state() == QProcess::Running);
        FindIndexFiller filler(StoreLocation::file(database()), ClientStore::Options(), 500);
        filler.start();
        // The writer saves without pause; 200 of its records are counted while the index is part filled.
        qint64 lastSaved = 0;
        int savedMidway = 0;
        while (filler.isRunning() && writer->state() == QProcess::Running && savedMidway < 200) {
            writer->waitForReadyRead(50);
            const bool midway = filler.percent() > 0 && filler.percent() < 100;
            while (writer->canReadLine()) {
                lastSaved = writer->readLine().trimmed().toLongLong();
                savedMidway += midway ? 1 : 0;
            }
        }
        const bool writerRan = writer->state() == QProcess::Running;
        writer->kill();
        writer->waitForFinished(5000);
        QVERIFY2(writerRan, writer->readAllStandardError().constData());
        QVERIFY(savedMidway > 0);
        QVERIFY(lastSaved > 1);
        QTRY_VERIFY_WITH_TIMEOUT(!filler.isRunning(), 120000);
        QVERIFY2(filler.isFilled(), qPrintable(filler.failure()));

        QCOMPARE(index.state().value(), FindIndex::State::Ready);
        ClientSearch search(*store.value());
        QVERIFY(search.prepare().ok());
        QVERIFY(search.hasIndex());
        const auto found = search.find(QStringLiteral("client %1").arg(lastSaved));
        QVERIFY2(found, qPrintable(found.error()));
        QVERIFY(!found->isEmpty());
        QCOMPARE(found->first().name, QStringLiteral("Client %1").arg(lastSaved));
        // The index holds exactly what the table holds.
        QSqlQuery check = store.value()->query();
        for (const QString& table :
             {QStringLiteral("checkinformation_find"), QStringLiteral("checkinformation_findname")})
            QVERIFY2(check.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(table)),
                     qPrintable(check.lastError().text()));
    }

    // A program killed in the middle of a write leaves its journal beside check.mdb (a hot journal). The
    // next command undoes the unfinished write and succeeds: the clients are as before that write.
    void aWriteLeftUnfinishedIsUndoneByTheNextCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << "export";
        QTest::newRow("print") << "print";
    }
    void aWriteLeftUnfinishedIsUndoneByTheNextCommand()
    {
        QFETCH(QString, command);
        storeClients(60);
        const Run before = run({QStringLiteral("export")});
        QCOMPARE(before.exitCode, 0);

        auto writer = startWriter({QStringLiteral("midwrite"), database()});
        QVERIFY(writer->readLine().startsWith("writing"));
        ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
        QVERIFY(writer->waitForFinished(10000));
        QVERIFY(QFile::exists(database() + QStringLiteral("-journal")));

        if (command == QLatin1String("print")) {
            const Run printed = run({QStringLiteral("print"), QStringLiteral("--all"),
                                     QStringLiteral("--pdf"), QStringLiteral("out.pdf")});
            QCOMPARE(printed.exitCode, 0);
            QVERIFY2(printed.err.isEmpty(), qPrintable(printed.err));
        }
        const Run after = run({QStringLiteral("export")});
        QCOMPARE(after.exitCode, 0);
        QVERIFY2(after.err.isEmpty(), qPrintable(after.err));
        QCOMPARE(after.out, before.out);
        QVERIFY(!QFile::exists(database() + QStringLiteral("-journal")));
    }

    // Three importers start together on a folder without check.mdb, and exports run beside them: every
    // order is saved, none is refused, and every export succeeds. Three rounds, each on a new folder, as
    // who waits for whom differs from run to run.
    void importersAndExportersTogetherLoseNothing()
    {
        for (int round = 1; round <= 3; ++round) {
            importTogether(m_dir->filePath(QStringLiteral("round%1").arg(round)));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Three programs that store records without a pause between their writes each get the lock in
    // turn: none waits out the timeout while the others keep taking the lock between their writes.
    void writersWithoutPauseEachGetTheLock()
    {
        storeClients(1);
        constexpr int kWriters = 3;
        constexpr qint64 kSaves = 300;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int i = 0; i < kWriters; ++i) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(QStringLiteral(CHECKWRIGHT_RECORDSWRITER),
                                  {QStringLiteral("saves"), database()});
            QVERIFY(writers.back()->waitForStarted());
        }
        QList<qint64> acknowledged(kWriters, 0);
        const QDeadlineTimer deadline(120000);
        const auto allDone = [&] {
            return std::all_of(acknowledged.cbegin(), acknowledged.cend(),
                               [](qint64 n) { return n >= kSaves; });
        };
        bool allRunning = true;
        while (!allDone() && allRunning && !deadline.hasExpired()) {
            for (int i = 0; i < kWriters; ++i) {
                writers[i]->waitForReadyRead(10);
                while (writers[i]->canReadLine())
                    acknowledged[i] = writers[i]->readLine().trimmed().toLongLong();
                allRunning = allRunning && writers[i]->state() == QProcess::Running;
            }
        }
        QStringList errors;
        for (const auto& writer : writers) {
            writer->kill();
            writer->waitForFinished();
            errors.append(QString::fromUtf8(writer->readAllStandardError()).trimmed());
        }
        QVERIFY2(allRunning, qPrintable(errors.join(QLatin1Char('|'))));
        QVERIFY2(allDone(), qPrintable(QStringLiteral("acknowledged %1, %2, %3")
                                           .arg(acknowledged[0])
                                           .arg(acknowledged[1])
                                           .arg(acknowledged[2])));
        QCOMPARE(errors, QStringList(kWriters, QString()));
    }

    // A check.mdb made by another program with numeric column types is read as it is; an order whose
    // texts such a column would change is refused, naming the columns, and nothing of it is stored; one
    // whose texts come back exactly is stored.
    void numericColumnsNeverChangeWhatIsWritten()
    {
        QProcess sqlite;
        sqlite.start(
            QStringLiteral("sqlite3"),
            {database(),
             QStringLiteral(
                 "CREATE TABLE checkinformation (address1 TEXT, address2 TEXT, address3 TEXT, "
                 "address4 TEXT, address5 TEXT, bank1 TEXT, bank2 TEXT, bank3 TEXT, bank4 TEXT, bank5 "
                 "TEXT, branch TEXT, checknumber INTEGER, checkdate TEXT, payee TEXT, amount REAL, "
                 "longhand TEXT, memo1 TEXT, memo2 TEXT, sig1 TEXT, sig2 TEXT, transit INTEGER, account "
                 "NUMERIC, checkcoordname TEXT);"
                 "INSERT INTO checkinformation (address1, amount, transit) VALUES ('Old Client', 25, "
                 "123456789);")});
        QVERIFY(sqlite.waitForFinished(30000));
        QCOMPARE(sqlite.exitCode(), 0);
        const QByteArray before = fileBytes(database());

        writeTestFile(m_dir->filePath(QStringLiteral("leading-zero.txt")),
                      orderText(QStringLiteral("Jane Q. Client"), QStringLiteral("021000021"),
                                QStringLiteral("125.50")));
        const Run refused = run({QStringLiteral("import"), QStringLiteral("leading-zero.txt")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.out.isEmpty());
        QVERIFY2(refused.err.contains(QStringLiteral("transit (INTEGER) \"021000021\" as \"21000021\"")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("amount (REAL) \"125.50\" as \"125.5\"")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("Nothing was stored")), qPrintable(refused.err));
        QCOMPARE(storedCount(), 1);

        writeTestFile(
            m_dir->filePath(QStringLiteral("exact.txt")),
            orderText(QStringLiteral("Joe Client"), QStringLiteral("121000021"), QStringLiteral("125.25")));
        const Run saved = run({QStringLiteral("import"), QStringLiteral("exact.txt")});
        QCOMPARE(saved.exitCode, 0);
        const Run exported = run({QStringLiteral("export"), QStringLiteral("--raw")});
        QCOMPARE(exported.exitCode, 0);
        const QList<QByteArray> rows = exported.out.split('\n');
        QVERIFY(rows.size() >= 3);
        QVERIFY2(rows.at(1).startsWith("Old Client,") && rows.at(1).contains(",25,") &&
                     rows.at(1).contains(",123456789,"),
                 rows.at(1).constData());
        QVERIFY2(rows.at(2).startsWith("Joe Client,") && rows.at(2).contains(",125.25,") &&
                     rows.at(2).contains(",121000021,123456789,"),
                 rows.at(2).constData());
        QVERIFY(fileBytes(database()) != before);
    }
};

QTEST_GUILESS_MAIN(TestSharedStore)
#include "test_sharedstore.moc"

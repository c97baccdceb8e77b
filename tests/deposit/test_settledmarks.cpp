#include "common/datafolder.h"
#include "deposit/depositsender.h"
#include "deposit/settledmarksfiller.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/testserver.h"

#include <atomic>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

// The settled marks of the print register, by which a deposit list reads only the checks that may still
// be deposited, once on check.mdb and once on the PostgreSQL test server: a register an older program
// left (no settled column, no index) lists the same checks at every step of filling its marks; a check
// settled by a program that sets no mark is still left out; a void, a deposit, a failed job and an ACH
// debit set their marks; another connection's writes go on while the marks are filled.
class TestSettledMarks : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestServerDatabase> m_server;
    StoreLocation m_location;
    std::unique_ptr<ClientStore> m_store;

    std::unique_ptr<ClientStore> openStore() const
    {
        auto opened = ClientStore::open(m_location, ClientStore::Options());
        if (!opened)
            qWarning("%s", qPrintable(opened.error()));
        return opened ? std::move(opened.value()) : nullptr;
    }

    static PrintRegister::Entry check(int n, const QString& destination = QStringLiteral("CheckPDF"))
    {
        PrintRegister::Entry entry;
        entry.printedAt = QDateTime(QDate(2026, 12, 16), QTime(8, 0)).addSecs(n);
        entry.client = QStringLiteral("Client %1").arg(n);
        entry.checknumber = QString::number(1000 + n);
        entry.amount = QStringLiteral("%1.50").arg(n);
        entry.transit = QStringLiteral("021000021");
        entry.account = QString::number(44550000 + n);
        entry.payee = QStringLiteral("Sample Merchant Supplies");
        entry.destination = destination;
        return entry;
    }

    // Records the checks from `from` to `to`, in one write.
    void printChecks(int from, int to)
    {
        QList<PrintRegister::Entry> entries;
        for (int n = from; n <= to; ++n)
            entries.append(check(n));
        QVERIFY(PrintRegister(*m_store).record(entries).ok());
    }

    QList<qint64> depositableIds() const
    {
        QList<qint64> ids;
        const Result<QList<PrintRegister::Entry>> listed =
            DepositSender(*m_store, {QDir(m_dir->path()).filePath(QStringLiteral("payto.txt")), 5000})
                .depositable();
        if (!listed) {
            qWarning("%s", qPrintable(listed.error()));
            return ids;
        }
        for (const PrintRegister::Entry& entry : listed.value())
            ids.append(entry.id);
        return ids;
    }

    QString exec(const QString& sql) const
    {
        QSqlQuery query = m_store->query();
        return query.exec(sql) ? QString() : query.lastError().text();
    }

    // The register as a program before the settled marks leaves it: no column, no index.
    void asAnOlderProgramLeftIt()
    {
        QCOMPARE(exec(QStringLiteral("DROP INDEX printregister_unsettled")), QString());
        QCOMPARE(exec(QStringLiteral("ALTER TABLE printregister DROP COLUMN settled")), QString());
    }

    // Each entry's mark by its number; entries without one are absent.
    QHash<qint64, QString> marks() const
    {
        QHash<qint64, QString> found;
        QSqlQuery query = m_store->query();
        if (!query.exec(QStringLiteral("SELECT id, settled FROM printregister WHERE settled IS NOT NULL")))
            qWarning("%s", qPrintable(query.lastError().text()));
        while (query.next())
            found.insert(query.value(0).toLongLong(), query.value(1).toString());
        return found;
    }

    bool unsettledIndexExists() const
    {
        QSqlQuery query = m_store->query();
        query.prepare(m_store->dialect().indexExists());
        query.bindValue(0, QStringLiteral("printregister_unsettled"));
        return query.exec() && query.next();
    }

private slots:
    void initTestCase_data() { TestServerDatabase::addEngineRows(); }

    void init()
    {
        QFETCH_GLOBAL(bool, server);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        const std::optional<QString> noServer = TestServerDatabase::engineLocation(
            server, QStringLiteral("settled"), QDir(m_dir->path()).filePath(QStringLiteral("check.mdb")),
            m_server, m_location);
        QVERIFY2(!noServer, qPrintable(noServer.value_or(QString())));
        m_store = openStore();
        QVERIFY(m_store);
    }

    void cleanup()
    {
        m_store.reset();
        m_server.reset();
        m_dir.reset();
    }

    // Voids, deposits, a reprint, a failed job and an ACH debit, then the marks taken away as an older
    // program's register lacks them: the same checks are listed before the upgrade, after the column is
    // added and after every step of three entries, until the index is made.
    void anOlderRegisterListsTheSameChecksAtEveryStep()
    {
        printChecks(1, 30);
        PrintRegister printRegister(*m_store);
        for (const qint64 id : {2, 4, 6, 8, 10, 25})
            QVERIFY(printRegister.voidEntry(id, QStringLiteral("spoiled")).ok());
        QVERIFY(printRegister.recordDeposit({1, 3, 5, 7, 9, 11, 12, 13, 14, 15}).ok());
        QVERIFY(printRegister.recordDeposit({16, 17}).ok());
        PrintRegister::Entry reprint = check(20); // supersedes entry 20
        reprint.printedAt = reprint.printedAt.addDays(1);
        PrintRegister::Entry aborted = check(31);
        aborted.jobId = 77;
        aborted.job = PrintRegister::Entry::Job::Sent;
        QVERIFY(
            printRegister.record({reprint, aborted, check(32, PrintRegister::achFileDestination("f.ach"))})
                .ok());
        QVERIFY(printRegister.recordJob(77, PrintRegister::Entry::Job::Aborted).ok());

        // Entry 31 is check 20 printed again, 32 was aborted, 33 an ACH debit.
        const QList<qint64> expected = {18, 19, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31};
        QCOMPARE(depositableIds(), expected);

        asAnOlderProgramLeftIt();
        QCOMPARE(depositableIds(), expected);
        QVERIFY(printRegister.prepare().ok()); // the column, marks still to fill
        QVERIFY(marks().isEmpty());
        QVERIFY(!unsettledIndexExists());
        QCOMPARE(depositableIds(), expected);
        int steps = 0;
        for (;;) {
            const Result<PrintRegister::SettlingStep> step = printRegister.markSettledStep(3);
            QVERIFY2(step, qPrintable(step.error()));
            QCOMPARE(depositableIds(), expected);
            if (step->done)
                break;
            QVERIFY(step->marked <= 3);
            QVERIFY(++steps < 100);
        }
        QVERIFY(steps >= 6); // 6 voids and 12 deposits, three at a time
        QVERIFY(unsettledIndexExists());
        const QHash<qint64, QString> marked = marks();
        QCOMPARE(marked.size(), 18);
        QCOMPARE(marked.value(2), QStringLiteral("void"));
        QCOMPARE(marked.value(17), QStringLiteral("deposited"));
        QVERIFY(printRegister.markSettledStep().value().done);
    }

    // A register made by this program, then a void and a deposit written into the state tables by a
    // program that sets no mark: both checks are still left out.
    void aCheckSettledWithoutItsMarkIsLeftOut()
    {
        printChecks(1, 5);
        QVERIFY(unsettledIndexExists());
        QCOMPARE(
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS voidregister (entryid BIGINT NOT NULL UNIQUE, "
                                "voidedat TEXT NOT NULL, reason TEXT)")),
            QString());
        QCOMPARE(
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS depositregister (entryid BIGINT NOT NULL "
                                "UNIQUE, depositnumber INTEGER NOT NULL, depositedat TEXT NOT NULL, jobid "
                                "BIGINT)")),
            QString());
        QCOMPARE(exec(QStringLiteral("INSERT INTO voidregister (entryid, voidedat, reason) VALUES "
                                     "(2, '2026-12-17T09:00:00.000Z', 'torn')")),
                 QString());
        QCOMPARE(
            exec(QStringLiteral("INSERT INTO depositregister (entryid, depositnumber, depositedat) VALUES "
                                "(4, 1, '2026-12-17T09:00:00.000Z')")),
            QString());
        QVERIFY(marks().isEmpty());
        QCOMPARE(depositableIds(), QList<qint64>({1, 3, 5}));
    }

    // Each way of settling a check sets its mark in the same write; the other checks keep none.
    void settlingAnEntrySetsItsMark()
    {
        printChecks(1, 5);
        PrintRegister printRegister(*m_store);
        PrintRegister::Entry sent = check(6);
        sent.jobId = 91;
        sent.job = PrintRegister::Entry::Job::Sent;
        QVERIFY(printRegister.record({sent, check(7, PrintRegister::achFileDestination("day.ach"))}).ok());
        QVERIFY(printRegister.voidEntry(1, QStringLiteral("torn")).ok());
        QVERIFY(printRegister.recordDeposit({2, 3}).ok());
        QVERIFY(printRegister.canRecordDeposit({4}).ok()); // taken back
        QVERIFY(printRegister.recordJob(91, PrintRegister::Entry::Job::Cancelled).ok());
        const QHash<qint64, QString> expected = {{1, QStringLiteral("void")},
                                                 {2, QStringLiteral("deposited")},
                                                 {3, QStringLiteral("deposited")},
                                                 {6, QStringLiteral("not printed")},
                                                 {7, QStringLiteral("ach debit")}};
        QCOMPARE(marks(), expected);
        QCOMPARE(depositableIds(), QList<qint64>({4, 5}));
    }

    // The Deposit List window's filling, on a thread and a connection of its own: every mark filled and
    // the index made, the list the same.
    void theMarksAreFilledInTheBackground()
    {
        printChecks(1, 40);
        QVERIFY(PrintRegister(*m_store).voidEntry(40, QStringLiteral("torn")).ok());
        QList<qint64> deposited;
        for (qint64 id = 1; id <= 30; ++id)
            deposited.append(id);
        QVERIFY(PrintRegister(*m_store).recordDeposit(deposited).ok());
        asAnOlderProgramLeftIt();
        SettledMarksFiller filler(m_location,
                                  {QDir(m_dir->path()).filePath(QStringLiteral("payto.txt")), 5000});
        filler.start();
        QTRY_VERIFY(!filler.isRunning());
        QCOMPARE(filler.failure(), QString());
        QCOMPARE(filler.percent(), 100);
        QVERIFY(unsettledIndexExists());
        QCOMPARE(marks().size(), 31);
        QCOMPARE(depositableIds(), QList<qint64>({31, 32, 33, 34, 35, 36, 37, 38, 39}));
    }

    // While another connection fills the marks of an older register, step by step, this one records
    // checks with the store's lock wait: every write goes through, and the list afterwards holds the
    // new checks and none of the deposited ones.
    void writesGoOnWhileTheMarksAreFilled()
    {
        printChecks(1, 1200);
        QList<qint64> deposited;
        for (qint64 id = 1; id <= 1190; ++id)
            deposited.append(id);
        QVERIFY(PrintRegister(*m_store).recordDeposit(deposited).ok());
        asAnOlderProgramLeftIt();
        QVERIFY(PrintRegister(*m_store).prepare().ok());

        std::atomic<bool> filling{true};
        std::atomic<int> steps{0};
        QString failure;
        std::thread filler([&] {
            auto store = ClientStore::open(m_location, ClientStore::Options());
            if (!store) {
                failure = store.error();
            } else if (const Status filled = PrintRegister(*store.value())
                                                 .markSettledEntries(
                                                     [&steps](const PrintRegister::SettlingStep&) {
                                                         ++steps;
                                                         return true;
                                                     },
                                                     10);
                       !filled) {
                failure = filled.error();
            }
            filling = false;
        });
        int written = 0;
        while (filling) {
            const Status recorded = PrintRegister(*m_store).record({check(2000 + written)});
            if (!recorded) {
                filling = false;
                filler.join();
                QFAIL(qPrintable(recorded.error()));
            }
            ++written;
        }
        filler.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(steps >= 119);
        QVERIFY(written > 0);
        QVERIFY(unsettledIndexExists());
        QCOMPARE(marks().size(), 1190);
        QCOMPARE(depositableIds().size(), 10 + written);
    }
};

QTEST_GUILESS_MAIN(TestSettledMarks)
#include "test_settledmarks.moc"

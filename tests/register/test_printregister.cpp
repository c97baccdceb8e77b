/*
 * Runs the print register against a real database file and checks what it stores, lists, refuses
 * and exports. Qt Test calls init before a test function, once per data row, and cleanup after it,
 * so a test starts with an empty store in its own temporary directory. Tests build entries with
 * the entry helper, record them through PrintRegister, then read back through the register or with
 * plain SQL on the same store. Entry ids are written out as numbers in many checks, which works
 * because a new table numbers its rows from 1 in the order recorded.
 */
#include "recordset/clientsearch.h"
#include "store/clientstore.h"
#include "register/printregister.h"

#include <functional>
#include <QBuffer>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The print register on a real check.mdb: made on first use beside the clients, newest first, its
// filters, the earlier printing of a check, and its CSV.
class TestPrintRegister : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives inside m_dir, so it is declared after it: members are destroyed in reverse order,
    // which closes the store before its directory goes.
    std::unique_ptr<ClientStore> m_store;

    // Transit, account and payee are the same for each entry made here, so two entries stand for
    // the same check exactly when their check numbers print the same. Job fields keep their
    // defaults; a test that needs another state sets it on the returned entry.
    static PrintRegister::Entry entry(const QString& when, const QString& client, const QString& checknumber,
                                      const QString& amount = QStringLiteral("349.99"))
    {
        PrintRegister::Entry made;
        // The strings carry no offset, so Qt reads them as local time. Tests that filter by day
        // use noon, well away from midnight on either side.
        made.printedAt = QDateTime::fromString(when, Qt::ISODate);
        made.client = client;
        made.checknumber = checknumber;
        made.amount = amount;
        made.transit = QStringLiteral("021000021");
        made.account = QStringLiteral("123456789");
        made.payee = QStringLiteral("Sample Merchant Supplies");
        made.destination = QStringLiteral("CheckPDF");
        return made;
    }

    // Keeps the order of the entries, so comparing the result with a list checks the sorting as
    // well as the selection.
    static QStringList checknumbers(const QList<PrintRegister::Entry>& entries)
    {
        QStringList numbers;
        for (const PrintRegister::Entry& e : entries)
            numbers.append(e.checknumber);
        return numbers;
    }

private slots:
    void init()
    {
        // The default locale holds for the whole process; fixing it keeps text formatted through
        // it the same on a machine with other regional settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        // The directory is new and empty, so open has to create the file here rather than find
        // one.
        auto opened = ClientStore::open(m_dir->filePath(QStringLiteral("check.mdb")));
        // A failure here marks init as failed and Qt Test then skips the test function, so no test
        // goes on to use a null m_store.
        QVERIFY2(opened, qPrintable(opened.error()));
        m_store = std::move(opened.value());
    }
    void cleanup()
    {
        // The store goes first: removing the directory deletes the database file, which some
        // platforms refuse while it is still open.
        m_store.reset();
        m_dir.reset();
    }

    // Nothing is made until a check is recorded; then a table of its own, the clients' table untouched.
    void madeOnFirstUse()
    {
        PrintRegister printRegister(*m_store);
        QCOMPARE(printRegister.exists().value(), false);
        QVERIFY(printRegister.entries().value().isEmpty());
        QVERIFY(printRegister.latestPrints().value().isEmpty());
        // Asked again after the two reads above: listing entries or latest prints must not create
        // the table as a side effect.
        QCOMPARE(printRegister.exists().value(), false);
        QVERIFY(printRegister.record({entry("2026-12-16T10:00:00", "Jane Doe", "1043")}).ok());
        QCOMPARE(printRegister.exists().value(), true);
        // A separate query on the same store looks at the clients' table directly, without going
        // through the register.
        QSqlQuery columns = m_store->query();
        QVERIFY(columns.exec("SELECT count(*) FROM pragma_table_info('checkinformation')"));
        QVERIFY(columns.next());
        QCOMPARE(columns.value(0).toInt(), 23);
    }

    void newestFirstAndFilters_data()
    {
        // The first four columns fill the filter and the last is the expected list. An empty
        // string or an invalid QDate() leaves that part of the filter open, so the first row, with
        // nothing set, lists all three entries.
        QTest::addColumn<QString>("client");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("checknumber");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("all, newest first") << "" << QDate() << QDate() << "" << QStringList{"3", "2", "1"};
        // DOE in capitals finds Jane Doe (1) and John Doe (3) by their second word; Sam Smith (2)
        // drops out.
        QTest::newRow("client, any case, a word's start")
            << "DOE" << QDate() << QDate() << "" << QStringList{"3", "1"};
        QTest::newRow("client with LIKE signs") << "50%" << QDate() << QDate() << "" << QStringList{};
        QTest::newRow("from a day") << "" << QDate(2026, 12, 15) << QDate() << "" << QStringList{"3", "2"};
        QTest::newRow("to a day") << "" << QDate() << QDate(2026, 12, 15) << "" << QStringList{"2", "1"};
        // Both ends of the range count as whole days: from the 15th to the 15th still finds the
        // entry printed at noon on the 15th.
        QTest::newRow("one day") << "" << QDate(2026, 12, 15) << QDate(2026, 12, 15) << ""
                                 << QStringList{"2"};
        // Blanks around the typed number are ignored, so " 2 " finds check 2.
        QTest::newRow("check number") << "" << QDate() << QDate() << " 2 " << QStringList{"2"};
    }
    void newestFirstAndFilters()
    {
        QFETCH(QString, client);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, checknumber);
        QFETCH(QStringList, listed);
        PrintRegister printRegister(*m_store);
        // Recorded oldest first, so a listing that merely kept the order of recording would give
        // 1, 2, 3 and fail the first row. The check numbers equal the entry ids here.
        QVERIFY(printRegister
                    .record({entry("2026-12-14T12:00:00", "Jane Doe", "1"),
                             entry("2026-12-15T12:00:00", "Sam Smith", "2"),
                             entry("2026-12-16T12:00:00", "John Doe", "3")})
                    .ok());
        PrintRegister::Filter filter;
        filter.client = client;
        filter.from = from;
        filter.to = to;
        filter.checknumber = checknumber;
        QCOMPARE(checknumbers(printRegister.entries(filter).value()), listed);
    }

    // The register's filters match as the find box does: word starts, case and accents aside.
    void filtersMatchAsTheFindDoes_data()
    {
        // One typed text and one expected list serve both sides: the client search and the
        // register filter must each give exactly these names.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("no accent typed") << "zoe" << QStringList{"Zoë Adams"};
        QTest::newRow("capitals and accent") << "ZOË" << QStringList{"Zoë Adams"};
        QTest::newRow("second word's start") << "ada" << QStringList{"Zoë Adams"};
        // The typed words may stand in any order, and each has to start some word of the name:
        // "ad" starts Adams and "zo" starts Zoë.
        QTest::newRow("two words") << "ad zo" << QStringList{"Zoë Adams"};
        // "dams" occurs in Adams but starts no word, so neither side may find it; a plain
        // substring match would fail here.
        QTest::newRow("inside a word") << "dams" << QStringList{};
        QTest::newRow("shared start") << "s" << QStringList{"Sam Smith"};
        QTest::newRow("a number's start") << "100" << QStringList{"Joe Doe 1001"};
    }
    void filtersMatchAsTheFindDoes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        PrintRegister printRegister(*m_store);
        QList<PrintRegister::Entry> printed;
        for (const QString& name :
             {QStringLiteral("Zoë Adams"), QStringLiteral("Sam Smith"), QStringLiteral("Joe Doe 1001")}) {
            ClientRecord record;
            // The search reports a client's name from this field, so the same text goes into the
            // client table here and into the register entry below.
            record[ClientRecord::address1] = name;
            QVERIFY(m_store->insert(record).ok());
            // The three entries share check number 7 and so one identity. The listing still shows
            // them separately, since entries() returns printings and does not reduce them to one
            // per check.
            printed.append(entry("2026-12-16T10:00:00", name, "7"));
        }
        QVERIFY(printRegister.record(printed).ok());
        ClientSearch search(*m_store);
        QStringList found;
        const auto findings = search.find(typed);
        QVERIFY2(findings, qPrintable(findings.error()));
        for (const ClientSearch::Found& client : findings.value())
            found.append(client.name);
        // Sorted on both sides because this test is about which names match, not about the order
        // the search or the register gives them in.
        found.sort();
        QCOMPARE(found, names);
        PrintRegister::Filter filter;
        filter.client = typed;
        QStringList listed;
        const Result<QList<PrintRegister::Entry>> entries = printRegister.entries(filter);
        QVERIFY2(entries, qPrintable(entries.error()));
        for (const PrintRegister::Entry& entry : entries.value())
            listed.append(entry.client);
        listed.sort();
        QCOMPARE(listed, names);
    }

    // The latest printing of each check is the one named.
    void latestPrintOfEachCheck()
    {
        PrintRegister printRegister(*m_store);
        PrintRegister::Entry first = entry("2026-12-10T09:00:00", "Jane Doe", "1043");
        PrintRegister::Entry second = entry("2026-12-16T09:00:00", "Jane Doe", "1043");
        second.destination = QStringLiteral("Office");
        const PrintRegister::Entry other = entry("2026-12-12T09:00:00", "Jane Doe", "1044");
        // A draft without a check number is no check to compare.
        const PrintRegister::Entry draft = entry("2026-12-16T10:00:00", "Jane Doe", "");
        // The later printing is recorded first and gets the lower id, so "Office" can win below
        // only if the printing time decides and not the order of recording.
        QVERIFY(printRegister.record({second, first, other, draft}).ok());
        const QHash<QString, PrintRegister::Entry> latest = printRegister.latestPrints().value();
        // Four entries give two checks: 1043 was printed twice, 1044 once, and the draft has no
        // identity to be listed under.
        QCOMPARE(latest.size(), 2);
        QCOMPARE(latest.value(PrintRegister::identity("021000021", "123456789", "1043")).destination,
                 QStringLiteral("Office"));
        QVERIFY(latest.contains(PrintRegister::identity("021000021", "123456789", "1044")));
    }

    // Two drafts are the same check when their MICR lines print the same numbers.
    void identityIsWhatTheMicrLinePrints_data()
    {
        QTest::addColumn<QString>("checknumber");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("same");
        // U+2449 is the dash of the MICR character set, not the hyphen of a keyboard.
        const QString dash = QString(QChar(0x2449));
        QTest::newRow("blanks around") << " 1041 "
                                       << "123456789" << true;
        QTest::newRow("blank inside") << "10 41"
                                      << "123456789" << true;
        QTest::newRow("no-break space inside") << QString("10") + QChar(0x00a0) + "41"
                                               << "123456789" << true;
        QTest::newRow("zero-width space") << QString("1041") + QChar(0x200b) << "123456789" << true;
        // Case matters in these fields: a capital D stands for the MICR dash, as the comparison
        // with "1041D" in the test shows, while a small d is dropped and leaves 1041.
        QTest::newRow("lower-case d is not drawn") << "1041d"
                                                   << "123456789" << true;
        QTest::newRow("another number") << "1042"
                                        << "123456789" << false;
        QTest::newRow("a dash is part of the account") << "1041"
                                                       << "1234" + dash + "56789" << false;
    }
    void identityIsWhatTheMicrLinePrints()
    {
        QFETCH(QString, checknumber);
        QFETCH(QString, account);
        QFETCH(bool, same);
        // Comparing the equality with the expected flag lets one line serve both kinds of row,
        // those that must match check 1041 and those that must differ from it.
        QCOMPARE(PrintRegister::identity("021000021", account, checknumber) ==
                     PrintRegister::identity("021000021", "123456789", "1041"),
                 same);
        const QString dash = QString(QChar(0x2449));
        // The capital D is accepted in the account and in the check number alike, and gives the
        // same identity as the dash character itself.
        QCOMPARE(PrintRegister::identity("021000021", "1234D56789", "1041D"),
                 PrintRegister::identity("021000021", "1234" + dash + "56789", "1041" + dash));
        // A number that prints nothing makes no check.
        QCOMPARE(PrintRegister::identity("021000021", "", "1043"), QString());
        // "x" has no character that the MICR line draws, so the check number comes out empty and
        // the whole identity with it, just as for the empty account above.
        QCOMPARE(PrintRegister::identity("021000021", "123456789", "x"), QString());
    }

    // A table that cannot take an entry says so before anything is sent, and keeps nothing of the try.
    void canRecordTriesWithoutKeeping_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("takes");
        QTest::newRow("as made") << "" << true;
        // An insert that does not name the new column gets the default 'x', which the CHECK then
        // rejects. SQLite needs a default other than null to add a NOT NULL column at all, so the
        // refusal is built from the pair.
        QTest::newRow("a column added that must be filled")
            << "ALTER TABLE printregister ADD COLUMN approvedby TEXT NOT NULL DEFAULT 'x' CHECK (approvedby "
               "<> 'x')"
            << false;
        // With the column gone, an insert that names payee fails as a statement, which is a
        // different way to fail than a broken constraint.
        QTest::newRow("a column taken away") << "ALTER TABLE printregister DROP COLUMN payee" << false;
    }
    void canRecordTriesWithoutKeeping()
    {
        QFETCH(QString, change);
        QFETCH(bool, takes);
        PrintRegister printRegister(*m_store);
        // Makes the table without recording anything, so the ALTER statements have a table to
        // change and the count further down can expect zero.
        QVERIFY(printRegister.prepare().ok());
        if (!change.isEmpty()) {
            QSqlQuery alter = m_store->query();
            QVERIFY2(alter.exec(change), qPrintable(alter.lastError().text()));
        }
        const QList<PrintRegister::Entry> entries = {entry("2026-12-16T09:00:00", "Jane Doe", "1043")};
        // Run for the accepted row as well: a try that succeeds must leave as little behind as one
        // that fails.
        const Status tried = printRegister.canRecord(entries);
        QCOMPARE(tried.ok(), takes);
        if (!takes)
            QVERIFY2(tried.error().contains(QStringLiteral("cannot be written")), qPrintable(tried.error()));
        // Counted with plain SQL, since the register's own listing might not work on a table that
        // lacks a column.
        QSqlQuery count = m_store->query();
        QVERIFY(count.exec("SELECT count(*) FROM printregister") && count.next());
        QCOMPARE(count.value(0).toInt(), 0);
        // The store takes other writes at once: the try left no transaction open.
        QCOMPARE(printRegister.record(entries).ok(), takes);
    }

    // A check is made void or deposited once and never taken back; a void check no longer counts as
    // printed for the reprint guard and is never deposited; a deposit is recorded all or none.
    void voidAndDepositStates()
    {
        // The steps build on each other: entry 1 becomes void, 2 and 3 go on the first deposit
        // list, and 4 stays printed until the refusals have been tried.
        PrintRegister printRegister(*m_store);
        QVERIFY(printRegister
                    .record({entry("2026-12-14T12:00:00", "Jane Doe", "1"),
                             entry("2026-12-15T12:00:00", "Sam Smith", "2"),
                             entry("2026-12-16T12:00:00", "John Doe", "3"),
                             entry("2026-12-16T13:00:00", "Ann Lee", "4")})
                    .ok());
        // Numbers start at 1 with no deposit made. Asking does not use one up: the deposit below
        // still gets 1.
        QCOMPARE(printRegister.nextDepositNumber().value(), 1);
        QVERIFY(printRegister.latestPrints().value().contains(PrintRegister::identity("021000021", "123456789", "1")));

        QVERIFY(printRegister.voidEntry(1, QStringLiteral(" torn ")).ok());
        // The outer value() unwraps the Result of the read, the inner one the entry itself, which
        // may be absent for an unknown id.
        const PrintRegister::Entry voided = printRegister.entry(1).value().value();
        QCOMPARE(voided.stateText(), QStringLiteral("void"));
        // The reason was given as " torn " and is kept without the blanks around it.
        QCOMPARE(voided.voidReason, QStringLiteral("torn"));
        QVERIFY(!printRegister.latestPrints().value().contains(PrintRegister::identity("021000021", "123456789", "1")));

        // Two entries recorded in one call share one list number, which is also what the call
        // returns.
        const Result<int> first = printRegister.recordDeposit({2, 3});
        QVERIFY2(first, qPrintable(first.error()));
        QCOMPARE(first.value(), 1);
        QCOMPARE(printRegister.entry(3).value()->stateText(), QStringLiteral("deposited 1"));
        QCOMPARE(printRegister.nextDepositNumber().value(), 2);

        // Each refusal names the entry and why; none of them changes anything.
        const QList<std::pair<std::function<QString()>, QString>> refusals = {
            {[&] { return printRegister.voidEntry(1, QString()).error(); },
             "Entry 1 cannot be made void: Entry 1 (check 1, Jane Doe) is already void since"},
            {[&] { return printRegister.voidEntry(2, QString()).error(); },
             "Entry 2 (check 2, Sam Smith) was deposited on deposit list 1"},
            {[&] { return printRegister.voidEntry(99, QString()).error(); }, "The print register holds no entry 99."},
            // All or none: entry 4 is not deposited with the void entry 1.
            {[&] { return printRegister.recordDeposit({4, 1}).error(); },
             "The deposit cannot be recorded: Entry 1 (check 1, Jane Doe) is already void"},
            {[&] { return printRegister.recordDeposit({3}).error(); }, "was deposited on deposit list 1"},
            {[&] { return printRegister.recordDeposit({}).error(); }, "A deposit list needs at least one check."},
        };
        for (const auto& [change, message] : refusals) {
            const QString error = change();
            QVERIFY2(error.contains(message), qPrintable(error));
        }
        // Entry 4 came first in the refused list {4, 1}; marking entries one by one without
        // rolling back would have left it deposited.
        QCOMPARE(printRegister.entry(4).value()->stateText(), QStringLiteral("printed"));
        // The second attempt to void entry 1 had an empty reason, which must not replace the one
        // already kept.
        QCOMPARE(printRegister.entry(1).value()->voidReason, QStringLiteral("torn"));

        // Of the four entries only 4 can still go on a list: 1 is void, and 2 and 3 are deposited.
        PrintRegister::Filter toDeposit;
        toDeposit.toDeposit = true;
        QCOMPARE(checknumbers(printRegister.entries(toDeposit).value()), QStringList{"4"});
        // The refused deposits used up no number, so this one follows the first list directly.
        QCOMPARE(printRegister.recordDeposit({4}).value(), 2);
        QVERIFY(printRegister.entries(toDeposit).value().isEmpty());
    }

    // A database whose register was made before jobs were followed (no job columns) opens with every
    // entry as it was, printed, void or deposited; the first record adds the columns, every entry keeps
    // its state, and the new ones keep their job and its state, also on a deposit.
    void olderTablesOpenAndKeepEveryEntry()
    {
        // The tables are built by hand in the older shape: no job columns in any of them. The id
        // column comes from the store's dialect, so the rows number themselves as they would in a
        // table made by the register.
        QSqlQuery old = m_store->query();
        // The three inserted entries get ids 1 to 3, and the two other tables refer to them by id:
        // entry 2 is void and entry 3 is on deposit list 1.
        for (const QString& statement :
             {QStringLiteral("CREATE TABLE printregister (%1, printedat TEXT NOT NULL, client TEXT, "
                             "checknumber TEXT, amount TEXT, transit TEXT, account TEXT, payee TEXT, "
                             "destination TEXT)")
                  .arg(m_store->dialect().rowNumberColumn(QStringLiteral("id"))),
              QStringLiteral(
                  "CREATE TABLE voidregister (entryid BIGINT NOT NULL UNIQUE, voidedat TEXT NOT NULL, "
                  "reason TEXT)"),
              QStringLiteral("CREATE TABLE depositregister (entryid BIGINT NOT NULL UNIQUE, "
                             "depositnumber INTEGER NOT NULL, depositedat TEXT NOT NULL)"),
              QStringLiteral(
                  "INSERT INTO printregister (printedat, client, checknumber, amount, transit, account, "
                  "destination) VALUES ('2026-12-01T10:00:00.000Z', 'Old One', '1', '10.00', "
                  "'021000021', '111', 'CheckPDF'), ('2026-12-01T10:01:00.000Z', 'Old Two', '2', "
                  "'20.00', '021000021', '222', 'CheckPDF'), ('2026-12-01T10:02:00.000Z', 'Old Three', "
                  "'3', '30.00', '021000021', '333', '/tmp/a.pdf')"),
              QStringLiteral("INSERT INTO voidregister VALUES (2, '2026-12-02T10:00:00.000Z', 'torn')"),
              QStringLiteral("INSERT INTO depositregister VALUES (3, 1, '2026-12-03T10:00:00.000Z')")})
            QVERIFY2(old.exec(statement), qPrintable(old.lastError().text()));
        // The query object lives to the end of the test, so its last statement is released before
        // the register reads and alters the same tables.
        old.finish();
        const QStringList olderStates = {QStringLiteral("printed"), QStringLiteral("void"),
                                         QStringLiteral("deposited 1")};
        // Makes a new PrintRegister for each call, so nothing remembered by an earlier one can
        // stand in for what the tables hold. The second argument turns the order round to oldest
        // first, which here is the order of the ids.
        const auto states = [this] {
            QStringList listed;
            const Result<QList<PrintRegister::Entry>> entries = PrintRegister(*m_store).entries({}, true);
            for (const PrintRegister::Entry& entry : entries.value())
                listed.append(entry.stateText());
            return listed;
        };
        // Runs before anything is recorded, so the register has to read tables that still lack the
        // job columns.
        QCOMPARE(states(), olderStates);

        PrintRegister printRegister(*m_store);
        PrintRegister::Entry sent = entry("2026-12-04T12:00:00", "New One", "4");
        sent.jobId = 4711;
        sent.job = PrintRegister::Entry::Job::Sent;
        // Has a job id but keeps the default job state, and so reads as plain "printed" below,
        // whereas the entry above reads as "sent, job 4711".
        PrintRegister::Entry printed = entry("2026-12-04T12:01:00", "New Two", "5");
        printed.jobId = 4712;
        QVERIFY(printRegister.record({sent, printed}).ok());
        QCOMPARE(states(),
                 (olderStates + QStringList{QStringLiteral("sent, job 4711"), QStringLiteral("printed")}));
        // Takes the number of the print job, not an entry id; job 4711 belongs to entry 4, whose
        // state is read next.
        QVERIFY(printRegister.recordJob(4711, PrintRegister::Entry::Job::Aborted).ok());
        QCOMPARE(printRegister.entry(4).value()->stateText(),
                 QStringLiteral("not printed: aborted by the printer"));
        QCOMPARE(printRegister.entry(5).value()->jobId, 4712);
        // Only a check that came out goes on a list, which keeps its job.
        PrintRegister::Filter toDeposit;
        toDeposit.toDeposit = true;
        // Newest first again: 5 and 1 remain, since 2 is void, 3 is deposited and 4 was aborted.
        QCOMPARE(checknumbers(printRegister.entries(toDeposit).value()), (QStringList{"5", "1"}));
        QVERIFY(!printRegister.recordDeposit({4}).ok());
        // The third argument is the job of the deposit list itself, separate from job 4712 of the
        // check on it. The list gets number 2 because the older table already holds list 1.
        QCOMPARE(printRegister.recordDeposit({5}, {}, 4713).value(), 2);
        QSqlQuery kept = m_store->query();
        QVERIFY(kept.exec(QStringLiteral("SELECT entryid, jobid FROM depositregister ORDER BY entryid")));
        // The job is kept as a QVariant so that a missing one can be told from the number 0.
        QList<QPair<int, QVariant>> deposits;
        while (kept.next())
            deposits.append({kept.value(0).toInt(), kept.value(1)});
        QCOMPARE(deposits.size(), 2);
        QCOMPARE(deposits.at(0).first, 3);
        // Entry 3 was deposited before the column existed, so its job stays null instead of
        // getting a made-up value.
        QVERIFY(deposits.at(0).second.isNull());
        QCOMPARE(deposits.at(1).first, 5);
        QCOMPARE(deposits.at(1).second.toInt(), 4713);
    }

    // Every reason an entry cannot go on a deposit list names it, also among more entries than one
    // statement asks about, and the list marks nothing then.
    void depositRefusals_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("message");
        // Ids 6 to 155 are 150 entries that could all be deposited. The rows that use them put the
        // faulty id last, so it is found only if the whole list is looked at.
        QList<qint64> many;
        for (qint64 id = 6; id <= 155; ++id)
            many.append(id);
        // The short rows start with entry 4, which could be deposited by itself, followed by the
        // one that cannot. A refusal that had already marked entry 4 would show up in the count at
        // the end of the test.
        QTest::newRow("printed again") << QList<qint64>{4, 1}
                                       << "Entry 1 (check 10, Jane Doe) was printed again later, as entry 2";
        QTest::newRow("not out of the printer") << QList<qint64>{4, 3}
                                                << "Entry 3 (check 11, Sam Smith) has not come out of the printer "
                                                   "yet (job 4711).";
        QTest::newRow("aborted") << QList<qint64>{4, 5}
                                 << "Entry 5 (check 13, Max Poe) was not printed: aborted by the printer.";
        QTest::newRow("missing") << QList<qint64>{4, 999} << "The print register holds no entry 999.";
        QTest::newRow("twice") << QList<qint64>{4, 4} << "Entry 4 is on the list twice.";
        QTest::newRow("after many") << (many + QList<qint64>{1})
                                    << "Entry 1 (check 10, Jane Doe) was printed again later, as entry 2";
        // Entry 6 is both the first and the last of 151 ids, so a repeat has to be noticed across
        // the whole list and not just among neighbours.
        QTest::newRow("twice after many") << (many + QList<qint64>{6}) << "Entry 6 is on the list twice.";
    }
    void depositRefusals()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, message);
        PrintRegister printRegister(*m_store);
        PrintRegister::Entry sent = entry("2026-12-14T12:00:00", "Sam Smith", "11");
        sent.jobId = 4711;
        sent.job = PrintRegister::Entry::Job::Sent;
        PrintRegister::Entry aborted = entry("2026-12-14T12:00:00", "Max Poe", "13");
        aborted.jobId = 4712;
        aborted.job = PrintRegister::Entry::Job::Aborted;
        // The order fixes the ids the data rows use: 1 to 5 as listed. Entry 2 has the number " 1
        // 0", which prints as 10, so it is a later printing of the check in entry 1.
        QList<PrintRegister::Entry> entries = {entry("2026-12-14T12:00:00", "Jane Doe", "10"),
                                               entry("2026-12-15T12:00:00", "Jane Doe", " 1 0"), sent,
                                               entry("2026-12-14T12:00:00", "Ann Lee", "12"), aborted};
        // Entry n gets check number 1000 + n, from 1006 to 1155. The numbers all differ, so none
        // of these entries replaces another.
        for (int n = 6; n <= 155; ++n)
            entries.append(entry("2026-12-14T12:00:00", "Client", QString::number(1000 + n)));
        QVERIFY(printRegister.record(entries).ok());
        const Result<int> refused = printRegister.recordDeposit(ids);
        QVERIFY(!refused);
        QVERIFY2(refused.error().contains(message), qPrintable(refused.error()));
        PrintRegister::Filter toDeposit;
        toDeposit.toDeposit = true;
        // 155 entries less three: 1 was printed again, 3 is still at the printer and 5 was
        // aborted. A refused list must leave this count as it was.
        QCOMPARE(printRegister.entries(toDeposit).value().size(), 152);
        // The later printing, entry 2, may be deposited although entry 1 may not, and the list is
        // still number 1 after the refusal.
        QCOMPARE(printRegister.recordDeposit({4, 2}).value(), 1);
    }

    // A register made before identities were kept gets them, for every entry, with their index; a
    // check printed again under another spelling of the same MICR line supersedes its earlier print,
    // also when the later entry was written by a program that keeps no identity.
    void identitiesAddedToOlderTables()
    {
        // This older shape already has the job columns but not checkidentity. Entries 1 and 2 are
        // one check spelled "1041" and " 10 41"; entry 3 has an empty account and so no identity.
        QSqlQuery old = m_store->query();
        for (const QString& statement :
             {QStringLiteral("CREATE TABLE printregister (%1, printedat TEXT NOT NULL, client TEXT, "
                             "checknumber TEXT, amount TEXT, transit TEXT, account TEXT, payee TEXT, "
                             "destination TEXT, jobid BIGINT, jobstate TEXT)")
                  .arg(m_store->dialect().rowNumberColumn(QStringLiteral("id"))),
              QStringLiteral(
                  "INSERT INTO printregister (printedat, client, checknumber, amount, transit, account, "
                  "destination) VALUES ('2026-12-01T10:00:00.000Z', 'Jane Doe', '1041', '10.00', "
                  "'021000021', '123456789', 'CheckPDF'), ('2026-12-01T10:01:00.000Z', 'Jane Doe', "
                  "' 10 41', '10.00', '021000021', '123456789', 'CheckPDF'), ('2026-12-01T10:02:00.000Z', "
                  "'John Roe', '7', '20.00', '021000021', '', 'CheckPDF')")})
            QVERIFY2(old.exec(statement), qPrintable(old.lastError().text()));
        old.finish();
        PrintRegister printRegister(*m_store);
        // Recording a new check is what brings the table up to date: the column is added and the
        // three older rows are filled in along with the new one.
        QVERIFY(printRegister.record({entry("2026-12-02T09:00:00", "Max Poe", "2001")}).ok());
        QSqlQuery read = m_store->query();
        QVERIFY(read.exec(QStringLiteral("SELECT checkidentity FROM printregister ORDER BY id")));
        QStringList kept;
        // A null is written out as a word, because toString() would turn it into the same empty
        // text that entry 3 is expected to have. An older row left unfilled would then go
        // unnoticed.
        while (read.next())
            kept.append(read.value(0).isNull() ? QStringLiteral("NULL") : read.value(0).toString());
        const QString jane = PrintRegister::identity("021000021", "123456789", "1041");
        QCOMPARE(kept, (QStringList{jane, jane, QString(),
                                    PrintRegister::identity("021000021", "123456789", "2001")}));
        // sqlite_master is SQLite's own list of tables and indexes, so the index is looked up by
        // name there.
        QVERIFY(read.exec(QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'printregister_identity'")));
        QVERIFY(read.next());
        // The insert that follows does not name checkidentity, so entry 5 has a null there. Its
        // transit number has a blank inside, yet it must still count as the same check as entries
        // 1 and 2.
        QCOMPARE(read.value(0).toInt(), 1);
        // Written as a program that keeps no identity writes it.
        QVERIFY2(read.exec(QStringLiteral(
                     "INSERT INTO printregister (printedat, client, checknumber, amount, transit, account, "
                     "destination) VALUES ('2026-12-03T10:00:00.000Z', 'Jane Doe', '1041', '10.00', "
                     "'0210 00021', '123456789', 'Office')")),
                 qPrintable(read.lastError().text()));
        read.finish();
        const QHash<qint64, PrintRegister::Entry> found = printRegister.entriesById({1, 2, 3, 5}).value();
        // Entries 1 and 2 both name 5, the latest printing; entry 1 does not stop at 2, which has
        // itself been replaced.
        QCOMPARE(found.value(1).supersededBy, 5);
        QCOMPARE(found.value(2).supersededBy, 5);
        // Entry 3 has no identity, so it takes part in no comparison and stays a plain printed
        // entry.
        QCOMPARE(found.value(3).stateText(), QStringLiteral("printed"));
        QCOMPARE(found.value(5).stateText(), QStringLiteral("printed"));
        QVERIFY(!printRegister.recordDeposit({2}).ok());
        QCOMPARE(printRegister.recordDeposit({5}).value(), 1);
        // Entry 5 was deposited on the line above and still counts as the latest printing; a void
        // entry, by contrast, drops out of this list.
        QCOMPARE(printRegister.latestPrints().value().value(jane).id, 5);
        // Asked about a few checks only, the register gives the same answers, the entry without an
        // identity column included, and nothing about the other checks.
        const QString max = PrintRegister::identity("021000021", "123456789", "2001");
        const QHash<QString, PrintRegister::Entry> few = printRegister.latestPrintsOf({jane, max}).value();
        QCOMPARE(few.keys().size(), 2);
        QCOMPARE(few.value(jane).id, 5);
        QCOMPARE(few.value(jane).state(), PrintRegister::Entry::State::Deposited);
        QCOMPARE(few.value(max).id, printRegister.latestPrints().value().value(max).id);
        // Jane Doe's check exists as well but was not asked about, so the answer must hold the one
        // key and no more.
        QCOMPARE(printRegister.latestPrintsOf({max}).value().keys(), QList<QString>{max});
    }

    // The CSV: a header, the order printed, formula-like cells guarded unless raw, --since.
    void csv()
    {
        PrintRegister printRegister(*m_store);
        // The first client name looks like a spreadsheet formula and contains quotes, the second
        // contains the separator; between them they need the guard and both kinds of CSV quoting.
        QVERIFY(printRegister
                    .record({entry("2026-12-14T12:00:00", "=HYPERLINK(\"x\")", "1"),
                             entry("2026-12-16T12:00:00", "Doe, Jane", "2")})
                    .ok());
        QBuffer guarded;
        guarded.open(QIODevice::WriteOnly);
        // An invalid QDateTime sets no starting time, and false keeps the guard for formula-like
        // cells switched on.
        QVERIFY(printRegister.writeCsv(guarded, QDateTime(), false).ok());
        const QStringList lines = QString::fromUtf8(guarded.data()).split(QStringLiteral("\r\n"));
        // Header, two entries, and an empty last piece, because the final line ends with a line
        // break too.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("id,printed,client,checknumber,amount,transit,account,payee,"
                                             "destination,state,depositnumber,statechanged,voidreason,job"));
        // The guard puts an apostrophe before the equals sign. The cell is then quoted as usual,
        // with its inner quotes doubled, so "x" is written as ""x"".
        QVERIFY2(lines.at(1).contains(QStringLiteral(",\"'=HYPERLINK(\"\"x\"\")\",1,349.99,021000021,")),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).contains(QStringLiteral(",\"Doe, Jane\",2,")), qPrintable(lines.at(2)));
        // Entry 1 comes first: the file runs oldest to newest, the opposite of the default order
        // of entries().
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("1,2026-12-14T")), qPrintable(lines.at(1)));
        // The state is followed by four empty cells: deposit number, time of change, void reason
        // and job, none of which a plainly printed entry has.
        QVERIFY2(lines.at(1).endsWith(QStringLiteral(",printed,,,,")), qPrintable(lines.at(1)));
        QCOMPARE(lines.at(3), QString());

        QBuffer raw;
        raw.open(QIODevice::WriteOnly);
        // Midnight local time at the start of the 15th, which leaves out the entry of the 14th and
        // keeps that of the 16th.
        const QDateTime since = QDate(2026, 12, 15).startOfDay();
        QVERIFY(printRegister.writeCsv(raw, since, true).ok());
        const QStringList rawLines = QString::fromUtf8(raw.data()).split(QStringLiteral("\r\n"));
        // Header, one entry and the empty last piece.
        QCOMPARE(rawLines.size(), 3);
        // Raw output drops the guard but not the quoting: without quotes the comma in the name
        // would split the cell in two.
        QVERIFY(rawLines.at(1).contains(QStringLiteral("\"Doe, Jane\"")));
    }
};

// Makes a main function with a QCoreApplication, so the tests run without a display. Qt Test finds
// them through the meta-object, which is why a test has to be a private slot; since the class is
// defined in a .cpp file, its moc output is included after it.
QTEST_GUILESS_MAIN(TestPrintRegister)
#include "test_printregister.moc"

/*
 * Runs the client store, and the recordset, record commands, search, export and program built on
 * it, once against a SQLite file and once against a PostgreSQL database. initTestCase_data()
 * supplies the two engines, and init() turns the current one into m_location with no client table
 * in it yet. Tests put records in with fill(), act, and read the outcome back with stored(), which
 * opens a store of its own and so sees committed data. Tests that use ClientRecordset pass the
 * store on through StoreLocation::use(), a static setting that outlives the test, so they point it
 * at an unused file before they end. Changes by someone else come from a second ClientStore or
 * from a separate process.
 */
#include "common/money.h"
#include "recordset/clientexport.h"
#include "recordset/clientrecordset.h"
#include "recordset/clientsearch.h"
#include "recordset/recordactions.h"
#include "store/clientstore.h"
#include "store/printinglock.h"
#include "store/storetransaction.h"
#include "support/clirun.h"
#include "support/plainboxes.h"
#include "support/programrun.h"
#include "support/scriptedmessageport.h"
#include "support/testserver.h"

#include <algorithm>
#include <filesystem>
#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Five fields are set and the others stay as a new ClientRecord has them. The fixed values are
// part of what the tests expect: the amount 12.50 is spelled out in expected rows such as
// "Second|b|||12.50", so a change here has to be carried into those tables.
ClientRecord client(const QString& name, const QString& memo = QString())
{
    ClientRecord record;
    record[ClientRecord::address1] = name;
    record[ClientRecord::bank1] = QStringLiteral("First Example Bank");
    record[ClientRecord::amount] = QStringLiteral("12.50");
    record[ClientRecord::transit] = QStringLiteral("021000021");
    record[ClientRecord::memo1] = memo;
    return record;
}

// Another workstation: tests/records/recordswriter run as a program of its own on the same store.
bool otherWorkstation(const QStringList& arguments)
{
    QProcess other;
    other.start(QStringLiteral(CHECKWRIGHT_RECORDSWRITER), arguments);
    // A timeout, a crash and a nonzero exit code all come back as the same false. The exit status
    // is asked before the exit code because QProcess gives the code a meaning only after a normal
    // exit.
    return other.waitForFinished(30000) && other.exitStatus() == QProcess::NormalExit &&
           other.exitCode() == 0;
}
} // namespace

// Every operation of the client store, run once on check.mdb (SQLite) and once on a database of the
// private PostgreSQL test server: the same table order, moves, New, Save, Delete, duplicate lookup and
// export on both, and no edit lost to another workstation's change on either.
class TestStoreEngines : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Null in the SQLite runs, so code that uses it first asks m_location.isServer(). In the
    // PostgreSQL runs it owns the database the test works on, and m_location is taken from it.
    std::unique_ptr<TestServerDatabase> m_server;
    // Set anew by init() before each run of a test. Stores opened from it are independent of each
    // other, which is how one test can play two workstations on the same data.
    StoreLocation m_location;

    // The store under test, as a text another program can be given.
    QString storeText() const { return m_location.isServer() ? m_server->url() : m_location.path(); }

    // Each call opens another store on m_location, owned by the caller. When opening fails, the
    // reason goes to the test log as a warning and the result is null, so a caller checks the
    // pointer before using it.
    std::unique_ptr<ClientStore> openStore()
    {
        auto opened = ClientStore::open(m_location, ClientStore::Options());
        if (!opened)
            qWarning("%s", qPrintable(opened.error()));
        return opened ? std::move(opened.value()) : nullptr;
    }

    // Inserts the records one at a time in list order, which the tests rely on as the table's
    // order. The store is closed again on return. A failing QVERIFY in a helper leaves the helper
    // alone: the test is marked as failed, but the calling function runs on to its next check.
    void fill(const QList<ClientRecord>& records)
    {
        auto store = openStore();
        QVERIFY(store);
        for (const ClientRecord& record : records)
            QVERIFY(store->insert(record).ok());
    }

    // Reads the table in its order through a freshly opened store, so records of a write still
    // open in another store are absent. aWriteInsideAWriteIsTakenBackAlone() counts on this when
    // it expects 0 records before the commit. A store that cannot be opened gives an empty list.
    QList<ClientRecord> stored()
    {
        QList<ClientRecord> records;
        auto store = openStore();
        if (store)
            (void)store->forEachRecord([&](const ClientRecord& record) {
                records.append(record);
                return true;
            });
        return records;
    }

private slots:
    // Global data: Qt Test runs every test function once for each of these rows, multiplied by the
    // function's own rows. duplicateLookup() with its five names therefore runs ten times, five on
    // each engine.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgresql") << true;
    }

    // Called by Qt Test before each data row, and directly by
    // programsStartingTogetherShareOneTable() when it needs another empty store in the middle of a
    // test. It has to leave m_server and m_location matching each other whichever engine came
    // before.
    void init()
    {
        QFETCH_GLOBAL(bool, server);
        // The old database object is destroyed before a new one is made. Assigning straight from
        // make_unique would construct the new one while the old one still exists.
        m_server.reset();
        if (server) {
            m_server = std::make_unique<TestServerDatabase>(QStringLiteral("engines"));
            QVERIFY2(m_server->ok(), qPrintable(m_server->error()));
            m_location = m_server->location();
        } else {
            const QString path = m_dir.filePath(QStringLiteral("check.mdb"));
            // m_dir lives as long as the test object, so check.mdb from the previous run is still
            // there. The result is not looked at because on the first run there is no file to
            // remove.
            QFile::remove(path);
            m_location = StoreLocation::file(path);
        }
    }

    // Runs after a test that failed or was skipped as well. By then the test function has returned
    // and its local stores are destroyed, so they no longer use the database that goes away here.
    void cleanup() { m_server.reset(); }

    // The names are added as Zed, Abe, Mia, which is neither ascending nor descending, so a table
    // read back sorted by name would not pass. The keys are checked to ascend in that same order
    // of adding.
    void theTableIsMadeOnFirstUseAndKeepsTheOrderRowsWereAdded()
    {
        fill({client(QStringLiteral("Zed")), client(QStringLiteral("Abe")), client(QStringLiteral("Mia"))});
        auto store = openStore();
        QVERIFY(store);
        const auto keys = store->keys();
        QVERIFY(keys.ok());
        QCOMPARE(keys->size(), 3);
        QVERIFY(std::is_sorted(keys->cbegin(), keys->cend()));
        QCOMPARE(store->allFirstAddressLines().value(),
                 (QStringList{QStringLiteral("Zed"), QStringLiteral("Abe"), QStringLiteral("Mia")}));
        // A name holding a quote and SQL text, and a memo with accents, a euro sign, a leading
        // zero and double quotes, must come back exactly. The whole record is compared, so the
        // fields left unset are checked along with these two.
        ClientRecord odd = client(QStringLiteral("O'Brien'); DROP TABLE checkinformation; --"));
        odd[ClientRecord::memo2] = QStringLiteral("\u00e9t\u00e9 \u20ac 0012.50 \"quoted\"");
        const auto key = store->insert(odd);
        QVERIFY(key.ok());
        QCOMPARE(store->read(key.value()).value(), odd);
    }

    // Record numbers are places in the table's order, not keys: with a client removed, the keys of a
    // range of numbers and the numbers of keys are looked up across the gap, and the count leaves it out.
    void recordNumbersAcrossARemovedClient()
    {
        // With Two removed, One, Three, Four and Five stand at positions 1, 2, 3 and 4, while
        // their keys are still keys.at(0), at(2), at(3) and at(4). From position 2 on, a position
        // and an index into the old key list no longer differ by one.
        fill({client(QStringLiteral("One")), client(QStringLiteral("Two")), client(QStringLiteral("Three")),
              client(QStringLiteral("Four")), client(QStringLiteral("Five"))});
        auto store = openStore();
        QVERIFY(store);
        const QList<qint64> keys = store->keys().value();
        QCOMPARE(store->remove(keys.at(1)).value(), ClientStore::WriteOutcome::Written);
        QCOMPARE(store->count().value(), 4);
        // Both ends of the range are included and positions count from 1. Positions 2 to 3 are
        // Three and Four; 3 to 9 is cut off at the last client and gives Four and Five; 5 to 9
        // lies behind the four clients and gives an empty list, not an error.
        QCOMPARE(store->keysOfPositions(2, 3).value(), (QList<qint64>{keys.at(2), keys.at(3)}));
        QCOMPARE(store->keysOfPositions(3, 9).value(), (QList<qint64>{keys.at(3), keys.at(4)}));
        QCOMPARE(store->keysOfPositions(5, 9).value(), QList<qint64>{});
        // The keys are asked for out of order, with the removed one among them. That key is left
        // out of the answer instead of getting some position, so the hash holds two entries for
        // three keys: One at 1 and Five at 4.
        const QHash<qint64, int> positions = store->positionsOf({keys.at(4), keys.at(1), keys.at(0)}).value();
        QCOMPARE(positions, (QHash<qint64, int>{{keys.at(0), 1}, {keys.at(4), 4}}));
    }

    // The table is made by plain SQL, past ClientStore, with just address1 and address2 of the
    // client columns. Opening must then fail, and opening a second time must fail too, which it
    // would not if the first attempt had added the missing columns.
    void aTableWithoutAllColumnsIsRefusedNamingTheColumn()
    {
        const QString columns = QStringLiteral("address1 TEXT, address2 TEXT");
        if (m_location.isServer()) {
            QCOMPARE(m_server->exec(
                         QStringLiteral("CREATE TABLE checkinformation (recordkey BIGINT, %1)").arg(columns)),
                     QString());
        } else {
            // The connection is registered in Qt under the name "make", apart from the store's
            // own. The variable db ends with this branch, which has to happen before the name is
            // removed below.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(m_location.path());
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE checkinformation (%1)").arg(columns)));
            db.close();
        }
        // Outside the branch on purpose: removing a connection while a QSqlDatabase copy of it
        // still exists makes Qt warn that it is in use. In the server run the name was never
        // registered and the call does nothing.
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        const auto opened = ClientStore::open(m_location, ClientStore::Options());
        QVERIFY(!opened.ok());
        // Two of the missing columns are looked for, so a message that stops at the first missing
        // one would not pass.
        QVERIFY2(opened.error().contains(QLatin1String("address3")), qPrintable(opened.error()));
        QVERIFY2(opened.error().contains(QLatin1String("checkcoordname")), qPrintable(opened.error()));
        // Still refused, so nothing was added to the table.
        QVERIFY(!ClientStore::open(m_location, ClientStore::Options()).ok());
    }

    // One long walk through the record commands, in which each step starts from where the step
    // before left the recordset. Steps cannot be reordered without changing the expected names,
    // position and caption.
    void movesNewSaveAndDeleteFollowTableOrder()
    {
        fill({client(QStringLiteral("One")), client(QStringLiteral("Two")), client(QStringLiteral("Three"))});
        PlainBoxes boxes;
        ClientRecordset recordset(boxes);
        recordset.setBusyTimeout(2000);
        // It is handed to none of the objects here, yet the messages the commands show arrive in
        // it. An empty texts() after a command therefore means that the command succeeded without
        // telling the user anything.
        ScriptedMessagePort messages;
        if (!m_location.isServer())
            recordset.setDatabasePath(m_location.path());
        // The recordset is constructed without a store, and in the server run this is the one
        // place that tells it which to use. It has to come before activate(), which shows the
        // first record.
        StoreLocation::use(m_location);
        RecordActions commands(recordset, boxes, nullptr);
        QVERIFY(commands.activate());
        QCOMPARE(boxes.fieldText(ClientRecord::address1), QStringLiteral("One"));
        QVERIFY(recordset.moveNext());
        QVERIFY(recordset.moveNext());
        QVERIFY(recordset.moveNext()); // the last record stays current
        QCOMPARE(boxes.fieldText(ClientRecord::address1), QStringLiteral("Three"));
        QVERIFY(recordset.movePrevious());
        // position() counts from 0, so 1 is the second of three records. The caption checked after
        // New counts from 1: the new client behind One, Two and Three is shown as record # 4.
        QCOMPARE(recordset.position(), 1);
        // A change is written when the record is left, and shown again on return.
        boxes.setFieldText(ClientRecord::memo2, QStringLiteral("left behind"));
        // The edit is not saved explicitly. Leaving the record must write it, and coming back must
        // show it from the store.
        QVERIFY(recordset.moveFirst());
        QVERIFY(recordset.moveNext());
        QCOMPARE(boxes.fieldText(ClientRecord::memo2), QStringLiteral("left behind"));

        commands.addNewClient();
        QCOMPARE(recordset.caption(), QStringLiteral("Currently viewing client record # 4"));
        // New fills in the check date by itself; the test has typed nothing yet.
        QVERIFY(!boxes.fieldText(ClientRecord::checkdate).isEmpty());
        boxes.setFieldText(ClientRecord::address1, QStringLiteral("Four"));
        commands.saveCurrent();
        QCOMPARE(messages.texts(), QStringList());
        // value(3) gives an empty record when the list is too short, so a client that was not
        // saved fails the comparison instead of reading past the end of the list.
        QCOMPARE(stored().value(3)[ClientRecord::address1], QStringLiteral("Four"));

        // Goes back to Two, since the new client is current after the save. Deleting it leaves
        // One, Three, Four, which shows that the current record was removed and not the first or
        // the last.
        QVERIFY(recordset.moveFirst());
        QVERIFY(recordset.moveNext());
        commands.deleteCurrent(); // the middle record: the table is opened again on its first record
        QCOMPARE(boxes.fieldText(ClientRecord::address1), QStringLiteral("One"));
        QStringList names;
        for (const ClientRecord& record : stored())
            names.append(record[ClientRecord::address1]);
        QCOMPARE(names,
                 (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Four")}));
        // The setting is static and outlives this test, while cleanup() is about to destroy the
        // server's database. Pointing it at a file no test fills keeps later code from reaching
        // for a store that is gone.
        StoreLocation::use(StoreLocation::file(m_dir.filePath(QStringLiteral("unused.mdb"))));
    }

    void duplicateLookup_data()
    {
        // The stored names are "Acme Co" and a lower-case "école". Spaces around the name and
        // letter case do not count, also for É, which SQLite's built-in case folding leaves alone
        // as it covers ASCII. "Acme Corp" merely begins like a stored name and is not a match. An
        // empty name is answered with false, not with an error.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("same") << "Acme Co" << true;
        QTest::newRow("spaces and case") << "   aCME co  " << true;
        QTest::newRow("other") << "Acme Corp" << false;
        QTest::newRow("non-ascii") << QStringLiteral("\u00c9COLE") << true;
        QTest::newRow("empty") << "" << false;
    }
    void duplicateLookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        fill({client(QStringLiteral("Acme Co")), client(QStringLiteral("\u00e9cole"))});
        auto store = openStore();
        QVERIFY(store);
        const auto found = store->hasClientWithFirstLine(name);
        QVERIFY2(found.ok(), qPrintable(found.error()));
        QCOMPARE(found.value(), known);
    }

    // The lookup runs on the store's own session: it sees the records of a write still open there, and
    // after the server ended that session it fails naming the server, then answers on a new one.
    void duplicateLookupOnTheStoresOwnSession()
    {
        fill({client(QStringLiteral("Acme Co"))});
        auto store = openStore();
        QVERIFY(store);
        {
            // The transaction is never committed, so its destructor takes the insert back at the
            // end of the block. The lookup inside must find the new name and the same lookup right
            // after the block must not, which rules out an answer remembered from before.
            StoreTransaction write(*store);
            QVERIFY(write.began().ok());
            QVERIFY(store->insert(client(QStringLiteral("Open Write Ltd"))).ok());
            QCOMPARE(store->hasClientWithFirstLine(QStringLiteral("open write ltd")).value(), true);
        } // rolled back
        QCOMPARE(store->hasClientWithFirstLine(QStringLiteral("open write ltd")).value(), false);
        if (!m_location.isServer())
            return;
        // A lookup that works comes just before the session is ended. The failure that follows is
        // then due to the ended session and not to the name or the table.
        QCOMPARE(store->hasClientWithFirstLine(QStringLiteral("ACME CO")).value(), true);
        // pg_terminate_backend ends the sessions that call themselves checkwright, and the datname
        // condition confines this to the current test's database. exec() returns an error text, so
        // an empty string means that the statement ran.
        QCOMPARE(m_server->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE application_name = 'checkwright' AND datname = '%1'")
                                    .arg(m_server->name())),
                 QString());
        // The store first notices the ended session when it next uses it, so this one lookup
        // fails. The same store object must then answer again without being reopened by the
        // caller, with true for a stored name and false for another.
        const auto broken = store->hasClientWithFirstLine(QStringLiteral("Acme Co"));
        QVERIFY(!broken.ok());
        QVERIFY2(broken.error().contains(m_location.serverName()), qPrintable(broken.error()));
        const auto again = store->hasClientWithFirstLine(QStringLiteral("acme co"));
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(again.value(), true);
        QCOMPARE(store->hasClientWithFirstLine(QStringLiteral("Acme Corp")).value(), false);
    }

    void exportIsTheSameOnBothEngines()
    {
        // The values are those a CSV writer has to treat specially: a text beginning with =, a
        // comma, double quotes and a line break.
        const QList<ClientRecord> records = {
            client(QStringLiteral("=cmd"), QStringLiteral("a,b")),
            client(QStringLiteral("Two \"q\""), QStringLiteral("line\nbreak"))};
        fill(records);
        auto store = openStore();
        QVERIFY(store);
        QBuffer fromStore;
        fromStore.open(QIODevice::WriteOnly);
        QVERIFY(ClientExport::writeCsv(*store, fromStore).ok());

        // A second client file in a folder of its own takes the same records and serves as the
        // reference. The export of the store under test has to equal it byte for byte.
        QTemporaryDir reference;
        auto sqlite = ClientStore::open(reference.filePath(QStringLiteral("check.mdb")));
        QVERIFY(sqlite.ok());
        for (const ClientRecord& record : records)
            QVERIFY(sqlite.value()->insert(record).ok());
        QBuffer fromFile;
        fromFile.open(QIODevice::WriteOnly);
        QVERIFY(ClientExport::writeCsv(*sqlite.value(), fromFile).ok());
        QCOMPARE(fromStore.data(), fromFile.data());
        // Comparing two exports cannot show a mistake both make, so the content is checked once as
        // well: the text =cmd must be written with an apostrophe in front, which keeps a
        // spreadsheet from taking it for a formula.
        QVERIFY(fromStore.data().contains("'=cmd"));
    }

    // Another workstation, on a connection of its own, changes or deletes the first record after it
    // was shown here and before its edits are saved: the two edits are merged field by field, and only
    // fields both changed to different texts are asked about.
    void editsAreMergedWithAnotherWorkstationsChange_data()
    {
        QTest::addColumn<QString>("mine");       // typed here: "field=text;..." ("amount" is the Amount box)
        QTest::addColumn<QString>("theirs");     // stored there meanwhile, or "deleted"
        QTest::addColumn<QString>("again");      // stored there while the question is shown
        QTest::addColumn<int>("answer");         // -1: no question
        QTest::addColumn<QStringList>("asked");  // the question's field lines
        QTest::addColumn<QStringList>("stored"); // every record afterwards: address1|memo1|memo2|sig1|amount
        QTest::addColumn<QString>("boxes"); // the boxes afterwards, the same fields (the amount as stored)
        const int none = -1;
        const int yes = int(MessagePort::Answer::Yes);
        const int no = int(MessagePort::Answer::No);
        const int cancel = int(MessagePort::Answer::Cancel);
        // The second record is not touched by either side, so it appears unchanged in every
        // expected table. Reading the pattern address1|memo1|memo2|sig1|amount, it has memo1 "b",
        // no memo2, no sig1 and the amount 12.50.
        const QString second = QStringLiteral("Second|b|||12.50");
        QTest::newRow("only theirs changed")
            << ""
            << "memo2=theirs"
            << "" << none << QStringList() << QStringList{"First|a|theirs||12.50", second}
            << "First|a|theirs||12.50";
        QTest::newRow("only mine changed")
            << "memo1=mine"
            << ""
            << "" << none << QStringList() << QStringList{"First|mine|||12.50", second}
            << "First|mine|||12.50";
        QTest::newRow("both the same field the same")
            << "memo1=same"
            << "memo1=same"
            << "" << none << QStringList() << QStringList{"First|same|||12.50", second}
            << "First|same|||12.50";
        // "$20" and "20" are the same amount, so there is no question although both sides changed
        // the field. The other side's text "20" stays in the table, while the box, passed through
        // Money::storedAmount(), gives "20.00".
        QTest::newRow("both the same amount, written differently")
            << "amount=$20"
            << "amount=20;sig1=theirs"
            << "" << none << QStringList() << QStringList{"First|a||theirs|20", second}
            << "First|a||theirs|20.00";
        QTest::newRow("both different fields")
            << "memo1=mine;sig1=signed here"
            << "memo2=theirs"
            << "" << none << QStringList() << QStringList{"First|mine|theirs|signed here|12.50", second}
            << "First|mine|theirs|signed here|12.50";
        const QStringList memoAsked{QStringLiteral("memo1: yours \"mine\", theirs \"theirs\"")};
        // Yes settles the one disputed field for this side: memo1 becomes "mine". The fields
        // changed by one side alone are merged without being asked about, so memo2 comes from
        // there and sig1 from here.
        QTest::newRow("both the same field differently, write mine")
            << "memo1=mine;sig1=signed here"
            << "memo1=theirs;memo2=theirs"
            << "" << yes << memoAsked << QStringList{"First|mine|theirs|signed here|12.50", second}
            << "First|mine|theirs|signed here|12.50";
        // No gives up the disputed field and nothing more: memo1 stays "theirs", but the signature
        // typed here is still saved.
        QTest::newRow("both the same field differently, keep theirs")
            << "memo1=mine;sig1=signed here"
            << "memo1=theirs;memo2=theirs"
            << "" << no << memoAsked << QStringList{"First|theirs|theirs|signed here|12.50", second}
            << "First|theirs|theirs|signed here|12.50";
        // Cancel writes nothing at all. The table keeps the other side's memo1 and memo2 and has
        // no sig1, and the boxes keep what was typed, without the other side's memo2, so the user
        // can go on editing.
        QTest::newRow("both the same field differently, keep editing")
            << "memo1=mine;sig1=signed here"
            << "memo1=theirs;memo2=theirs"
            << "" << cancel << memoAsked << QStringList{"First|theirs|theirs||12.50", second}
            << "First|mine||signed here|12.50";
        // The question shows both amounts in the stored form: 30 was typed here, but the line
        // reads "30.00". Yes then stores that form.
        QTest::newRow("amounts differ")
            << "amount=30"
            << "amount=40.00"
            << "" << yes << QStringList{"amount: yours \"30.00\", theirs \"40.00\""}
            << QStringList{"First|a|||30.00", second} << "First|a|||30.00";
        // The merge is written against the record read again at the write: a change stored while the
        // user answers is kept.
        QTest::newRow("changed again while asked")
            << "memo1=mine"
            << "memo1=theirs"
            << "memo2=later" << yes << memoAsked << QStringList{"First|mine|later||12.50", second}
            << "First|mine|later||12.50";
        // The disputed field itself changes once more during the first question, from "theirs" to
        // "later". The Yes was given for the older text, so a second question follows, and the
        // second Yes stores "mine".
        QTest::newRow("changed again while asked, the same field")
            << "memo1=mine"
            << "memo1=theirs"
            << "memo1=later" << yes << memoAsked << QStringList{"First|mine|||12.50", second}
            << "First|mine|||12.50";
        // The record is gone, so Yes adds the edited client as a new one. It comes behind Second
        // in the table's order instead of returning to its old first place.
        QTest::newRow("deleted meanwhile, store as new")
            << "memo1=mine"
            << "deleted"
            << "" << yes << QStringList() << QStringList{second, "First|mine|||12.50"}
            << "First|mine|||12.50";
        // Dropping the edit leaves Second as the remaining client, and the boxes move on to it.
        // chopped(5) takes off "12.50" and the same text is put back, so the expected boxes are
        // again "Second|b|||12.50".
        QTest::newRow("deleted meanwhile, drop")
            << "memo1=mine"
            << "deleted"
            << "" << no << QStringList() << QStringList{second} << second.chopped(5) + "12.50";
        // The client stays deleted in the table, while the boxes still hold its edited text and
        // the edit stays pending.
        QTest::newRow("deleted meanwhile, keep editing")
            << "memo1=mine"
            << "deleted"
            << "" << cancel << QStringList() << QStringList{second} << "First|mine|||12.50";
    }
    // The order of steps makes the conflict: activate() reads the first record, the edits are
    // typed into the boxes, the other store changes the same record, and then saveCurrent() runs
    // with a record that is out of date.
    void editsAreMergedWithAnotherWorkstationsChange()
    {
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, again);
        QFETCH(int, answer);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, stored);
        QFETCH(QString, boxes);
        fill({client(QStringLiteral("First"), QStringLiteral("a")),
              client(QStringLiteral("Second"), QStringLiteral("b"))});
        PlainBoxes shownBoxes;
        ClientRecordset recordset(shownBoxes);
        ScriptedMessagePort messages;
        StoreLocation::use(m_location);
        RecordActions commands(recordset, shownBoxes, nullptr);
        QVERIFY(commands.activate());
        const auto other = openStore(); // the other workstation's own connection
        QVERIFY(other);
        const qint64 first = other->keys().value().first();
        // Turns a specification into changes: "memo1=mine;sig1=signed here" gives memo1 the text
        // "mine" and sig1 the text "signed here". Everything behind the first = belongs to the
        // value, and an empty specification gives no changes. The column's index in columnNames()
        // is used as the Field number, so a name in the data rows has to be spelled as it is
        // there.
        const auto changes = [](const QString& spec) {
            ClientRecord::Changes changes;
            for (const QString& pair : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString column = pair.section(QLatin1Char('='), 0, 0);
                changes.insert(ClientRecord::Field(ClientRecord::columnNames().indexOf(column)),
                               pair.section(QLatin1Char('='), 1));
            }
            return changes;
        };
        const ClientRecord::Changes typed = changes(mine);
        // The amount has a box of its own that takes the text as a user types it, such as "$20".
        // The other fields are set by their Field number.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            if (it.key() == ClientRecord::amount)
                shownBoxes.setAmountText(it.value());
            else
                shownBoxes.setFieldText(it.key(), it.value());
        }
        if (theirs == QLatin1String("deleted"))
            QCOMPARE(other->remove(first).value(), ClientStore::WriteOutcome::Written);
        else if (!theirs.isEmpty())
            QCOMPARE(other->update(first, changes(theirs)).value(), ClientStore::WriteOutcome::Written);
        // Runs while a question is open, before its answer is used. The size check limits the
        // change to the first question; without it the row that is asked twice would store another
        // change during the second question as well.
        if (!again.isEmpty())
            messages.onAsk = [&] {
                if (messages.shown().size() == 1)
                    QCOMPARE(other->update(first, changes(again)).value(),
                             ClientStore::WriteOutcome::Written);
            };
        // The answer is queued twice because a change to the same field during the first question
        // brings a second one. The rows with -1 queue nothing, as no question may appear there.
        for (int asking = 0; answer >= 0 && asking < 2; ++asking)
            messages.queueAnswer(MessagePort::Answer(answer));
        commands.saveCurrent();

        if (answer < 0) {
            QCOMPARE(messages.texts(), QStringList());
        } else {
            QVERIFY(!messages.shown().isEmpty());
            QCOMPARE(messages.shown().first().buttons, MessagePort::Buttons::YesNoCancel);
            const QString question = messages.shown().first().text;
            if (theirs == QLatin1String("deleted"))
                QVERIFY2(question.contains(QLatin1String("deleted")), qPrintable(question));
            // Only the fields both changed to different texts, each with both texts.
            const QStringList lines = question.split(QLatin1Char('\n')).filter(QStringLiteral(": yours \""));
            QCOMPARE(lines, asked);
        }
        // A change of the same field while the question is shown is asked about once more.
        QCOMPARE(messages.shown().size(),
                 answer < 0 ? 0 : (again.startsWith(QLatin1String("memo1")) ? 2 : 1));

        const auto row = [](const ClientRecord& record, const QString& amount) {
            return QStringList{record[ClientRecord::address1], record[ClientRecord::memo1],
                               record[ClientRecord::memo2], record[ClientRecord::sig1], amount}
                .join(QLatin1Char('|'));
        };
        QStringList rows;
        // this-> is needed because the fetched column named stored hides the member function of
        // that name.
        for (const ClientRecord& record : this->stored())
            rows.append(row(record, record[ClientRecord::amount]));
        QCOMPARE(rows, stored);
        ClientRecord shown;
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            shown[field] = shownBoxes.fieldText(field);
        // The amount is taken from its own box and brought into the stored form before comparing,
        // so the data rows can give it as 12.50 or 20.00 however the box displays it.
        QCOMPARE(row(shown, Money::storedAmount(shownBoxes.amountText())), boxes);
        // Nothing is left pending unless the user chose to keep editing.
        QCOMPARE(recordset.hasPendingEdits(), answer == int(MessagePort::Answer::Cancel));
        StoreLocation::use(StoreLocation::file(m_dir.filePath(QStringLiteral("unused.mdb"))));
    }

    // This workstation shows the last client while another removes it and adds a client: the new client
    // gets a key of its own, so the save of the edit here and a Delete here find their client gone
    // instead of writing into or removing the new one. Keys given later, in another session and many in
    // one write, are above the removed ones too.
    void aRemovedLastClientsKeyGoesToNoNewClient()
    {
        fill({client(QStringLiteral("First"), QStringLiteral("a")),
              client(QStringLiteral("Second"), QStringLiteral("b"))});
        auto here = openStore();
        auto other = openStore(); // the other workstation's own connection
        QVERIFY(here && other);
        // The last client matters here, because removing it lowers the highest key in the table.
        // With keys 1 and 2, a new key formed as the highest one plus 1 would be 2 again once 2 is
        // removed, and the copy shown here would then point at a stranger's record.
        const qint64 last = here->keys().value().last();
        const ClientRecord shown = here->read(last).value();
        QCOMPARE(other->remove(last).value(), ClientStore::WriteOutcome::Written);
        const ClientRecord third = client(QStringLiteral("Third"), QStringLiteral("c"));
        const Result<qint64> added = other->insert(third);
        QVERIFY2(added.ok(), qPrintable(added.error()));
        QVERIFY(added.value() > last);

        // The edit is saved with the old key and the record as it was shown. As the key was not
        // given out again, the store finds no such client and reports DeletedMeanwhile; that is an
        // outcome of a successful call, not an error. The delete below is answered the same way,
        // and the third client is then read back unchanged.
        const auto saved = here->updateMerging(last, shown, {{ClientRecord::memo1, QStringLiteral("mine")}});
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        QCOMPARE(saved->outcome, ClientStore::WriteOutcome::DeletedMeanwhile);
        const auto removed = here->removeIfUnchanged(last, shown);
        QVERIFY2(removed.ok(), qPrintable(removed.error()));
        QCOMPARE(removed->outcome, ClientStore::WriteOutcome::DeletedMeanwhile);
        QCOMPARE(other->read(added.value()).value(), third);

        // Both stores are closed so that the next one starts a new session. The rule about removed
        // keys has to come from the database itself and not from something an open store
        // remembers.
        here.reset();
        other.reset();
        auto later = openStore();
        QVERIFY(later);
        QCOMPARE(later->remove(added.value()).value(), ClientStore::WriteOutcome::Written);
        const QList<ClientRecord> batch{client(QStringLiteral("Fourth")), client(QStringLiteral("Fifth"))};
        qsizetype next = 0;
        // insertAll() pulls its records from this function: true means that the record was filled
        // in, false that there are no more. The end is tested before batch.at(next++), so the
        // index never passes the last element.
        const Status stored = later->insertAll([&](ClientRecord& record) {
            if (next == batch.size())
                return Result<bool>::success(false);
            record = batch.at(next++);
            return Result<bool>::success(true);
        });
        QVERIFY2(stored.ok(), qPrintable(stored.error()));
        const QList<qint64> keys = later->keys().value();
        QCOMPARE(keys.size(), 3);
        // The keys left are those of First, Fourth and Fifth. The last two must lie above the key
        // of Third, which was the highest until it was removed a moment ago.
        QVERIFY(keys.at(1) > added.value() && keys.at(2) > keys.at(1));
        QCOMPARE(later->read(keys.at(2)).value(), batch.last());
    }

    // The order import (a savepoint for each order, one of them taken back) and copy-clients into a
    // database whose last client was removed give every new client a key above the removed one.
    void importAndCopyGiveKeysAboveARemovedLastClient()
    {
        // Gives back the key that was removed, or -1 when the removal did not happen, which the
        // callers check with removed > 0.
        const auto removeTheLast = [](ClientStore& store) -> qint64 {
            const qint64 last = store.keys().value().last();
            return store.remove(last).value() == ClientStore::WriteOutcome::Written ? last : -1;
        };
        // Exactly one old client may lie below the removed key and the rest must lie above it.
        // adjacent_find with greater_equal looks for a neighbouring pair that does not ascend, and
        // finding none is the good case. With 2 removed, the keys 1, 3, 4 pass and 1, 2, 3 do not.
        const auto keysAfter = [](ClientStore& store, qint64 removed) {
            const QList<qint64> keys = store.keys().value();
            return keys.size() > 1 && keys.at(0) < removed && keys.at(1) > removed &&
                   std::adjacent_find(keys.cbegin(), keys.cend(), std::greater_equal<qint64>()) ==
                       keys.cend();
        };
        fill({client(QStringLiteral("First")), client(QStringLiteral("Second"))});
        qint64 removed = -1;
        {
            auto store = openStore();
            QVERIFY(store);
            removed = removeTheLast(*store);
            QVERIFY(removed > 0);
        }
        // For a server the program has to be told the database. For SQLite no argument is needed,
        // since m_dir is passed as the data folder and check.mdb lies in it.
        QStringList arguments;
        if (m_location.isServer())
            arguments = QStringList{QStringLiteral("--database"), m_server->url()};
        const ProgramRun imported =
            runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir.path(), m_dir.path(),
                       arguments << QStringLiteral("import")
                                 << QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/orders.mbox"));
        QCOMPARE(imported.exitCode, 1); // the order without an amount is refused
        {
            auto store = openStore();
            QVERIFY(store);
            // First is left from before, and two of the mailbox's three orders are saved, which
            // makes three.
            QCOMPARE(store->keys().value().size(), 3);
            QVERIFY(keysAfter(*store, removed));
        }

        // The copy has a target with the same history: two clients, the last of them removed. It
        // is a SQLite file in both runs, so the PostgreSQL run copies from a server into a file.
        const QString target = m_dir.filePath(QStringLiteral("target.mdb"));
        QFile::remove(target);
        qint64 removedThere = -1;
        {
            auto store = ClientStore::open(target);
            QVERIFY(store.ok());
            for (const QString& name : {QStringLiteral("Kept"), QStringLiteral("Removed")})
                QVERIFY(store.value()->insert(client(name)).ok());
            removedThere = removeTheLast(*store.value());
            QVERIFY(removedThere > 0);
        }
        const CliRun copied =
            runCommandLine({QStringLiteral("copy-clients"), QStringLiteral("--from"), storeText(),
                            QStringLiteral("--to"), target, QStringLiteral("--append")});
        QVERIFY2(copied.exitCode == 0, qPrintable(copied.err));
        auto store = ClientStore::open(target);
        QVERIFY(store.ok());
        // Kept and the three clients of the source make four.
        QCOMPARE(store.value()->keys().value().size(), 4);
        QVERIFY(keysAfter(*store.value(), removedThere));
    }

    // Another workstation changes or deletes the record shown here before Delete is pressed: nothing
    // is deleted unseen; a change is shown and the user chooses.
    void deleteNeverRemovesAnotherWorkstationsChangeUnseen_data()
    {
        QTest::addColumn<QString>("otherDoes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("storedNames"); // address1 of every stored record, in table order
        QTest::addColumn<QString>("boxName");         // address1 in the boxes afterwards
        QTest::addColumn<QString>("boxMemo2");        // memo2 in the boxes afterwards
        const int yes = int(MessagePort::Answer::Yes);
        const int no = int(MessagePort::Answer::No);
        const int cancel = int(MessagePort::Answer::Cancel);
        // After the delete the boxes show Second, the client that is left, whose memo2 is empty.
        QTest::newRow("changed, delete all the same") << "change" << yes << QStringList{"Second"} << "Second"
                                                      << "";
        // No keeps the record and reads it again, so the other side's memo2 appears in the boxes.
        QTest::newRow("changed, keep and show theirs")
            << "change" << no << QStringList{"First", "Second"} << "First"
            << "theirs";
        // Cancel keeps the record too but leaves the boxes as they were: memo2 is still empty
        // there, although the table already holds "theirs".
        QTest::newRow("changed, delete nothing now")
            << "change" << cancel << QStringList{"First", "Second"} << "First"
            << "";
        // The answer -1 means that no choice is offered. A notice says that the client is already
        // deleted, and the boxes go on to Second.
        QTest::newRow("deleted") << "remove" << -1 << QStringList{"Second"} << "Second"
                                 << "";
    }
    void deleteNeverRemovesAnotherWorkstationsChangeUnseen()
    {
        QFETCH(QString, otherDoes);
        QFETCH(int, answer);
        QFETCH(QStringList, storedNames);
        QFETCH(QString, boxName);
        QFETCH(QString, boxMemo2);
        fill({client(QStringLiteral("First")), client(QStringLiteral("Second"))});
        PlainBoxes boxes;
        ClientRecordset recordset(boxes);
        ScriptedMessagePort messages;
        StoreLocation::use(m_location);
        RecordActions commands(recordset, boxes, nullptr);
        QVERIFY(commands.activate());
        // The other program runs after activate(), so the boxes still show the record as it was
        // before. The "1" is a record number counted from 1, which is First, not a key.
        if (otherDoes == QLatin1String("remove"))
            QVERIFY(otherWorkstation({QStringLiteral("remove"), storeText(), QStringLiteral("1")}));
        else
            QVERIFY(otherWorkstation({QStringLiteral("change"), storeText(), QStringLiteral("1"),
                                      QStringLiteral("memo2"), QStringLiteral("theirs")}));
        if (answer >= 0)
            messages.queueAnswer(MessagePort::Answer(answer));
        commands.deleteCurrent();

        QCOMPARE(messages.shown().size(), 1);
        const QString shown = messages.shown().first().text;
        if (answer >= 0) {
            QCOMPARE(messages.shown().first().buttons, MessagePort::Buttons::YesNoCancel);
            // The question sets the text shown here against the one stored meanwhile. memo2 was
            // empty when the record was read, hence the empty quotes.
            QVERIFY2(shown.contains(QLatin1String("memo2: shown here \"\", theirs \"theirs\"")),
                     qPrintable(shown));
        } else {
            QCOMPARE(shown, QStringLiteral("Another workstation already deleted this client record; nothing "
                                           "was deleted here."));
        }
        QStringList names;
        for (const ClientRecord& record : stored())
            names.append(record[ClientRecord::address1]);
        QCOMPARE(names, storedNames);
        QCOMPARE(boxes.fieldText(ClientRecord::address1), boxName);
        QCOMPARE(boxes.fieldText(ClientRecord::memo2), boxMemo2);
        StoreLocation::use(StoreLocation::file(m_dir.filePath(QStringLiteral("unused.mdb"))));
    }

    // A server that stops during the session, or lacks the database: a message naming the server and
    // what to do; what was typed stays in the boxes and the store works again once the server is back.
    void aFailingServerIsNamedAndLosesNothing()
    {
        if (!m_location.isServer())
            QSKIP("a server's failures");
        // This test stops a server, so it starts one of its own and leaves the one the other tests
        // share running.
        QTemporaryDir own;
        const QString details = own.filePath(QStringLiteral("details"));
        QProcess start;
        start.start(QStringLiteral(CHECKWRIGHT_TESTSERVER_START), {details});
        QVERIFY(start.waitForFinished(60000) && start.exitCode() == 0);
        const auto stopServer = [&] {
            QProcess stop;
            stop.start(QStringLiteral(CHECKWRIGHT_TESTSERVER_STOP), {details});
            stop.waitForFinished(60000);
        };
        const QByteArray previous = qgetenv("CHECKWRIGHT_TEST_SERVER");
        // TestServerDatabase is given no server, so the variable names the new one for just as
        // long as the object is being made. It is put back at once, before the first check that
        // could leave the function, so that later tests find the shared server again.
        qputenv("CHECKWRIGHT_TEST_SERVER", details.toUtf8());
        auto database = std::make_unique<TestServerDatabase>(QStringLiteral("failing"));
        qputenv("CHECKWRIGHT_TEST_SERVER", previous);
        QVERIFY2(database->ok(), qPrintable(database->error()));
        const StoreLocation location = database->location();

        // Appending to the URL changes the database name at its end. The server answers but has no
        // such database, and the message must then advise creating it instead of saying that the
        // server is down.
        StoreLocation missing = StoreLocation::fromUrl(database->url() + QStringLiteral("_missing")).value();
        const auto refused = ClientStore::open(missing, ClientStore::Options());
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().contains(missing.serverName()) &&
                     refused.error().contains(QLatin1String("create the database")),
                 qPrintable(refused.error()));

        {
            auto store = ClientStore::open(location, ClientStore::Options());
            QVERIFY(store.ok());
            QVERIFY(store.value()->insert(client(QStringLiteral("Kept"))).ok());
        }
        PlainBoxes boxes;
        ClientRecordset recordset(boxes);
        ScriptedMessagePort messages;
        StoreLocation::use(location);
        RecordActions commands(recordset, boxes, nullptr);
        QVERIFY(commands.activate());
        // The edit is typed while the server still runs, and the server is stopped before the
        // save. The save must fail with one message, leaving the text in its box and the edit
        // pending.
        boxes.setFieldText(ClientRecord::memo1, QStringLiteral("typed while the server stopped"));
        stopServer();
        commands.saveCurrent();
        QCOMPARE(messages.shown().size(), 1);
        const QString message = messages.shown().first().text;
        QVERIFY2(message.contains(location.serverName()) &&
                     message.contains(QLatin1String("server is running")),
                 qPrintable(message));
        QCOMPARE(boxes.fieldText(ClientRecord::memo1), QStringLiteral("typed while the server stopped"));
        QVERIFY(recordset.hasPendingEdits());
        // Moving on is refused the same way, keeping the edits.
        QVERIFY(!recordset.navigate(ClientRecordset::Move::Next));
        QCOMPARE(boxes.fieldText(ClientRecord::memo1), QStringLiteral("typed while the server stopped"));
        database.reset();
        StoreLocation::use(StoreLocation::file(m_dir.filePath(QStringLiteral("unused.mdb"))));
    }

    // copy-clients between check.mdb and the store under test, both ways: every record in table
    // order, a target holding records refused unless --append, and the export afterwards identical.
    void copyClientsRoundTrip()
    {
        if (!m_location.isServer())
            QSKIP("copies between check.mdb and a server");
        // m_dir is shared by the tests of this class, so files of these names are removed first.
        // Otherwise the copy could meet clients already in its target and be refused.
        const QString file = m_dir.filePath(QStringLiteral("source.mdb"));
        const QString back = m_dir.filePath(QStringLiteral("back.mdb"));
        QFile::remove(file);
        QFile::remove(back);
        QList<ClientRecord> records;
        {
            auto source = ClientStore::open(file);
            QVERIFY(source.ok());
            // The names run from Client 50 down to Client 1, so a copy that sorts by name would
            // not keep the order. The apostrophes in the memos have to survive both directions.
            for (int i = 0; i < 50; ++i) {
                records.append(
                    client(QStringLiteral("Client %1").arg(50 - i), QStringLiteral("memo '%1'").arg(i)));
                QVERIFY(source.value()->insert(records.last()).ok());
            }
        }
        const auto copy = [](const QStringList& arguments, QString* errorText = nullptr) {
            const CliRun run = runCommandLine(QStringList{QStringLiteral("copy-clients")} + arguments);
            if (errorText)
                *errorText = run.err;
            return run.exitCode;
        };
        const QString url = storeText();
        // The first copy goes into an empty database and succeeds. The second one, with the same
        // arguments, meets 50 clients and is refused with a hint at --append, and the count stays
        // at 50. With --append further down, the same copy brings it to 100.
        QCOMPARE(copy({QStringLiteral("--from"), file, QStringLiteral("--to"), url}), 0);
        QCOMPARE(stored(), records);
        QString refusal;
        QCOMPARE(copy({QStringLiteral("--from"), file, QStringLiteral("--to"), url}, &refusal), 1);
        QVERIFY2(refusal.contains(QLatin1String("--append")), qPrintable(refusal));
        QCOMPARE(stored().size(), 50);
        QCOMPARE(copy({QStringLiteral("--from"), url, QStringLiteral("--to"), back}), 0);

        const auto csv = [](const QString& path) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            auto store = ClientStore::open(path);
            if (store)
                (void)ClientExport::writeCsv(*store.value(), buffer);
            return buffer.data();
        };
        // back.mdb was filled from the server and source.mdb is where the records began. Equal
        // exports show that nothing was lost, changed or reordered on the way there and back.
        QCOMPARE(csv(back), csv(file));
        QCOMPARE(
            copy({QStringLiteral("--from"), file, QStringLiteral("--to"), url, QStringLiteral("--append")}),
            0);
        QCOMPARE(stored().size(), 100);
        // A password inside the URL is refused. The message points to the .pgpass file and must
        // not repeat the password.
        QCOMPARE(copy({QStringLiteral("--from"), file, QStringLiteral("--to"),
                       QStringLiteral("postgresql://u:secret@h/db")},
                      &refusal),
                 1);
        QVERIFY2(refusal.contains(QLatin1String(".pgpass")) && !refusal.contains(QLatin1String("secret")),
                 qPrintable(refusal));
    }

    // The server ends the program's session (a restart, an administrator): the operation under way
    // fails with a message naming the server, and the next one connects again and works.
    // Two spellings of one store are one store: copying it onto itself, even with --append, is refused
    // and doubles nothing.
    void copyClientsRefusesTheSameStoreSpeltAnotherWay_data()
    {
        QTest::addColumn<bool>("forServer");
        QTest::addColumn<QString>("spelling");
        QTest::newRow("linked folder") << false << "linked/check.mdb";
        QTest::newRow("hard link") << false << "hard.mdb";
        QTest::newRow("roundabout path") << false << "sub/../check.mdb";
        QTest::newRow("socket folder with a trailing /") << true << "trailing %2F";
        QTest::newRow("user left out") << true << "no user";
    }
    void copyClientsRefusesTheSameStoreSpeltAnotherWay()
    {
        QFETCH(bool, forServer);
        QFETCH(QString, spelling);
        if (forServer != m_location.isServer())
            QSKIP("a spelling of the other engine");
        fill({client(QStringLiteral("First")), client(QStringLiteral("Second"))});
        QString target;
        const QByteArray previousUser = qgetenv("PGUSER");
        if (!forServer) {
            namespace fs = std::filesystem;
            // Files from the row before are still in m_dir and would make the links fail, so they
            // are removed first. "linked" is a symbolic link to the folder itself, so
            // linked/check.mdb leads to the very file the store has open.
            const QString linked = m_dir.filePath(QStringLiteral("linked"));
            QFile::remove(linked);
            QVERIFY(QFile::link(m_dir.path(), linked));
            QFile::remove(m_dir.filePath(QStringLiteral("hard.mdb")));
            std::error_code error;
            // A hard link is a second name for the same file with a path of its own. Resolving the
            // two paths gives two different results, so paths alone do not show that this is one
            // store.
            fs::create_hard_link(
                QFileInfo(m_location.path()).filesystemAbsoluteFilePath(),
                QFileInfo(m_dir.filePath(QStringLiteral("hard.mdb"))).filesystemAbsoluteFilePath(), error);
            QVERIFY2(!error, error.message().c_str());
            // The folder has to exist, as the system walks through sub before it goes back up with
            // "..".
            QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
            target = m_dir.filePath(spelling);
        } else if (spelling == QLatin1String("no user")) {
            // Without a user in the URL the PostgreSQL client library takes the one in PGUSER, so
            // both spellings lead to the same login. The comparison after it makes sure that
            // replace() found something to take out.
            target = storeText().replace(QLatin1String("checkwright@"), QString());
            QVERIFY(target != storeText());
            qputenv("PGUSER", "checkwright");
        } else {
            // The host is the folder of the server's socket, and in the URL its slashes are
            // percent-encoded. Adding %2F gives the same folder with a slash at the end.
            const QString host = QString::fromUtf8(QUrl::toPercentEncoding(m_server->host()));
            target = storeText().replace(host, host + QStringLiteral("%2F"));
            QVERIFY(target != storeText());
        }
        const CliRun run =
            runCommandLine({QStringLiteral("copy-clients"), QStringLiteral("--from"), storeText(),
                            QStringLiteral("--to"), target, QStringLiteral("--append")});
        qputenv("PGUSER", previousUser);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("the same store")), qPrintable(run.err));
        // Had the copy gone ahead, the two clients would have been appended to themselves and
        // there would be four.
        QCOMPARE(stored().size(), 2);
    }

    // A target file that is not a client database is refused before anything is written there.
    void copyClientsWritesOnlyIntoADatabase_data()
    {
        QTest::addColumn<QString>("target");   // under the temporary folder; "data" is the data folder
        QTest::addColumn<QByteArray>("bytes"); // what the target holds before; a folder when "folder"
        QTest::addColumn<QString>("says");
        // The bytes column has three special cases. The text "folder" stands for a folder in place
        // of a file; QByteArray() is null and means that nothing is there; QByteArray("") is empty
        // but not null and means a file of zero bytes. The last two are told apart by isNull(), so
        // one must not be written for the other.
        QTest::newRow("folder") << "folder" << QByteArray("folder") << "is a folder";
        QTest::newRow("login.txt not there yet") << "data/login.txt" << QByteArray() << "login.txt";
        QTest::newRow("payto.txt") << "data/payto.txt" << QByteArray("Pay to the order of\n") << "payto.txt";
        QTest::newRow("a text file") << "notes.txt" << QByteArray("my notes\n") << "not a client database";
        QTest::newRow("an empty file") << "empty.mdb" << QByteArray("") << "not a client database";
    }
    void copyClientsWritesOnlyIntoADatabase()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        if (m_location.isServer())
            QSKIP("the targets are files");
        fill({client(QStringLiteral("First"))});
        QDir place(m_dir.filePath(QStringLiteral("targets")));
        // Clears what the row before left behind. removeRecursively() also returns true when the
        // folder does not exist, so the first row passes as well.
        QVERIFY(place.removeRecursively());
        QVERIFY(place.mkpath(QStringLiteral("data")));
        const QString path = place.filePath(target);
        const bool existed = !bytes.isNull();
        if (bytes == "folder") {
            QVERIFY(place.mkpath(target));
        } else if (existed) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const CliRun run =
            runCommandLine({QStringLiteral("--data-dir"), place.filePath(QStringLiteral("data")),
                            QStringLiteral("copy-clients"), QStringLiteral("--from"), storeText(),
                            QStringLiteral("--to"), path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        // Beyond the error message, the target must be as it was: the folder still empty, the file
        // with the same bytes, and a file that was not there still not created.
        if (bytes == "folder") {
            QVERIFY(QDir(path).isEmpty());
        } else if (existed) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        } else {
            QVERIFY(!QFileInfo::exists(path));
        }
    }

    void aBrokenSessionIsConnectedAgain()
    {
        if (!m_location.isServer())
            QSKIP("a server's sessions");
        fill({client(QStringLiteral("One")), client(QStringLiteral("Two"))});
        PlainBoxes boxes;
        ClientRecordset recordset(boxes);
        ScriptedMessagePort messages;
        StoreLocation::use(m_location);
        RecordActions commands(recordset, boxes, nullptr);
        QVERIFY(commands.activate());
        // Ends the program's sessions on this test's database from outside, after the first record
        // was shown. The recordset cannot know of it until its next use of the store.
        QCOMPARE(m_server->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE application_name = 'checkwright' AND datname = '%1'")
                                    .arg(m_server->name())),
                 QString());
        boxes.setFieldText(ClientRecord::memo1, QStringLiteral("typed"));
        // This save meets the ended session and fails with one message naming the server. The
        // typed text stays in the box, and the second save below, with nothing typed again,
        // connects anew and writes it.
        commands.saveCurrent();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().contains(m_location.serverName()),
                 qPrintable(messages.texts().first()));
        QCOMPARE(boxes.fieldText(ClientRecord::memo1), QStringLiteral("typed"));
        messages.clear();
        commands.saveCurrent();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(stored().first()[ClientRecord::memo1], QStringLiteral("typed"));
        QVERIFY(recordset.moveNext());
        QCOMPARE(boxes.fieldText(ClientRecord::address1), QStringLiteral("Two"));
        StoreLocation::use(StoreLocation::file(m_dir.filePath(QStringLiteral("unused.mdb"))));
    }

    // The program's own commands on the store: import (with its duplicate lookup), print and export.
    // The find answers from its index on both engines, and the index follows later writes.
    void findByNameLineAndNumbers_data()
    {
        // Besides whole words, the rows cover the beginning of a word in an address line, the
        // beginning of a transit number, and the second part of the account 7788-4455.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::newRow("name words") << QStringLiteral("jane doe") << QStringLiteral("Jane Doe");
        QTest::newRow("address line") << QStringLiteral("springf") << QStringLiteral("Abe Lincoln");
        QTest::newRow("check number") << QStringLiteral("1043") << QStringLiteral("Jane Doe");
        QTest::newRow("transit") << QStringLiteral("0110") << QStringLiteral("Mia Rossi");
        QTest::newRow("account part") << QStringLiteral("4455") << QStringLiteral("Mia Rossi");
    }

    void findByNameLineAndNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        ClientRecord jane = client(QStringLiteral("Jane Doe"));
        jane[ClientRecord::checknumber] = QStringLiteral("1043");
        ClientRecord abe = client(QStringLiteral("Abe Lincoln"));
        abe[ClientRecord::address3] = QStringLiteral("Springfield, IL 62701");
        ClientRecord mia = client(QStringLiteral("Mia Rossi"));
        mia[ClientRecord::transit] = QStringLiteral("011000138");
        mia[ClientRecord::account] = QStringLiteral("7788-4455");
        // Janet Dolittle Smith stands before Jane Doe in the table. A search that was content with
        // "jane" would put her first; "doe" rules her out, since none of her words begins with it.
        fill({abe, client(QStringLiteral("Janet Dolittle Smith")), jane, mia});
        auto store = openStore();
        QVERIFY(store);
        ClientSearch search(*store);
        const auto found = search.find(typed);
        QVERIFY2(found.ok(), qPrintable(found.error()));
        QVERIFY(!found->isEmpty());
        QCOMPARE(found->first().name, first);
        const auto keys = store->keys();
        QVERIFY(keys->contains(found->first().key));
        QCOMPARE(store->read(found->first().key).value()[ClientRecord::address1], first);

        // Another workstation renames the client: the next find knows the new name only.
        const qsizetype number = keys->indexOf(found->first().key) + 1;
        // The other program takes a record number, which is the place in the table's order counted
        // from 1. Jane Doe is at index 2 of the keys and is therefore changed as number 3. The
        // same ClientSearch object is then asked again and must find the new name.
        QVERIFY(otherWorkstation({QStringLiteral("change"), storeText(), QString::number(number),
                                  QStringLiteral("address1"), QStringLiteral("Zelda Quux")}));
        QCOMPARE(search.find(QStringLiteral("zelda"))->size(), 1);
        if (typed == QLatin1String("jane doe"))
            QVERIFY(search.find(typed)->isEmpty()); // Janet Dolittle Smith has no word starting "doe"
    }

    // A write begun inside an open one is a savepoint: taken back alone, or made part of the write
    // around it, which alone makes it last.
    void aWriteInsideAWriteIsTakenBackAlone()
    {
        auto store = openStore();
        QVERIFY(store);
        {
            // The first transaction on the store is the real one, and the second, begun while it
            // is open, reports itself as nested. The inner block ends without a commit, which
            // takes back "Taken back" and nothing else: First stays, and Second can still be
            // added.
            StoreTransaction outer(*store);
            QVERIFY2(outer.began().ok(), qPrintable(outer.began().error()));
            QVERIFY(!outer.isNested());
            QVERIFY(store->insert(client(QStringLiteral("First"))).ok());
            {
                StoreTransaction inner(*store);
                QVERIFY2(inner.began().ok(), qPrintable(inner.began().error()));
                QVERIFY(inner.isNested());
                QVERIFY(store->insert(client(QStringLiteral("Taken back"))).ok());
            }
            QVERIFY(store->insert(client(QStringLiteral("Second"))).ok());
            // Nothing of it is seen by another connection before the commit.
            QCOMPARE(stored().size(), 0);
            // This one commit makes First and Second last together. Until then the other
            // connection counted no records at all.
            QVERIFY(outer.commit().ok());
        }
        {
            // An outer transaction that ends without a commit loses its insert, so "Never
            // committed" is missing from the names read back below.
            StoreTransaction uncommitted(*store);
            QVERIFY(store->insert(client(QStringLiteral("Never committed"))).ok());
        }
        QStringList names;
        for (const ClientRecord& record : stored())
            names.append(record[ClientRecord::address1]);
        QCOMPARE(names, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
        // The store writes on its own again after the writes around its inserts ended.
        QVERIFY(store->insert(client(QStringLiteral("Third"))).ok());
        QCOMPARE(stored().size(), 3);
    }

    // A mailbox goes in through one write, each message a savepoint of its own: an order the
    // database refuses takes back only itself, the messages after it are still saved, and the report
    // names which were saved.
    void aMailboxOrderTheDatabaseRefusesTakesBackOnlyItself()
    {
        {
            auto store = openStore();
            QVERIFY(store);
            // The store is opened first so that the table exists. The rule against one name is
            // then put into the database itself, as a constraint on the server and as a trigger in
            // SQLite, so the refusal comes at the insert and not from the program's own checks.
            QSqlQuery refuse = store->query();
            const QString statement =
                m_location.isServer()
                    ? QStringLiteral("ALTER TABLE checkinformation ADD CONSTRAINT no_sample "
                                     "CHECK (address1 <> 'Jane Q. Sample')")
                    : QStringLiteral("CREATE TRIGGER no_sample BEFORE INSERT ON checkinformation "
                                     "WHEN NEW.address1 = 'Jane Q. Sample' "
                                     "BEGIN SELECT RAISE(ABORT, 'no sample clients'); END");
            QVERIFY2(refuse.exec(statement), qPrintable(refuse.lastError().text()));
        }
        // The three messages twice: José saved, 1002 without its amount, Jane refused by the database.
        QFile fixture(QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/orders.mbox"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray messages = fixture.readAll();
        const QString mailbox = m_dir.filePath(QStringLiteral("twice.mbox"));
        QFile twice(mailbox);
        // With the three messages written twice, the mailbox numbers run from 1 to 6. Messages 1
        // and 4 are saved, 2 and 5 lack their amount, and 3 and 6 are refused by the database.
        // Message 4 is the important one: it shows that the write goes on after a refusal.
        QVERIFY(twice.open(QIODevice::WriteOnly) && twice.write(messages + "\n" + messages) > 0);
        twice.close();

        QStringList arguments;
        if (m_location.isServer())
            arguments = QStringList{QStringLiteral("--database"), m_server->url()};
        const ProgramRun imported =
            runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir.path(), m_dir.path(),
                       arguments << QStringLiteral("import") << mailbox);
        QCOMPARE(imported.exitCode, 1);
        const QStringList saved =
            QString::fromUtf8(imported.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(saved.size(), 2);
        QVERIFY2(saved.at(0).contains(QLatin1String(", message 1 (")) &&
                     saved.at(1).contains(QLatin1String(", message 4 (")),
                 qPrintable(saved.join(QLatin1Char('\n'))));
        // One report a refused message, each beginning with its source; a server's reason may run over
        // several lines (its DETAIL).
        QStringList refused = imported.err.split(mailbox + QStringLiteral(", message "));
        // Splitting at the text each report begins with leaves an empty first piece, unless
        // something else was printed before the first report. The four other pieces begin with
        // their message numbers 2, 3, 5 and 6.
        QVERIFY2(refused.takeFirst().isEmpty(), qPrintable(imported.err));
        QCOMPARE(refused.size(), 4);
        for (const int at : {0, 2})
            QVERIFY2(refused.at(at).contains(QLatin1String("Check Amount text field is missing.")),
                     qPrintable(refused.at(at)));
        // Pieces 1 and 3 are the messages 3 and 6. The reason contains the constraint's name on
        // the server and the trigger's own text on SQLite.
        for (const int at : {1, 3}) {
            QVERIFY2(refused.at(at).startsWith(QString::number(at == 1 ? 3 : 6) + QStringLiteral(" (")) &&
                         refused.at(at).contains(m_location.isServer() ? QLatin1String("no_sample")
                                                                       : QLatin1String("no sample clients")),
                     qPrintable(refused.at(at)));
        }
        const QList<ClientRecord> records = stored();
        QCOMPARE(records.size(), 2);
        for (const ClientRecord& record : records)
            QCOMPARE(record[ClientRecord::address1], QStringLiteral("Jos\u00e9 M\u00fcller"));
    }

    void importPrintAndExportThroughTheProgram()
    {
        // QFile::copy() does not overwrite, and in the second engine's run the file from the first
        // is still in m_dir.
        QFile::remove(m_dir.filePath(QStringLiteral("coordinates.dat")));
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            m_dir.filePath(QStringLiteral("coordinates.dat"))));
        QStringList store;
        if (m_location.isServer())
            store = QStringList{QStringLiteral("--database"), m_server->url()};
        const auto run = [&](const QStringList& arguments) {
            return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir.path(), m_dir.path(),
                              store + arguments);
        };
        const QString order = QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/outlook_crlf.txt");
        const ProgramRun imported = run({QStringLiteral("import"), QStringLiteral("--outlook"), order});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        // The same order a second time is turned away as a client already stored, and the table
        // must still hold one record.
        const ProgramRun again = run({QStringLiteral("import"), QStringLiteral("--outlook"), order});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QLatin1String("This Client has been found to already be an entry.")),
                 qPrintable(again.err));
        const QList<ClientRecord> records = stored();
        QCOMPARE(records.size(), 1);

        const QString pdf = m_dir.filePath(QStringLiteral("check.pdf"));
        QFile::remove(pdf);
        const ProgramRun printed = run({QStringLiteral("print"), QStringLiteral("--record"),
                                        QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QProcess text;
        // The printed text is read back out of the PDF by pdftotext, which has to be installed;
        // "-" makes it write to standard output.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput())
                    .contains(records.first()[ClientRecord::address1]));

        const ProgramRun exported = run({QStringLiteral("export")});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(exported.out.contains(records.first()[ClientRecord::address1].toUtf8()));

        // The check stands in the print register of the same database: printing it again is refused
        // unless asked for, and the register lists it with where it went.
        const ProgramRun twice = run({QStringLiteral("print"), QStringLiteral("--record"),
                                      QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(twice.exitCode, 1);
        QVERIFY2(twice.err.contains(QLatin1String("--reprint")), qPrintable(twice.err));
        const ProgramRun listed =
            run({QStringLiteral("register"), QStringLiteral("--csv"), QStringLiteral("-")});
        QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
        QCOMPARE(listed.out.count('\n'), 2); // the header and one check
        QVERIFY(listed.out.contains(QFileInfo(pdf).fileName().toUtf8()));

        // A spoiled check made void no longer stands in the way: the client is printed again without
        // --reprint, and the register keeps both, the first one void with its reason.
        // The entry's number as the register lists it (a server's numbers need not start at 1).
        const QByteArray id = listed.out.split('\n').at(1).split(',').at(0);
        // Goes by the entry number taken from the first field of the first line below the header.
        // Voiding the same entry again further down must be refused, so the first reason is not
        // overwritten.
        const ProgramRun voided =
            run({QStringLiteral("register"), QStringLiteral("--void"), QString::fromUtf8(id),
                 QStringLiteral("--reason"), QStringLiteral("torn in the printer")});
        QVERIFY2(voided.exitCode == 0, qPrintable(voided.err));
        QVERIFY2(voided.out.contains("is void now"), voided.out.constData());
        const ProgramRun voidedAgain =
            run({QStringLiteral("register"), QStringLiteral("--void"), QString::fromUtf8(id)});
        QCOMPARE(voidedAgain.exitCode, 1);
        QVERIFY2(voidedAgain.err.contains("is already void since"), qPrintable(voidedAgain.err));
        const ProgramRun reprinted = run({QStringLiteral("print"), QStringLiteral("--record"),
                                          QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(reprinted.exitCode == 0, qPrintable(reprinted.err));
        const ProgramRun states = run({QStringLiteral("register"), QStringLiteral("--raw")});
        const QList<QByteArray> rows = states.out.trimmed().split('\n');
        // The header, the voided entry and the new one. Printing again adds a line to the register
        // and leaves the first where it was, now marked void and ending with its reason.
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows.at(1).startsWith(id + ',') && rows.at(1).contains(",void,,") &&
                     rows.at(1).trimmed().endsWith(",torn in the printer,"),
                 rows.at(1).constData());
        QVERIFY2(rows.at(2).trimmed().endsWith(",printed,,,,"), rows.at(2).constData());
    }

    // Programs that start on an empty database at the same moment all find the table: one makes it,
    // the others use it.
    void programsStartingTogetherShareOneTable()
    {
        for (int round = 0; round < 3; ++round) {
            // Each round needs a store without a table, so the usual preparation is called again
            // by hand. Several rounds are run because which program comes first differs from one
            // to the next.
            init();
            std::vector<std::unique_ptr<QProcess>> programs;
            for (int i = 0; i < 4; ++i) {
                programs.push_back(std::make_unique<QProcess>());
                programs.back()->start(
                    QStringLiteral(CHECKWRIGHT_RECORDSWRITER),
                    {QStringLiteral("add"), storeText(), QStringLiteral("Client %1").arg(i)});
            }
            // Waiting begins after all four programs were started. Waiting for each right after
            // its start would run them one after another, and they would not meet on the empty
            // database.
            for (const auto& program : programs) {
                QVERIFY(program->waitForFinished(30000));
                QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
            }
            QCOMPARE(stored().size(), 4);
        }
    }

    // A user whose password the server checks: a wrong one in the password file is named as such,
    // without the password; the right one typed once is used for the rest of the run.
    void aPasswordIsAskedOnceAndKeptInMemory()
    {
        if (!m_location.isServer())
            QSKIP("a server's login");
        // The role and its rule, made once on the suite's server: the server checks this role's password.
        (void)m_server->exec(QStringLiteral("CREATE ROLE passworded LOGIN PASSWORD 'right-one'"));
        // The role may exist already from an earlier test database on this server, which is why
        // its creation above is not checked. Ownership of this new database has to be given each
        // time, so here an error does count.
        QCOMPARE(
            m_server->exec(QStringLiteral("ALTER DATABASE %1 OWNER TO passworded").arg(m_server->name())),
            QString());
        QFile rules(m_server->host() + QStringLiteral("/data/pg_hba.conf"));
        QVERIFY(rules.open(QIODevice::ReadOnly));
        QByteArray text = rules.readAll();
        rules.close();
        const QByteArray rule = "local all passworded scram-sha-256\n";
        // PostgreSQL uses the first line of pg_hba.conf that matches a login, so the rule goes in
        // front of the existing ones. The check keeps it from being added again when it is already
        // there, and the server follows the change once pg_reload_conf() has run.
        if (!text.startsWith(rule)) {
            QVERIFY(rules.open(QIODevice::WriteOnly | QIODevice::Truncate));
            rules.write(rule + text);
            rules.close();
        }
        QCOMPARE(m_server->exec(QStringLiteral("SELECT pg_reload_conf()")), QString());

        QTemporaryDir home;
        const QString passwords = home.filePath(QStringLiteral("pgpass"));
        QFile file(passwords);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("*:*:*:passworded:wrong-one\n");
        file.close();
        // The PostgreSQL client library ignores a password file that group or others can read.
        // With wider permissions the wrong password would never be tried, and the message would be
        // a different one.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        qputenv("PGPASSFILE", passwords.toUtf8());
        const StoreLocation location =
            StoreLocation::fromUrl(
                m_server->url().replace(QLatin1String("checkwright@"), QLatin1String("passworded@")))
                .value();

        // No password asker is set yet, so the wrong entry in the password file ends in an error
        // right away. It names the server, the reason and .pgpass, but not the password that was
        // tried.
        auto refused = ClientStore::open(location, ClientStore::Options());
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().contains(location.serverName()) &&
                     refused.error().contains(QLatin1String("password authentication failed")) &&
                     refused.error().contains(QLatin1String(".pgpass")) &&
                     !refused.error().contains(QLatin1String("wrong-one")),
                 qPrintable(refused.error()));

        QStringList asked;
        // The first answer is wrong and the second right, so opening the store once asks twice. If
        // it asked a third time, the list would be empty and the asker would return nullopt, which
        // gives no password.
        QStringList answers{QStringLiteral("still-wrong"), QStringLiteral("right-one")};
        StoreLocation::setPasswordAsker(
            [&](const StoreLocation& server, const QString& reason) -> std::optional<QString> {
                asked.append(server.serverName() + QLatin1Char('|') + reason);
                if (answers.isEmpty())
                    return std::nullopt;
                return answers.takeFirst();
            });
        auto opened = ClientStore::open(location, ClientStore::Options());
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.last().contains(QLatin1String("refused the password")));
        auto again = ClientStore::open(location, ClientStore::Options());
        QVERIFY(again.ok());
        QCOMPARE(asked.size(), 2); // kept in memory, not asked again

        // The asker refers to local variables of this function and must not stay set once it
        // returns. The remembered password and the environment variable are taken back too, so
        // later logins start without them.
        StoreLocation::setPasswordAsker({});
        StoreLocation::forgetPassword(location);
        qunsetenv("PGPASSFILE");
        opened.value().reset();
        again.value().reset();
    }

    // copy-clients shows how far it is on a terminal only: a pipe gets the result line and nothing else.
    void copyClientsShowsProgressOnATerminalOnly()
    {
        if (!m_location.isServer())
            QSKIP("copies to a server");
        const QString file = m_dir.filePath(QStringLiteral("many.mdb"));
        QFile::remove(file);
        {
            auto source = ClientStore::open(file);
            QVERIFY(source.ok());
            int n = 0;
            // The function fills in a record on every call but returns false at n = 1201, and that
            // record is not stored. The file therefore holds Client 1 to Client 1200.
            QVERIFY(source.value()
                        ->insertAll([&](ClientRecord& record) {
                            record = client(QStringLiteral("Client %1").arg(++n));
                            return Result<bool>::success(n <= 1200);
                        })
                        .ok());
        }
        const ProgramRun piped =
            runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir.path(), m_dir.path(),
                       {QStringLiteral("copy-clients"), QStringLiteral("--from"), file,
                        QStringLiteral("--to"), storeText()});
        QCOMPARE(piped.exitCode, 0);
        // runProgram() collects the output instead of showing it on a terminal, so not a single
        // progress line may appear on standard error.
        QCOMPARE(piped.err, QString());
        QVERIFY2(piped.out.startsWith("Copied 1200 client record(s) from many.mdb"), piped.out.constData());
        QCOMPARE(stored().size(), 1200);

        // The same on a terminal (script(1) gives the program one), appended to the records copied above.
        QProcess terminal;
        // With these options script runs the command on a terminal of its own, passes on its exit
        // code, prints no lines about itself and throws its recording away into /dev/null.
        terminal.start(QStringLiteral("script"),
                       {QStringLiteral("-qec"),
                        QStringLiteral("'%1' --data-dir '%2' copy-clients --from '%3' --to '%4' --append")
                            .arg(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir.path(), file, storeText()),
                        QStringLiteral("/dev/null")});
        terminal.closeWriteChannel();
        QVERIFY(terminal.waitForFinished(60000));
        QCOMPARE(terminal.exitCode(), 0);
        const QByteArray shown = terminal.readAllStandardOutput();
        // The carriage return in front shows that the progress line is written over itself, and
        // "of 1200" that the total is known. --append adds the 1200 clients again, which makes
        // 2400.
        QVERIFY2(shown.contains("\rCopying client records: ") && shown.contains(" of 1200 ("),
                 shown.constData());
        QCOMPARE(stored().size(), 2400);
    }

    // A server that stops while orders are imported: each order that could not be saved is named with
    // the program's reason, and nothing else reaches standard error (Qt's and the driver's own notes
    // about the lost connection come through only when asked for).
    void aServerStoppedMidImportLeavesOnlyTheProgramsMessages_data()
    {
        QTest::addColumn<bool>("qtNotesWanted");
        QTest::newRow("as run") << false;
        QTest::newRow("Qt's notes asked for") << true;
    }
    void aServerStoppedMidImportLeavesOnlyTheProgramsMessages()
    {
        QFETCH(bool, qtNotesWanted);
        if (!m_location.isServer())
            QSKIP("a server that stops");
        // As this test stops its server in the middle of the work, it starts a separate one. The
        // variable is again changed just while the database object is made, and then put back.
        QTemporaryDir own;
        const QString details = own.filePath(QStringLiteral("details"));
        QProcess start;
        start.start(QStringLiteral(CHECKWRIGHT_TESTSERVER_START), {details});
        QVERIFY(start.waitForFinished(60000) && start.exitCode() == 0);
        const QByteArray previous = qgetenv("CHECKWRIGHT_TEST_SERVER");
        qputenv("CHECKWRIGHT_TEST_SERVER", details.toUtf8());
        auto database = std::make_unique<TestServerDatabase>(QStringLiteral("stopping"));
        qputenv("CHECKWRIGHT_TEST_SERVER", previous);
        QVERIFY2(database->ok(), qPrintable(database->error()));

        QFile sample(QStringLiteral(CHECKWRIGHT_SAMPLES "/orders/order-1042.txt"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray order = sample.readAll();
        const QString orders = own.filePath(QStringLiteral("orders"));
        QVERIFY(QDir().mkpath(orders));
        QStringList files;
        // 3000 copies of one order, named order-0000.txt to order-2999.txt, give the import enough
        // work to be still running when the server stops after the first 20 or so.
        for (int i = 0; i < 3000; ++i) {
            files.append(
                QDir(orders).filePath(QStringLiteral("order-%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
            QFile file(files.last());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(order) == order.size());
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (qtNotesWanted)
            environment.insert(QStringLiteral("CHECKWRIGHT_QT_MESSAGES"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      QStringList{QStringLiteral("--data-dir"), own.path(), QStringLiteral("--database"),
                                  database->url(), QStringLiteral("import")} +
                          files);
        QVERIFY(program.waitForStarted());
        // Stopped once some orders are in.
        QByteArray out;
        // Ends with 20 lines of output or with the end of the program, whichever comes first.
        // Without the second condition a program that fails early would leave the loop waiting for
        // lines that never come.
        while (out.count('\n') < 20 && program.state() == QProcess::Running) {
            program.waitForReadyRead(100);
            out += program.readAllStandardOutput();
        }
        QProcess stop;
        stop.start(QStringLiteral(CHECKWRIGHT_TESTSERVER_STOP), {details});
        QVERIFY(stop.waitForFinished(60000));
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines =
            QString::fromUtf8(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // The program's own messages begin with the path of the order they are about. Any other
        // line on standard error comes from elsewhere, such as Qt or the database driver.
        const auto isOwn = [&orders](const QString& line) {
            return line.startsWith(QDir::toNativeSeparators(orders) + QLatin1Char('/'));
        };
        const qsizetype ownLines = std::count_if(lines.cbegin(), lines.cend(), isOwn);
        QVERIFY2(ownLines > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        // The run with the notes switched on is the control for the other one: it must show at
        // least one foreign line. Otherwise the quiet run would pass simply because there was
        // nothing to suppress.
        if (qtNotesWanted)
            QVERIFY2(ownLines < lines.size(),
                     "the stopped server gave Qt nothing to say: the case shows nothing");
        else
            QVERIFY2(ownLines == lines.size(), qPrintable(lines.join(QLatin1Char('\n'))));
        database.reset();
    }

    // The printing lock belongs to the database: a second connection to it waits for it and has it once
    // it is let go, while another database (another file, another database of the same server) is not
    // held up by it.
    void thePrintingLockIsTheDatabasesOwn()
    {
        fill({client(QStringLiteral("Abe"))});
        auto store = openStore();
        auto sameDatabase = openStore();
        QVERIFY(store && sameDatabase);
        std::unique_ptr<TestServerDatabase> otherServerDatabase;
        // The other database is of the same engine as the one under test: another file beside
        // check.mdb, or a second database on the same server. The lock must tell even these two
        // apart.
        StoreLocation otherLocation = StoreLocation::file(m_dir.filePath(QStringLiteral("other.mdb")));
        if (m_location.isServer()) {
            otherServerDatabase = std::make_unique<TestServerDatabase>(QStringLiteral("otherlock"));
            QVERIFY2(otherServerDatabase->ok(), qPrintable(otherServerDatabase->error()));
            otherLocation = otherServerDatabase->location();
        }
        auto otherDatabase = ClientStore::open(otherLocation, ClientStore::Options());
        QVERIFY2(otherDatabase, qPrintable(otherDatabase.error()));
        {
            // The returned pointer is the lock itself, held until the end of this block. In the
            // meantime the second store on the same database is refused after its short wait, with
            // a message that says why, while the other database's lock is free at once.
            const Result<std::shared_ptr<void>> held = PrintingLock::take(*store, 0);
            QVERIFY2(held, qPrintable(held.error()));
            const Result<std::shared_ptr<void>> second = PrintingLock::take(*sameDatabase, 50);
            QVERIFY(!second);
            QVERIFY2(second.error().contains(QStringLiteral("is printing checks")),
                     qPrintable(second.error()));
            const Result<std::shared_ptr<void>> elsewhere = PrintingLock::take(*otherDatabase.value(), 0);
            QVERIFY2(elsewhere, qPrintable(elsewhere.error()));
        }
        // The block above has ended and let go the lock. A wait of 0 is enough now, so nothing of
        // it may linger.
        const Result<std::shared_ptr<void>> again = PrintingLock::take(*sameDatabase, 0);
        QVERIFY2(again, qPrintable(again.error()));
    }

    // Taking and letting go the printing lock of a file, also through a second store and a hard link,
    // never lets go a lock SQLite holds on it: while this program's write is open, another program
    // still cannot write.
    void thePrintingLockLeavesTheDatabasesOwnLocksAlone()
    {
        if (m_location.isServer())
            QSKIP("a server's advisory lock has nothing to do with its other locks");
        fill({client(QStringLiteral("Abe"))});
        auto store = openStore();
        QVERIFY(store);
        const QString hardLink = m_dir.filePath(QStringLiteral("hard-link.mdb"));
        QFile::remove(hardLink);
        // A second name for the same file. On Unix a process loses its record locks on a file as
        // soon as it closes any descriptor of that file, under whatever name it was opened, and
        // SQLite relies on such locks.
        QCOMPARE(
            ::link(QFile::encodeName(m_location.path()).constData(), QFile::encodeName(hardLink).constData()),
            0);
        auto linked = ClientStore::open(hardLink);
        QVERIFY2(linked, qPrintable(linked.error()));
        StoreTransaction write(*store);
        QVERIFY2(write.began(), qPrintable(write.began().error()));
        // Each pass takes the lock and lets it go at the end of the loop body, while the write on
        // store stays open: first through that store, then through the hard link, then through the
        // first store again.
        for (ClientStore* taker : {store.get(), linked.value().get(), store.get()}) {
            const Result<std::shared_ptr<void>> lock = PrintingLock::take(*taker, 0);
            QVERIFY2(lock, qPrintable(lock.error()));
        }
        // Assigning a failure destroys the linked store and so closes its connection to the file.
        // That must leave the open write's lock in place too.
        linked = Result<std::unique_ptr<ClientStore>>::failure(QString());
        QVERIFY2(!otherWorkstation({QStringLiteral("hold"), m_location.path(), QStringLiteral("0")}),
                 "another program took the write lock while this one's write was open");
        write.rollback();
        // The same command that was refused a moment ago now succeeds. Its refusal was therefore
        // due to the open write and not to a program that cannot run here at all.
        QVERIFY(otherWorkstation({QStringLiteral("hold"), m_location.path(), QStringLiteral("0")}));
    }
};

// Runs the tests with a QCoreApplication, without a display; the boxes and messages used above are
// stand-alone test helpers. The moc output is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStoreEngines)
#include "test_storeengines.moc"

/*
 * Runs the client search against a small database that init() writes anew, with one client of
 * known values planted at key 1234. A test opens a ClientStore on that file, puts a ClientSearch
 * over it and compares the keys that come back, mostly through keysFound(). Some tests first
 * change the file through a second store, a raw connection or the sqlite3 program, to see whether
 * the index keeps up, waits for a lock to go or gives way to a pass over the table. The tests
 * share just the directory and its path, so they may run in any order.
 */
#include "recordset/clientsearch.h"
#include "records/wordstarts.h"
#include "store/clientstore.h"
#include "support/manyclients.h"
#include "support/scriptedmessageport.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Finding clients on a real check.mdb: every kind of text the user may remember, the index made on
// first use beside the untouched table, and kept right whoever writes to the table.
class TestClientSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Lies inside m_dir, so the file is gone once cleanup() has reset the directory.
    QString m_path;

    // Starts from the made client 1234, so the fields not set here keep ordinary values. The texts
    // set here are what the tests search for; several expect 1234 as the sole result, so a new
    // test row must not reuse these words by accident.
    static ClientRecord planted()
    {
        ClientRecord record = ManyClients::client(1234);
        // The hyphen splits the last name into two words, so "ostlund" can match at the start of a
        // word, and the Ö gives the case of an accent left out.
        record[ClientRecord::address1] = QStringLiteral("Jane Quimby-Östlund");
        record[ClientRecord::address2] = QStringLiteral("77 Larkspur Lane");
        record[ClientRecord::checknumber] = QStringLiteral("58213");
        record[ClientRecord::transit] = QStringLiteral("091000019");
        record[ClientRecord::account] = QStringLiteral("4455667788");
        return record;
    }

    // The keys found for a text, in the order given.
    QList<qint64> keysFound(ClientSearch& search, const QString& text,
                            int limit = ClientSearch::kDefaultLimit)
    {
        const auto found = search.find(text, limit);
        if (!found) {
            // A failed find gives the same empty list as a text without a match; the warning in
            // the test log tells them apart. Tests that must not mix up the two call find()
            // themselves and check its result.
            qWarning() << found.error();
            return {};
        }
        // Keeps the order of the results, since limitAndRanking() compares ranks and not just
        // which clients were found.
        QList<qint64> keys;
        for (const ClientSearch::Found& client : found.value())
            keys.append(client.key);
        return keys;
    }

    // Runs SQL through the sqlite3 program, as another program would write.
    static bool sqlite3(const QString& path, const QString& sql)
    {
        QProcess process;
        // The SQL is one argument of the program and passes through no shell, so its quotes need
        // no escaping.
        process.start(QStringLiteral("sqlite3"), {path, sql});
        // False when the program does not start, runs over 30 seconds, crashes or reports an SQL
        // error through its exit code. The exit status is asked first because the exit code means
        // something just after a normal exit.
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so what one row
    // writes to the file cannot reach the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("check.mdb"));
        QVERIFY(ManyClients::write(m_path, 2000, {{1234, planted()}}));
    }
    // Runs after the test's own stores have gone out of scope, so the directory is removed with no
    // connection of theirs open.
    void cleanup() { m_dir.reset(); }

    void wordsOfTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blank") << "  " << QStringList{};
        QTest::newRow("name") << "Jane Q" << QStringList{"jane", "q"};
        // Quotes, apostrophe, comma, hyphen and star all end a word: O'Brien gives "o" and
        // "brien", 12-B* gives "12" and "b".
        QTest::newRow("punctuation") << "\"O'Brien\", 12-B*" << QStringList{"o", "brien", "12", "b"};
        // Splitting lowers the case but keeps the accent; matching without accents is a separate
        // step.
        QTest::newRow("accented") << "Östlund" << QStringList{"östlund"};
        // NEAR, OR, AND, the brackets and the minus have a meaning in a full-text query. Typed by
        // a user they must come out as plain lower-case words or as breaks between words.
        QTest::newRow("query syntax is text")
            << "NEAR(a OR b) AND -c" << QStringList{"near", "a", "or", "b", "and", "c"};
    }
    void wordsOfTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, words);
        QCOMPARE(WordStarts::words(typed), words);
        // An upper-case AND may stand in the expression just where "and" was among the words. For
        // "Jane Q", with the words "jane" and "q", the expression must not contain it.
        QVERIFY(!ClientSearch::matchExpression(words).contains(QStringLiteral("AND")) ||
                words.contains("and"));
    }

    // Each kind of text finds the planted client first; a text of no client finds nothing.
    void findsByEveryKindOfText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("name") << "Quimby";
        QTest::newRow("name, any case, two words") << "jane QUIM";
        QTest::newRow("name without its accent") << "ostlund";
        QTest::newRow("address line") << "larkspur";
        QTest::newRow("check number") << "58213";
        QTest::newRow("check number, its start") << "5821";
        QTest::newRow("transit number") << "091000019";
        QTest::newRow("account number") << "4455667788";
        QTest::newRow("account number, its start") << "44556";
    }
    void findsByEveryKindOfText()
    {
        QFETCH(QString, typed);
        auto store = ClientStore::open(m_path);
        QVERIFY2(store, qPrintable(store.error()));
        ClientSearch search(*store.value());
        // Prepared explicitly, because a find without an index still gives results by passing over
        // the table, and this test is about the index.
        QVERIFY(search.prepare().ok());
        QVERIFY(search.hasIndex()); // the SQLite under Qt SQL has full-text search
        const QList<qint64> keys = keysFound(search, typed);
        QVERIFY(!keys.isEmpty());
        // Compares the first key alone, so other clients that match a short start such as "5821"
        // may follow.
        QCOMPARE(keys.first(), 1234);
        QVERIFY(keysFound(search, QStringLiteral("zzyzx")).isEmpty());
    }

    // At most the limit comes back; a name word found in the name ranks above the same word elsewhere.
    void limitAndRanking()
    {
        auto store = ClientStore::open(m_path);
        QVERIFY(store);
        ClientSearch search(*store.value());
        // No limit is passed, so this also fixes kDefaultLimit at 50; the made clients must
        // include at least 50 matches for "Ada".
        QCOMPARE(keysFound(search, QStringLiteral("Ada")).size(), 50);
        QCOMPARE(keysFound(search, QStringLiteral("Ada"), 7).size(), 7);
        // 5000 picks the made values and is not taken as the key; the key of the new row is the
        // one insert() returns.
        ClientRecord street = ManyClients::client(5000);
        street[ClientRecord::address1] = QStringLiteral("Zed Morrow");
        // The planted client has the word in address2 and this one in address3, so neither has it
        // in the name, address1.
        street[ClientRecord::address3] = QStringLiteral("Larkspur Court");
        const Result<qint64> added = store.value()->insert(street);
        QVERIFY(added);
        const QList<qint64> keys = keysFound(search, QStringLiteral("Larkspur"));
        QCOMPARE(keys.size(), 2);
        QVERIFY(keys.contains(added.value()));
        // A client added last whose name holds every word comes first, then the others in table order.
        ClientRecord florist = ManyClients::client(5001);
        florist[ClientRecord::address1] = QStringLiteral("Larkspur Florists");
        const Result<qint64> named = store.value()->insert(florist);
        QVERIFY(named);
        // The florist has the word in address1 and leads although it was added last. The other two
        // follow by key: 1234 comes before the row added after the first 2000.
        QCOMPARE(keysFound(search, QStringLiteral("lark")),
                 (QList<qint64>{named.value(), 1234, added.value()}));
        // The limit cuts after ranking: the florist, last in the table, stays, and the client with
        // Larkspur in address3 drops out.
        QCOMPARE(keysFound(search, QStringLiteral("lark"), 2), (QList<qint64>{named.value(), 1234}));
        // Every typed word must match: "larkspur" alone fits three clients, "flor" leaves the
        // florist.
        QCOMPARE(keysFound(search, QStringLiteral("larkspur flor")), QList<qint64>{named.value()});
    }

    // The index is made beside the table: the 23 columns stay as they were, and every row is found.
    void indexLeavesTheTableAlone()
    {
        auto store = ClientStore::open(m_path);
        QVERIFY(store);
        QSqlQuery before = store.value()->query();
        QVERIFY(before.exec(QStringLiteral("PRAGMA table_info(checkinformation)")));
        QStringList columns;
        while (before.next())
            columns.append(before.value(1).toString() + u' ' + before.value(2).toString());
        // Ends the read before prepare() changes the schema of the same database.
        before.finish();
        ClientSearch search(*store.value());
        QVERIFY(search.prepare().ok());
        QSqlQuery after = store.value()->query();
        QVERIFY(after.exec(QStringLiteral("PRAGMA table_info(checkinformation)")));
        QStringList columnsAfter;
        while (after.next())
            columnsAfter.append(after.value(1).toString() + u' ' + after.value(2).toString());
        QCOMPARE(columnsAfter, columns);
        QCOMPARE(columns.size(), 23);
        // Row 777 was there before the index was made, so finding it shows that existing rows are
        // taken in, not just later writes.
        QCOMPARE(keysFound(search, QStringLiteral("100777")), QList<qint64>{777});
    }

    // Writes by this program, by a second copy of it and by the sqlite3 program all keep the index right.
    void indexFollowsEveryWriter()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("sqlite3 is not installed");
        auto store = ClientStore::open(m_path);
        QVERIFY(store);
        ClientSearch search(*store.value());
        // The index must exist before the other writers start, so that the finds below depend on
        // it being kept up to date.
        QVERIFY(search.prepare().ok());

        // Another copy of the program changes the planted client's name.
        {
            auto other = ClientStore::open(m_path);
            QVERIFY(other);
            QCOMPARE(other.value()
                         ->update(1234, {{ClientRecord::address1, QStringLiteral("Jane Rutherford")}})
                         .value(),
                     ClientStore::WriteOutcome::Written);
        }
        // A change has to take the old words out of the index as well as put the new ones in.
        QVERIFY(keysFound(search, QStringLiteral("Quimby")).isEmpty());
        QCOMPARE(keysFound(search, QStringLiteral("Rutherford")), QList<qint64>{1234});

        // A plain SQLite program adds, changes and deletes rows.
        QVERIFY(sqlite3(m_path, QStringLiteral("INSERT INTO checkinformation (address1, checknumber) VALUES "
                                               "('Walter Plainsql', '99001');")));
        // SQLite picks the key of this row, so the test counts the results instead of naming a
        // key.
        QCOMPARE(keysFound(search, QStringLiteral("Plainsql")).size(), 1);
        QVERIFY(sqlite3(m_path, QStringLiteral("UPDATE checkinformation SET account = '1357913579' WHERE "
                                               "rowid = 10;")));
        QCOMPARE(keysFound(search, QStringLiteral("1357913579")), QList<qint64>{10});
        QVERIFY(keysFound(search, QStringLiteral("7000000010")).isEmpty());
        QVERIFY(sqlite3(m_path, QStringLiteral("DELETE FROM checkinformation WHERE rowid = 1234;")));
        QVERIFY(keysFound(search, QStringLiteral("Rutherford")).isEmpty());
        // A full-text table takes commands as an insert into a column of its own name.
        // 'integrity-check' makes that insert fail if the index is damaged; the program then exits
        // with an error and sqlite3() returns false. Both index tables are checked.
        QVERIFY(
            sqlite3(m_path, QStringLiteral("PRAGMA integrity_check; INSERT INTO checkinformation_find"
                                           "(checkinformation_find) VALUES ('integrity-check'); "
                                           "INSERT INTO checkinformation_findname(checkinformation_findname) "
                                           "VALUES ('integrity-check');")));
    }

    // While another program holds the write lock, the index cannot be made: the clients are found all
    // the same, by a pass over the table, and the index is made by a later find.
    void lockedDatabaseIsSearchedWithoutIndex()
    {
        {
            // These clients go in before the lock is taken, since an insert needs the write lock
            // itself.
            auto writer = ClientStore::open(m_path);
            QVERIFY(writer);
            ClientRecord jose = ManyClients::client(3001);
            jose[ClientRecord::address1] = QStringLiteral("José Núñez");
            ClientRecord number = ManyClients::client(3002);
            number[ClientRecord::address1] = QStringLiteral("Number1 Supply");
            QVERIFY(writer.value()->insert(jose));
            QVERIFY(writer.value()->insert(number));
        }
        // A connection name of its own keeps this raw connection apart from those the stores open.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        {
            other.setDatabaseName(m_path);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            // Takes the write lock at once, without writing anything. Other connections can still
            // read, which is why the search can pass over the table but not make its index.
            QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        ClientStore::Options options;
        // Lets the attempt to make the index give up after about a tenth of a second instead of
        // waiting out a longer timeout.
        options.busyTimeoutMs = 100;
        auto store = ClientStore::open(m_path, options);
        QVERIFY2(store, qPrintable(store.error()));
        ClientSearch search(*store.value());
        QVERIFY(!search.prepare().ok());
        QVERIFY(!search.hasIndex());
        QCOMPARE(keysFound(search, QStringLiteral("Quimby")), QList<qint64>{1234});
        QCOMPARE(keysFound(search, QStringLiteral("4455667788")), QList<qint64>{1234});
        // The words are typed in the other order than in the address, so the order must not
        // matter.
        QCOMPARE(keysFound(search, QStringLiteral("larkspur 77")), QList<qint64>{1234});
        // The pass matches as the index does: word starts, accents aside.
        QCOMPARE(keysFound(search, QStringLiteral("jose")).size(), 1);
        // "umber1" stands inside "Number1" but does not start it.
        QVERIFY(keysFound(search, QStringLiteral("umber1")).isEmpty());
        // 5,000 typed words, of which two differ. find() is called directly so that an error would
        // show and not pass for an empty result.
        const auto many = search.find(QStringLiteral("jane quimby ").repeated(2500));
        QVERIFY2(many, qPrintable(many.error()));
        QCOMPARE(many->size(), 1);
        other.rollback();
        other.close();
        // Qt wants no QSqlDatabase object left on a connection when it is removed, so the variable
        // is emptied first. The block above ended the query for the same reason.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // The same search makes the index at its next find.
        QCOMPARE(keysFound(search, QStringLiteral("Quimby")), QList<qint64>{1234});
        // A failed prepare() is not final: with the lock gone, the find just made has built the
        // index.
        QVERIFY(search.hasIndex());
    }

    // Another program's table or trigger under a name of the find's index is never dropped or replaced:
    // the find passes over the table and says so once.
    void anotherProgramsObjectsKeepTheirNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        // The row 'mine' lets the test see that the contents survive, not just the definition.
        QTest::newRow("table") << "checkinformation_find"
                               << "CREATE TABLE checkinformation_find (note TEXT); "
                                  "INSERT INTO checkinformation_find VALUES ('mine');";
        QTest::newRow("trigger")
            << "checkinformation_find_insert"
            << "CREATE TABLE audit (name TEXT); CREATE TRIGGER checkinformation_find_insert "
               "AFTER INSERT ON checkinformation BEGIN INSERT INTO audit VALUES "
               "(new.address1); END;";
        // SQLite keeps a full-text index in tables named after it, such as this one, so a foreign
        // table here is in the way even though the index's main name is free.
        QTest::newRow("a table of the index's own") << "checkinformation_find_data"
                                                    << "CREATE TABLE checkinformation_find_data (x);";
        QTest::newRow("the names' table") << "checkinformation_findname"
                                          << "CREATE TABLE checkinformation_findname (x);";
        QTest::newRow("the name of an earlier index being emptied")
            << "checkinformation_find_earlier"
            << "CREATE TABLE checkinformation_find_earlier (x);";
    }
    void anotherProgramsObjectsKeepTheirNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("sqlite3 is not installed");
        QVERIFY(sqlite3(m_path, sql));
        // Dumps the schema and the rows of checkinformation_find. Where that table does not exist,
        // the error text becomes part of the dump, so a table made by the search would still show
        // as a difference.
        const auto definitions = [this] {
            QProcess process;
            process.start(QStringLiteral("sqlite3"),
                          {m_path, QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name; "
                                                  "SELECT * FROM checkinformation_find;")});
            process.waitForFinished(30000);
            return process.readAllStandardOutput() + process.readAllStandardError();
        };
        const QByteArray before = definitions();
        // Makes sure the foreign object is really there, or the comparison at the end would prove
        // nothing.
        QVERIFY(before.contains(name.toUtf8()));
        // Set up before the search, so that it takes the message in place of a user.
        ScriptedMessagePort messages;
        auto store = ClientStore::open(m_path);
        QVERIFY(store);
        ClientSearch search(*store.value());
        QCOMPARE(keysFound(search, QStringLiteral("Quimby")), QList<qint64>{1234});
        QCOMPARE(keysFound(search, QStringLiteral("ostlund larkspur")), QList<qint64>{1234});
        QVERIFY(!search.hasIndex());
        QVERIFY(search.indexNameTaken());
        // Two finds have run, yet just one message was shown.
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().contains(QLatin1String("checkinformation_find")),
                 qPrintable(messages.texts().first()));
        // Closes the store before the sqlite3 program reads the file again.
        store.value().reset();
        QCOMPARE(definitions(), before);
    }

    // The pass over the table finds exactly what the index finds, however many words are typed.
    void thePassMatchesAsTheIndexDoes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("without accents") << "jose nunez";
        QTest::newRow("one word without its accent") << "jose";
        QTest::newRow("with accents") << "José";
        // Rows like this one check that the pass rejects what the index rejects, with two empty
        // lists as an equal result.
        QTest::newRow("inside a word is no start") << "umber1";
        QTest::newRow("the start of a word") << "number1";
        QTest::newRow("inside a name") << "uimby";
        // One word is in address1 and the other in checknumber, so the words of a search may be
        // spread over a client's columns.
        QTest::newRow("words of two columns") << "quimby 58213";
        QTest::newRow("punctuation") << "jane-quimby";
        QTest::newRow("5,000 words") << QStringLiteral("jane quimby ").repeated(2500);
        // Builds "jane" and w0 to w4998, so the words cannot be cut down by dropping repeats as in
        // the row above.
        QTest::newRow("5,000 different words") << [] {
            QStringList words{QStringLiteral("jane")};
            for (int i = 0; i < 4999; ++i)
                words.append(QStringLiteral("w%1").arg(i));
            return words.join(u' ');
        }();
    }
    void thePassMatchesAsTheIndexDoes()
    {
        QFETCH(QString, typed);
        auto store = ClientStore::open(m_path);
        QVERIFY(store);
        ClientRecord jose = ManyClients::client(3001);
        jose[ClientRecord::address1] = QStringLiteral("José Núñez");
        ClientRecord number = ManyClients::client(3002);
        number[ClientRecord::address1] = QStringLiteral("Number1 Supply");
        QVERIFY(store.value()->insert(jose));
        QVERIFY(store.value()->insert(number));
        ClientSearch indexed(*store.value());
        QVERIFY(indexed.prepare().ok());
        QVERIFY(indexed.hasIndex());
        // The limit lies above the 2,002 clients in the table, so neither list is cut short and
        // the two can be compared whole.
        const auto found = indexed.find(typed, 10000);
        QVERIFY2(found, qPrintable(found.error()));
        QList<qint64> byIndex;
        for (const ClientSearch::Found& client : found.value())
            byIndex.append(client.key);
        // The index returns its results by rank. They are sorted by key here, while byPass is not,
        // so the pass has to return its clients in ascending key order.
        std::sort(byIndex.begin(), byIndex.end());

        // Another program's trigger under one of the index's names: the index is no longer used.
        QSqlQuery drop = store.value()->query();
        // The trigger comes back under the same name with a body that does nothing. A search that
        // looked at names alone would go on using an index that updates no longer reach.
        QVERIFY(drop.exec(QStringLiteral("DROP TRIGGER checkinformation_find_update")));
        QVERIFY(drop.exec(QStringLiteral("CREATE TRIGGER checkinformation_find_update AFTER UPDATE ON "
                                         "checkinformation BEGIN SELECT 1; END")));
        drop.finish();
        ScriptedMessagePort messages;
        // A new search, so that it looks at the index afresh and does not rely on what the first
        // one found.
        ClientSearch passing(*store.value());
        const auto passed = passing.find(typed, 10000);
        QVERIFY2(passed, qPrintable(passed.error()));
        // Without this check the test could compare the index with itself.
        QVERIFY(!passing.hasIndex());
        QList<qint64> byPass;
        for (const ClientSearch::Found& client : passed.value())
            byPass.append(client.key);
        QCOMPARE(byPass, byIndex);
    }
};

// Runs without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestClientSearch)
#include "test_clientsearch.moc"

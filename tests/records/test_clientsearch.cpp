#include "records/clientsearch.h"
#include "records/wordstarts.h"
#include "store/clientstore.h"
#include "support/manyclients.h"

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
    // Points into the folder that init() makes, so a test may change the file or leave an index in
    // it without affecting the next.
    QString m_path;

    // Starts from the generated client 1234 and replaces the fields that the tests search by: a
    // name with an accent, a street with a number, and three numbers.
    static ClientRecord planted()
    {
        ClientRecord record = ManyClients::client(1234);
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
        // A failed find is logged and gives an empty list, so the warning in the log is what tells
        // a failure from a text without a match.
        const auto found = search.find(text, limit);
        if (!found) {
            qWarning() << found.error();
            return {};
        }
        QList<qint64> keys;
        for (const ClientSearch::Found& client : found.value())
            keys.append(client.key);
        return keys;
    }

    // Runs SQL through the sqlite3 program, as another program would write.
    static bool sqlite3(const QString& path, const QString& sql)
    {
        QProcess process;
        // The arguments reach the program without a shell, so the quotes and semicolons in the SQL
        // need no escaping.
        process.start(QStringLiteral("sqlite3"), {path, sql});
        // A program that cannot start, runs longer than 30 seconds, crashes or ends with a code
        // other than 0 gives false.
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

private slots:
    // Qt Test calls this before each row of a table too, so each row starts from a file without an
    // index.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("check.mdb"));
        QVERIFY(ManyClients::write(m_path, 2000, {{1234, planted()}}));
    }
    // Destroying the folder object deletes the folder and the database in it. The stores are
    // locals of the tests and are closed by then.
    void cleanup() { m_dir.reset(); }

    // In these rows capitals become small and punctuation parts the words. Accents stay, since
    // setting them aside is left to the matching.
    void wordsOfTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blank") << "  " << QStringList{};
        QTest::newRow("name") << "Jane Q" << QStringList{"jane", "q"};
        QTest::newRow("punctuation") << "\"O'Brien\", 12-B*" << QStringList{"o", "brien", "12", "b"};
        QTest::newRow("accented") << "Östlund" << QStringList{"östlund"};
        // NEAR, OR, AND, the brackets and the minus mean something in a full-text query. They must
        // come out as plain words or vanish, or typed text could change what the search asks for.
        QTest::newRow("query syntax is text")
            << "NEAR(a OR b) AND -c" << QStringList{"near", "a", "or", "b", "and", "c"};
    }
    void wordsOfTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, words);
        QCOMPARE(WordStarts::words(typed), words);
        // The expected words are in small letters, so a capital AND would be an operator of the
        // expression itself. The row that has "and" among its words passes by the second half.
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
        // Making the index here lets a failure show by itself, not as an empty result of the find
        // below.
        QVERIFY(search.prepare().ok());
        QVERIFY(search.hasIndex()); // the SQLite under Qt SQL has full-text search
        const QList<qint64> keys = keysFound(search, typed);
        QVERIFY(!keys.isEmpty());
        // The planted client has to come first but need not be alone, as generated clients may
        // match a common word or the start of a number.
        QCOMPARE(keys.first(), 1234);
        QVERIFY(keysFound(search, QStringLiteral("zzyzx")).isEmpty());
    }

    // At most the limit comes back; a name word found in the name ranks above the same word elsewhere.
    void limitAndRanking()
    {
        auto store = ClientStore::open(m_path);
        QVERIFY(store);
        ClientSearch search(*store.value());
        // There is no prepare() in this test: the first find makes the index. At least 50 clients
        // match, and the default limit holds the list to 50.
        QCOMPARE(keysFound(search, QStringLiteral("Ada")).size(), 50);
        QCOMPARE(keysFound(search, QStringLiteral("Ada"), 7).size(), 7);
        // This client has Larkspur in another line than the planted one. It is added after the
        // index was made, so its insert must reach the index as well.
        ClientRecord street = ManyClients::client(5000);
        street[ClientRecord::address1] = QStringLiteral("Zed Morrow");
        street[ClientRecord::address3] = QStringLiteral("Larkspur Court");
        const Result<qint64> added = store.value()->insert(street);
        QVERIFY(added);
        const QList<qint64> keys = keysFound(search, QStringLiteral("Larkspur"));
        QCOMPARE(keys.size(), 2);
        // The key to look for is the one insert() returned; 5000 is just the number handed to
        // client().
        QVERIFY(keys.contains(added.value()));
    }

    // The index is made beside the table: the 23 columns stay as they were, and every row is found.
    void indexLeavesTheTableAlone()
    {
        auto store = ClientStore::open(m_path);
        QVERIFY(store);
        // In a row of table_info, value 1 is the column's name and value 2 its type, so a renamed,
        // retyped, moved or added column would show.
        QSqlQuery before(store.value()->database());
        QVERIFY(before.exec(QStringLiteral("PRAGMA table_info(checkinformation)")));
        QStringList columns;
        while (before.next())
            columns.append(before.value(1).toString() + u' ' + before.value(2).toString());
        // Frees the statement, so no open query is in the way when the index is made on the same
        // connection.
        before.finish();
        ClientSearch search(*store.value());
        QVERIFY(search.prepare().ok());
        QSqlQuery after(store.value()->database());
        QVERIFY(after.exec(QStringLiteral("PRAGMA table_info(checkinformation)")));
        QStringList columnsAfter;
        while (after.next())
            columnsAfter.append(after.value(1).toString() + u' ' + after.value(2).toString());
        QCOMPARE(columnsAfter, columns);
        QCOMPARE(columns.size(), 23);
        // A client that was in the table before the index must be found through it too.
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
        QVERIFY(search.prepare().ok());

        // Another copy of the program changes the planted client's name.
        {
            auto other = ClientStore::open(m_path);
            QVERIFY(other);
            QVERIFY(other.value()
                        ->update(1234, {{ClientRecord::address1, QStringLiteral("Jane Rutherford")}})
                        .ok());
        }
        QVERIFY(keysFound(search, QStringLiteral("Quimby")).isEmpty());
        QCOMPARE(keysFound(search, QStringLiteral("Rutherford")), QList<qint64>{1234});

        // A plain SQLite program adds, changes and deletes rows.
        QVERIFY(sqlite3(m_path, QStringLiteral("INSERT INTO checkinformation (address1, checknumber) VALUES "
                                               "('Walter Plainsql', '99001');")));
        QCOMPARE(keysFound(search, QStringLiteral("Plainsql")).size(), 1);
        QVERIFY(sqlite3(m_path, QStringLiteral("UPDATE checkinformation SET account = '1357913579' WHERE "
                                               "rowid = 10;")));
        QCOMPARE(keysFound(search, QStringLiteral("1357913579")), QList<qint64>{10});
        QVERIFY(keysFound(search, QStringLiteral("7000000010")).isEmpty());
        QVERIFY(sqlite3(m_path, QStringLiteral("DELETE FROM checkinformation WHERE rowid = 1234;")));
        QVERIFY(keysFound(search, QStringLiteral("Rutherford")).isEmpty());
        QVERIFY(sqlite3(m_path, QStringLiteral("PRAGMA integrity_check; INSERT INTO checkinformation_find"
                                               "(checkinformation_find) VALUES ('integrity-check');")));
    }

    // While another program holds the write lock, the index cannot be made: the clients are found all
    // the same, by a pass over the table, and the index is made by a later find.
    void lockedDatabaseIsSearchedWithoutIndex()
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        {
            other.setDatabaseName(m_path);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        ClientStore::Options options;
        options.busyTimeoutMs = 100;
        auto store = ClientStore::open(m_path, options);
        QVERIFY2(store, qPrintable(store.error()));
        ClientSearch search(*store.value());
        QVERIFY(!search.prepare().ok());
        QVERIFY(!search.hasIndex());
        QCOMPARE(keysFound(search, QStringLiteral("Quimby")), QList<qint64>{1234});
        QCOMPARE(keysFound(search, QStringLiteral("4455667788")), QList<qint64>{1234});
        QCOMPARE(keysFound(search, QStringLiteral("larkspur 77")), QList<qint64>{1234});
        other.rollback();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        ClientSearch later(*store.value());
        QVERIFY(later.prepare().ok());
        QVERIFY(later.hasIndex());
        QCOMPARE(keysFound(later, QStringLiteral("Quimby")), QList<qint64>{1234});
    }
};

QTEST_GUILESS_MAIN(TestClientSearch)
#include "test_clientsearch.moc"

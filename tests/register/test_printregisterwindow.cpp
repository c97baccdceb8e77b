/*
 * Drives the Print Register window through simulated mouse and keyboard input and checks the
 * result both on screen and in the store. Before each data row, init builds a fresh store holding
 * checks 1043 and 1044, and cleanup drops it afterwards. The test runs once confirming the dialog
 * and once cancelling it. The cancelled run then opens the dialog again to try the Enter key.
 */
#include "register/printregisterwindow.h"
#include "register/voidcheckdialog.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Making a check void from the Print Register window, as a user does it with the mouse: choose the row,
// click Void Check..., give the reason, click Make Void (or Cancel), or press Enter.
class TestPrintRegisterWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first, while the directory holding its file
    // still exists.
    std::unique_ptr<ClientStore> m_store;

    static QString cell(QTableView* table, int row, int column)
    {
        return table->model()->index(row, column).data().toString();
    }
    // Searches the model by check number, so the test doesn't depend on the order in which rows
    // are shown. Returns -1 if the check is not listed.
    static int rowOfCheck(QTableView* table, const QString& checknumber)
    {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (cell(table, row, 3) == checknumber)
                return row;
        }
        return -1;
    }
    // visualRect gives viewport coordinates, so the click must go to the viewport and not to the
    // table itself. The row has to be laid out and in view.
    static void clickRow(QTableView* table, int row)
    {
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

private slots:
    void init()
    {
        // Keeps locale-dependent text the same on every machine; it must come before the widgets
        // are made.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Starting without a file makes entry numbers begin at 1 again, which the test relies on.
        QFile::remove(m_dir.filePath(QStringLiteral("check.mdb")));
        auto opened = ClientStore::open(m_dir.filePath(QStringLiteral("check.mdb")));
        QVERIFY2(opened, qPrintable(opened.error()));
        m_store = std::move(opened.value());
        QList<PrintRegister::Entry> entries;
        for (const QString& number : {QStringLiteral("1043"), QStringLiteral("1044")}) {
            PrintRegister::Entry entry;
            // Gives each check its own minute: 1043 is printed at 10:03 and 1044 at 10:04.
            entry.printedAt = QDateTime(QDate(2026, 12, 16), QTime(10, number.toInt() - 1040));
            entry.client = QStringLiteral("Jane Doe");
            entry.checknumber = number;
            entry.amount = QStringLiteral("349.99");
            entry.transit = QStringLiteral("021000021");
            entry.account = QStringLiteral("123456789");
            entries.append(entry);
        }
        QVERIFY(PrintRegister(*m_store).record(entries).ok());
    }
    void cleanup() { m_store.reset(); }

    void voidWithTheMouse_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Make Void") << true;
        QTest::newRow("Cancel") << false;
    }
    void voidWithTheMouse()
    {
        QFETCH(bool, confirm);
        PrintRegisterWindow window(*m_store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* table = window.table();
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Entry"));
        QVERIFY(!window.voidButton()->isEnabled());
        const int row = rowOfCheck(table, QStringLiteral("1043"));
        QCOMPARE(cell(table, row, 0), QStringLiteral("1"));
        QCOMPARE(cell(table, row, 5), QStringLiteral("Printed"));
        clickRow(table, row);
        QVERIFY(window.voidButton()->isEnabled());

        // Set up before the click, since the lines after the click already read the outcome.
        ModalAnswer<VoidCheckDialog> answer([&](VoidCheckDialog* dialog) {
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("VoidCheckText"))
                        ->text()
                        .contains("cannot be undone"));
            // The reason is typed in both runs, so the Cancel run also shows that a typed reason
            // is not stored.
            QTest::keyClicks(dialog->reasonBox(), QStringLiteral("torn in the printer"));
            if (confirm)
                QTest::mouseClick(dialog->voidButton(), Qt::LeftButton);
            else
                dialog->reject();
        });
        QTest::mouseClick(window.voidButton(), Qt::LeftButton);
        QVERIFY(answer.seen());

        // Read from the store and not from the window, so a change that is merely displayed would
        // not pass.
        const PrintRegister::Entry stored = PrintRegister(*m_store).entry(1).value().value();
        const int shownRow = rowOfCheck(table, QStringLiteral("1043"));
        if (confirm) {
            QCOMPARE(stored.voidReason, QStringLiteral("torn in the printer"));
            QCOMPARE(cell(table, shownRow, 5), QStringLiteral("Void: torn in the printer"));
            QCOMPARE(window.statusLabel()->text(),
                     QStringLiteral("Entry 1 (check 1043, Jane Doe) is void now."));
            // The row stays chosen; a void check cannot be made void again.
            QVERIFY(!window.voidButton()->isEnabled());
        } else {
            QCOMPARE(stored.state(), PrintRegister::Entry::State::Printed);
            QCOMPARE(cell(table, shownRow, 5), QStringLiteral("Printed"));
        }
        // Entry 2 is check 1044, which must stay untouched whichever way the dialog ended.
        QCOMPARE(PrintRegister(*m_store).entry(2).value()->state(), PrintRegister::Entry::State::Printed);
        // Enter in the reason box does nothing while it is empty, and what Make Void does once a reason
        // is typed: the reason is never dropped silently.
        if (!confirm) {
            // Possible just in the Cancel run, where entry 1 is still Printed and the button can
            // be enabled again.
            clickRow(table, shownRow);
            bool openWhileEmpty = false;
            ModalAnswer<VoidCheckDialog> enter([&](VoidCheckDialog* dialog) {
                QTest::keyClick(dialog->reasonBox(), Qt::Key_Return);
                openWhileEmpty = dialog->isVisible();
                // Worded differently from the cancelled reason, so the stored text can only come
                // from this second dialog.
                QTest::keyClicks(dialog->reasonBox(), QStringLiteral("torn in printer"));
                QTest::keyClick(dialog->reasonBox(), Qt::Key_Return);
                // Closes a dialog that Enter left open, so the test goes on to fail at the checks
                // below instead of waiting.
                if (dialog->isVisible())
                    dialog->reject();
            });
            QTest::mouseClick(window.voidButton(), Qt::LeftButton);
            QVERIFY(enter.seen());
            QVERIFY(openWhileEmpty);
            QCOMPARE(PrintRegister(*m_store).entry(1).value()->voidReason, QStringLiteral("torn in printer"));
            QCOMPARE(window.statusLabel()->text(),
                     QStringLiteral("Entry 1 (check 1043, Jane Doe) is void now."));
        }
    }
};

QTEST_MAIN(TestPrintRegisterWindow)
#include "test_printregisterwindow.moc"

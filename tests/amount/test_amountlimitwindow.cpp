#include "amount/amountlimit.h"
#include "amount/amountlimitwindow.h"
#include "amount/longhand.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "store/clientstore.h"
#include "recordset/recordarea.h"
#include "support/modalanswer.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/storedrecords.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// "Amount Limit..." in the About menu: the window that shows and changes amountlimit.txt, and the
// main window's amount box following the limit it sets, with a real check.mdb in a temporary data
// folder.
class TestAmountLimitWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    QString limitPath() const { return DataFolder::filePath(AmountLimit::fileName()); }
    // Gives a marker text when the file cannot be opened, so a comparison tells a missing file
    // from an empty one.
    QByteArray limitFile() const
    {
        QFile file(limitPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QLineEdit* amountBox() const { return m_window->findChild<QLineEdit*>(kAmountBoxName); }
    QLineEdit* longhandBox() const
    {
        return m_window->findChild<QLineEdit*>(recordBoxName(ClientRecord::longhand));
    }

    // The window has to be active before a test types, because QApplication::focusWidget() reports
    // a widget only for the active window. A failed QVERIFY here leaves this helper only; the
    // calling test runs on, already marked as failed.
    void openWindow()
    {
        m_window = Assembly::makeMainWindow();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Searches the menus of the toolbar buttons for an action by its "key" property, so the
    // displayed text can change without breaking the lookup. Gives nullptr when no menu holds the
    // key.
    QAction* menuItem(const QString& key) const
    {
        for (QToolButton* button : m_window->toolbar()->findChildren<QToolButton*>()) {
            if (!button->menu())
                continue;
            for (QAction* action : button->menu()->actions())
                if (action->property("key").toString() == key)
                    return action;
        }
        return nullptr;
    }

    // Opens the window from its menu item; `inside` looks at it and types, then the window is closed
    // with Save (when `save`) or Cancel. Gives what the box showed when the window opened.
    QString useWindow(const std::function<void(AmountLimitWindow*)>& inside, bool save)
    {
        QString shown;
        // Has to exist before the menu item is triggered: this callback is what reads, fills and
        // closes the window. The box is read before `inside` runs, so the result is the opening
        // text and not what the test types.
        ModalAnswer<AmountLimitWindow> answer([&](AmountLimitWindow* window) {
            shown = window->limitBox()->text();
            inside(window);
            const QString button =
                save ? QStringLiteral("SaveAmountLimit") : QStringLiteral("CancelAmountLimit");
            QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
            if (window->isVisible())
                window->reject(); // a refused Save keeps the window open; the test closes it
        });
        menuItem(QStringLiteral("amountlimit"))->trigger();
        // QVERIFY cannot be used here because it expands to a plain return and this function gives
        // a QString. qFail records the failure but does not leave the function, so the steps below
        // still run.
        if (!answer.seen())
            QTest::qFail("The Amount Limit window did not open.", __FILE__, __LINE__);
        // The main window is active again, as when the user comes back to it.
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            QTest::qFail("The main window did not become active again.", __FILE__, __LINE__);
        return shown;
    }

    // Selecting everything first makes the typed text replace the old amount, and Tab takes the
    // focus away, which brings on the amount check. The wait for focus keeps the keys from being
    // sent too early.
    void typeAndLeave(const QString& text)
    {
        amountBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), amountBox());
        amountBox()->selectAll();
        QTest::keyClicks(amountBox(), text);
        QTest::keyClick(amountBox(), Qt::Key_Tab);
    }

private slots:
    // QtTest runs this before every test function and every data row, so no limit file or message
    // carries over. The US locale is set explicitly so that the run does not depend on the
    // machine's own settings.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        Clock::setToday(QDate(2024, 3, 5));
    }

    // Runs after failed tests too. The window goes first, while the message port and the data
    // folder it was opened with still exist; the folder goes last.
    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
    }

    void itemInTheAboutMenu()
    {
        openWindow();
        QAction* item = menuItem(QStringLiteral("amountlimit"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Amount Limit..."));
        QCOMPARE(item, m_window->action(ToolbarAction::AmountLimit));
        QVERIFY(m_window->toolbarButton(10)->menu()->actions().contains(item));
    }

    // Open, change, save, reopen: the file holds the new limit whole, and the amount box follows it
    // at once; Cancel changes nothing.
    void changeTheLimit()
    {
        openWindow();
        typeAndLeave(QStringLiteral("1500"));
        QCOMPARE(m_port->texts(),
                 QStringList{QStringLiteral("Limited value of 999.99 or less in this version.")});
        QCOMPARE(amountBox()->text(), QStringLiteral("$999.99"));
        m_port->clear();

        const QString first = useWindow(
            [](AmountLimitWindow* window) {
                QVERIFY(!window->findChild<QLabel*>(QStringLiteral("AmountLimitProblem"))->isVisible());
                window->limitBox()->selectAll();
                QTest::keyClicks(window->limitBox(), QStringLiteral("25000"));
            },
            true);
        QCOMPARE(first, QStringLiteral("999.99"));
        QCOMPARE(limitFile(), QByteArray("25000.00\n"));
        QVERIFY(m_port->shown().isEmpty());

        QCOMPARE(
            useWindow([](AmountLimitWindow* window) { window->limitBox()->setText(QStringLiteral("7")); },
                      false),
            QStringLiteral("25000.00"));
        QCOMPARE(limitFile(), QByteArray("25000.00\n"));

        typeAndLeave(QStringLiteral("12345.67"));
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        QCOMPARE(amountBox()->text(), QStringLiteral("$12,345.67"));
        QCOMPARE(longhandBox()->text(),
                 QStringLiteral("Twelve  Thousand Three Hundred Forty  Five and 67/100"));

        typeAndLeave(QStringLiteral("25000.01"));
        QCOMPARE(m_port->texts(), QStringList{QStringLiteral("Limited value of 25,000.00 or less.")});
        // The box is cut to the limit and the words follow it at once.
        QCOMPARE(amountBox()->text(), QStringLiteral("$25,000.00"));
        QCOMPARE(QApplication::focusWidget(), amountBox());
        QCOMPARE(longhandBox()->text(), Longhand::words(2500000));

        // The record stores the amount with its words.
        m_port->clear();
        typeAndLeave(QStringLiteral("1500"));
        menuItem(QStringLiteral("update"))->trigger();
        const QList<ClientRecord> records =
            storedRecordsOf(DataFolder::filePath(QStringLiteral("check.mdb")));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0][ClientRecord::amount], QStringLiteral("1500.00"));
        QCOMPARE(records[0][ClientRecord::longhand], QStringLiteral("One Thousand Five Hundred and 00/100"));
    }

    // The largest amount with the longest words there are: both boxes show them whole, with no part
    // scrolled out of sight.
    void boxesFitTheLongestAmount()
    {
        // Stored before the window opens, because the amounts below are far over the written limit
        // and would otherwise be refused.
        QVERIFY(AmountLimit::store(limitPath(), AmountLimit::kHighestCents));
        openWindow();
        typeAndLeave(QStringLiteral("73373373.77"));
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        QCOMPARE(amountBox()->text(), QStringLiteral("$73,373,373.77"));
        // The argument is in cents: 73,373,373.77 is 7337337377, which is more than a 32-bit
        // integer can hold.
        QCOMPARE(longhandBox()->text(), Longhand::words(7337337377));
        for (QLineEdit* box : {amountBox(), longhandBox()}) {
            // A line edit draws its text 2 pixels in from each side of its contents.
            const int room =
                box->contentsRect().width() - box->textMargins().left() - box->textMargins().right() - 4;
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= room,
                     qPrintable(QStringLiteral("%1: %2 > %3")
                                    .arg(box->objectName())
                                    .arg(box->fontMetrics().horizontalAdvance(box->text()))
                                    .arg(room)));
        }
        // Exactly at the limit, so it is accepted. Only the figures are measured this time; the
        // longest words were measured above.
        typeAndLeave(QStringLiteral("99999999.99"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$99,999,999.99"));
        QVERIFY(amountBox()->fontMetrics().horizontalAdvance(amountBox()->text()) <=
                amountBox()->contentsRect().width() - 4);
    }

    // What is no limit is refused with a message naming it; the window stays open and the file keeps
    // its limit.
    void refusesBadInput_data()
    {
        // The expected message is the typed text in quotes followed by the reason, so the empty
        // row starts with a bare pair of quotes.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("grouped")
            << "25,000.00"
            << "\"25,000.00\" is no amount limit: it is not an amount written with digits "
               "and \".\", such as 25000.00.";
        QTest::newRow("over the maximum")
            << "100000000"
            << "\"100000000\" is no amount limit: the limit is at most 99,999,999.99.";
        QTest::newRow("three decimals")
            << "5.555"
            << "\"5.555\" is no amount limit: an amount has at most two decimals.";
        QTest::newRow("negative") << "-5"
                                  << "\"-5\" is no amount limit: a limit cannot be negative.";
        QTest::newRow("empty") << ""
                               << "\"\" is no amount limit: it holds no amount.";
    }
    void refusesBadInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // 150000 cents, which is the 1500.00 the file must still hold at the end.
        QVERIFY(AmountLimit::store(limitPath(), 150000));
        openWindow();
        bool stayedOpen = false;
        useWindow(
            [&](AmountLimitWindow* window) {
                window->limitBox()->setText(typed);
                // Calls save() directly to see its result. Visibility has to be noted here,
                // because useWindow() clicks Cancel as soon as this callback ends.
                QVERIFY(!window->save());
                stayedOpen = window->isVisible();
            },
            false);
        QVERIFY(stayedOpen);
        QCOMPARE(m_port->texts(), QStringList{message});
        QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Exclamation);
        QCOMPARE(limitFile(), QByteArray("1500.00\n"));
    }

    // A damaged file is named in the window with its line; saving a limit there corrects it.
    void damagedFileIsShownAndCorrected()
    {
        {
            // The inner block closes the file, and so flushes it, before the window opens. The
            // bytes are written by hand because store() takes cents and cannot produce a damaged
            // file.
            QFile file(limitPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("25.000,00\n");
        }
        openWindow();
        typeAndLeave(QStringLiteral("1500"));
        // One message carries both parts: the written limit first, then the reason with the
        // damaged line.
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->texts().first().startsWith(
            QStringLiteral("Limited value of 999.99 or less in this version.\n\nThe amount limit file ")));
        QVERIFY(m_port->texts().first().contains(QStringLiteral("line 1 (\"25.000,00\")")));
        m_port->clear();

        QString problem;
        const QString shown = useWindow(
            [&](AmountLimitWindow* window) {
                auto* label = window->findChild<QLabel*>(QStringLiteral("AmountLimitProblem"));
                QVERIFY(label->isVisible());
                problem = label->text();
                window->limitBox()->setText(QStringLiteral("2000.00"));
            },
            true);
        // The box opens with the limit in force, 999.99, and not with the unreadable text from the
        // file.
        QCOMPARE(shown, QStringLiteral("999.99"));
        QVERIFY2(problem.contains(QStringLiteral("is damaged: line 1 (\"25.000,00\")")), qPrintable(problem));
        QCOMPARE(limitFile(), QByteArray("2000.00\n"));
        // The same 1500 that was refused above now passes under 2000.00 in the same main window,
        // so the correction takes effect without a restart.
        typeAndLeave(QStringLiteral("1500"));
        QVERIFY(m_port->shown().isEmpty());
        QCOMPARE(amountBox()->text(), QStringLiteral("$1,500.00"));
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestAmountLimitWindow)
#include "test_amountlimitwindow.moc"

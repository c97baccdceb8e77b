#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/storedrecords.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

// The amount box of the main window, with a real check.mdb in a temporary data folder.
class TestAmountWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    QLineEdit* amountBox() const { return m_window->findChild<QLineEdit*>(kAmountBoxName); }
    QLineEdit* longhandBox() const
    {
        return m_window->findChild<QLineEdit*>(recordBoxName(ClientRecord::longhand));
    }

    void openWindow()
    {
        m_window = Assembly::makeMainWindow();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(amountBox());
        QVERIFY(longhandBox());
    }

    // Two clients stored before the window opens: $349.99 with its words, and $25.00.
    void storeTwoClients()
    {
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QVERIFY2(store.ok(), qPrintable(store.error()));
        for (const auto& [name, amount, words] :
             {std::tuple<QString, QString, QString>{"First", "349.99",
                                                    "Three Hundred Forty  Nine and 99/100"},
              {"Second", "25.00", "Twenty  Five  and 00/100"}}) {
            ClientRecord record;
            record[ClientRecord::address1] = name;
            record[ClientRecord::amount] = amount;
            record[ClientRecord::longhand] = words;
            QVERIFY(store.value()->insert(record).ok());
        }
    }

    QList<ClientRecord> storedRecords() const
    {
        return storedRecordsOf(DataFolder::filePath(QStringLiteral("check.mdb")));
    }

    void typeWithoutLeaving(const QString& text)
    {
        amountBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), amountBox());
        amountBox()->selectAll();
        QTest::keyClicks(amountBox(), text);
    }

    void typeAndLeave(const QString& text)
    {
        amountBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), amountBox());
        amountBox()->selectAll();
        QTest::keyClicks(amountBox(), text);
        QTest::keyClick(amountBox(), Qt::Key_Tab);
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        Clock::setToday(QDate(2024, 3, 5));
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void leavingTheAmountFillsTheLonghandAndTheRecord()
    {
        openWindow();
        typeAndLeave(QStringLiteral("125.5"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$125.50"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("One Hundred Twenty  Five and 50/100"));
        QCOMPARE(QApplication::focusWidget(), longhandBox());
        QVERIFY(m_port->shown().isEmpty());

        // "Update current record" stores what the boxes show.
        m_window->recordArea()->actions().saveCurrent();
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QList<ClientRecord> records;
        QVERIFY(store.value()
                    ->forEachRecord([&](const ClientRecord& record) {
                        records.append(record);
                        return true;
                    })
                    .ok());
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0][ClientRecord::longhand], QStringLiteral("One Hundred Twenty  Five and 50/100"));
        QCOMPARE(records[0][ClientRecord::amount], QStringLiteral("125.50"));
    }

    void refusedAmountKeepsTheFocus()
    {
        openWindow();
        typeAndLeave(QStringLiteral("25"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("Twenty  Five  and 00/100"));

        typeAndLeave(QStringLiteral("12a.50"));
        QCOMPARE(m_port->texts(),
                 QStringList{QStringLiteral("An Invalid character has been entered in the amount "
                                            "section. Please re-enter a correct amount.")});
        QCOMPARE(m_port->shown().first().title, QStringLiteral("Invalid character"));
        QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Stop);
        QCOMPARE(amountBox()->text(), QStringLiteral("1.00"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("Twenty  Five  and 00/100"));
        QCOMPARE(QApplication::focusWidget(), amountBox());

        // Leaving again checks what the refusal wrote.
        m_port->clear();
        QTest::keyClick(amountBox(), Qt::Key_Tab);
        QVERIFY(m_port->shown().isEmpty());
        QCOMPARE(amountBox()->text(), QStringLiteral("$1.00"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("One and 00/100"));
    }

    // A stored client whose amount is deleted: leaving the box shows nothing and leaves it empty, and
    // the next move stores the client with no amount and no words, not as a $1.00 check.
    void emptiedAmountIsStoredEmpty()
    {
        storeTwoClients();
        openWindow();
        amountBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), amountBox());
        amountBox()->selectAll();
        QTest::keyClick(amountBox(), Qt::Key_Delete);
        QTest::keyClick(amountBox(), Qt::Key_Tab);
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        QCOMPARE(amountBox()->text(), QString());
        QCOMPARE(longhandBox()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), longhandBox());

        QTest::mouseClick(m_window->findChild<QWidget*>(QStringLiteral("Data1_next")), Qt::LeftButton);
        QVERIFY(m_port->shown().isEmpty());
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0][ClientRecord::amount], QString());
        QCOMPARE(records[0][ClientRecord::longhand], QString());
    }

    // A record written with a changed amount stores that amount's words, or none when the amount check
    // refuses it, whichever way it is written, though the amount box was never left and the longhand
    // box still shows the words of the amount before.
    void changedAmountIsStoredWithItsWords_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        const QString twoFifty = QStringLiteral("Two Hundred Fifty and 00/100");
        for (const char* write : {"Save", "move", "closing a window", "Exit"}) {
            QTest::addRow("%s, accepted", write) << write << "250"
                                                 << "250.00" << twoFifty;
            QTest::addRow("%s, over the limit", write) << write << "1500"
                                                       << "1500.00" << QString();
        }
        QTest::newRow("Save, letters") << "Save"
                                       << "2x0"
                                       << "2x0" << QString();
        QTest::newRow("Save, below a dollar") << "Save"
                                              << "0.50"
                                              << "0.50" << QString();
    }
    void changedAmountIsStoredWithItsWords()
    {
        QFETCH(QString, write);
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(QString, words);
        storeTwoClients();
        openWindow();
        QCOMPARE(longhandBox()->text(), QStringLiteral("Three Hundred Forty  Nine and 99/100"));
        typeWithoutLeaving(typed);
        if (write == QLatin1String("Save")) {
            menuItem(QStringLiteral("update"))->trigger();
        } else if (write == QLatin1String("move")) {
            QTest::mouseClick(m_window->findChild<QWidget*>(QStringLiteral("Data1_next")), Qt::LeftButton);
        } else if (write == QLatin1String("closing a window")) {
            QDialog dialog(m_window.get());
            QTimer::singleShot(0, &dialog, &QDialog::accept);
            m_window->runModalWindow(&dialog, MainWindow::AfterWindow::FirstClient);
        } else {
            m_port->queueAnswer(MessagePort::Answer::Yes);
            m_window->toolbarButton(13)->click();
            QVERIFY(!m_window->isVisible());
        }
        QVERIFY2(m_port->shown().size() == (write == QLatin1String("Exit") ? 1 : 0),
                 qPrintable(m_port->texts().join(u'\n')));
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0][ClientRecord::amount], amount);
        QCOMPARE(records[0][ClientRecord::longhand], words);
        QCOMPARE(records[1][ClientRecord::amount], QStringLiteral("25.00"));
        QCOMPARE(records[1][ClientRecord::longhand], QStringLiteral("Twenty  Five  and 00/100"));
    }

    // Under a locale with a decimal comma the comma and the point are both the decimal point; the box
    // shows dollars and the record stores the plain decimal with its words.
    void typedAmountInTheUsersLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        const QLocale german(QLocale::German, QLocale::Germany);
        const QString words = QStringLiteral("One Hundred Twenty  Five and 50/100");
        QTest::newRow("de_DE comma") << german << "125,50"
                                     << "$125.50"
                                     << "125.50" << words;
        QTest::newRow("de_DE point") << german << "125.50"
                                     << "$125.50"
                                     << "125.50" << words;
        QTest::newRow("fr_FR comma") << QLocale(QLocale::French, QLocale::France) << "125,50"
                                     << "$125.50"
                                     << "125.50" << words;
        QTest::newRow("de_DE group separator") << german << "1.250,50"
                                               << "1.00"
                                               << "1.00"
                                               << "One and 00/100";
    }
    void typedAmountInTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QLocale::setDefault(locale);
        storeTwoClients();
        openWindow();
        typeAndLeave(typed);
        QCOMPARE(amountBox()->text(), shown);
        if (shown == QLatin1String("1.00")) {
            QCOMPARE(m_port->texts(), QStringList{QStringLiteral(
                                          "An Invalid character has been entered in the amount section. "
                                          "Please re-enter a correct amount.")});
        } else {
            QVERIFY(m_port->shown().isEmpty());
            QCOMPARE(longhandBox()->text(), words);
        }
        m_window->recordArea()->actions().saveCurrent();
        QCOMPARE(storedRecords().at(0)[ClientRecord::amount], amount);
        QCOMPARE(storedRecords().at(0)[ClientRecord::longhand], words);
    }

private:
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
};

QTEST_MAIN(TestAmountWindow)
#include "test_amountwindow.moc"

#include "assembly.h"
#include "clientstore.h"
#include "clock.h"
#include "datafolder.h"
#include "frmscrivo.h"
#include "recordarea.h"
#include "scriptedmessageport.h"

#include <memory>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// The amount box of the main window, with a real check.mdb in a temporary data folder.
class TestAmountWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<frmscrivo> m_window;

    QLineEdit* amountBox() const { return m_window->findChild<QLineEdit*>(QStringLiteral("txtamount")); }
    QLineEdit* longhandBox() const { return m_window->findChild<QLineEdit*>(QStringLiteral("txtFields_15")); }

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
        m_window = Assembly::makeMainWindow();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(amountBox());
        QVERIFY(longhandBox());
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
    }

    void leavingTheAmountFillsTheLonghandAndTheRecord()
    {
        typeAndLeave(QStringLiteral("125.5"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$125.50"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("One Hundred Twenty  Five and 50/100"));
        QCOMPARE(QApplication::focusWidget(), longhandBox());
        QVERIFY(m_port->shown().isEmpty());

        // "Update current record" stores what the boxes show.
        m_window->recordArea()->commands().Save();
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
};

QTEST_MAIN(TestAmountWindow)
#include "test_amountwindow.moc"

/*
 * Drives a real amount box and longhand box with key presses and checks what happens when the
 * focus leaves the amount box. Each test builds a Form, waits until its window is active, types an
 * amount and presses Tab; it then looks at both boxes, the focus, the messages and the number of
 * amountChecked signals. Most tests read the messages from a ScriptedMessagePort, while the last
 * one opens a real message box and closes it by timer. The window has to be active before typing,
 * as keyboard focus depends on it.
 */
#include "amount/amountboxwatcher.h"
#include "app/qmessageboxport.h"
#include "support/scriptedmessageport.h"

#include <memory>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Stands in the longhand box from the start. No test expects these words after a check, so finding
// them there means the check did not write to the box.
const QString kEarlierWords = QStringLiteral("Eight and 00/100");

// An amount box and a longhand box, next in the tab order, in one window.
struct Form
{
    // Declared first because the two boxes take its address as their parent, and members are set
    // up in the order of declaration.
    QWidget window;
    QLineEdit* amount = new QLineEdit(&window);
    QLineEdit* longhand = new QLineEdit(&window);
    AmountBoxWatcher* watcher = new AmountBoxWatcher(amount, longhand);

    // Qt's default tab order follows the order in which the boxes were created, so Tab leads from
    // amount to longhand.
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QLineEdit* box : {amount, longhand})
            layout->addWidget(box);
        longhand->setText(kEarlierWords);
        window.show();
        window.activateWindow();
    }

    // Selecting everything first makes the typed text replace the old one. An empty text sends no
    // keys and so leaves the box as it was, which is empty in a new Form.
    void type(const QString& text)
    {
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, text);
    }
};
} // namespace

class TestAmountBoxWatcher : public QObject
{
    Q_OBJECT

private slots:
    // The amounts are read and written by the default locale, so it is fixed here to keep the
    // results the same on every machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void leavingTheBoxFillsTheLonghand()
    {
        ScriptedMessagePort port;
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy runs(form.watcher, &AmountBoxWatcher::amountChecked);
        form.type(QStringLiteral("25"));
        QTest::keyClick(form.amount, Qt::Key_Tab);
        QCOMPARE(runs.count(), 1);
        QCOMPARE(form.amount->text(), QStringLiteral("$25.00"));
        // The doubled blanks are part of the expected words and are compared exactly.
        QCOMPARE(form.longhand->text(), QStringLiteral("Twenty  Five  and 00/100"));
        QCOMPARE(QApplication::focusWidget(), form.longhand);
        QVERIFY(port.shown().isEmpty());

        // Leaving the box again without a change runs the whole check again.
        form.amount->setFocus();
        // Puts the old words back by hand, so that the second check has to write the new ones
        // again for the comparison below to hold.
        form.longhand->setText(kEarlierWords);
        QTest::keyClick(form.amount, Qt::Key_Tab);
        QCOMPARE(runs.count(), 2);
        QCOMPARE(form.longhand->text(), QStringLiteral("Twenty  Five  and 00/100"));
    }

    void refusedAmountKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("amountAfter");
        QTest::addColumn<QString>("longhandAfter");
        QTest::newRow("invalid")
            << "12a.50"
            << "An Invalid character has been entered in the amount section. Please re-enter "
               "a correct amount."
            << "$1.00"
            << "One and 00/100";
        QTest::newRow("lone dollar sign")
            << "$"
            << "An Invalid character has been entered in the amount section. Please re-enter "
               "a correct amount."
            << "$1.00"
            << "One and 00/100";
        QTest::newRow("over") << "1000.00"
                              << "Limited value of 999.99 or less in this version."
                              << "$999.99"
                              << "Nine Hundred Ninety  Nine and 99/100";
        // An amount that is too low stays in the box as typed and the longhand box is emptied,
        // whereas the other refusals write a replacement amount and its words.
        QTest::newRow("under") << "0.99"
                               << "Invalid entry. Checks must be drawn for atleast $1.00 or more"
                               << "0.99"
                               << "";
    }
    void refusedAmountKeepsTheFocus()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, amountAfter);
        QFETCH(QString, longhandAfter);
        ScriptedMessagePort port;
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.type(typed);
        QTest::keyClick(form.amount, Qt::Key_Tab);
        // Comparing the whole list also proves that there was just one message.
        QCOMPARE(port.texts(), QStringList{message});
        QCOMPARE(form.amount->text(), amountAfter);
        QCOMPARE(form.longhand->text(), longhandAfter);
        QCOMPARE(QApplication::focusWidget(), form.amount);
    }

    // Leaving an empty box shows nothing, keeps the box as it is and lets the focus go on; the longhand
    // box is emptied, as there is no amount to state.
    void leavingAnEmptyBoxShowsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "  ";
    }
    void leavingAnEmptyBoxShowsNothing()
    {
        QFETCH(QString, typed);
        ScriptedMessagePort port;
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy runs(form.watcher, &AmountBoxWatcher::amountChecked);
        form.type(typed);
        QTest::keyClick(form.amount, Qt::Key_Tab);
        QCOMPARE(runs.count(), 1);
        // The first argument of the signal is the verdict, so this tells an empty box from an
        // accepted one, which would also let the focus go on.
        QCOMPARE(runs.at(0).at(0).value<AmountCheck::Verdict>(), AmountCheck::Verdict::Empty);
        QVERIFY(port.shown().isEmpty());
        QCOMPARE(form.amount->text(), typed);
        QCOMPARE(form.longhand->text(), QString());
        QCOMPARE(QApplication::focusWidget(), form.longhand);
    }

    // The focus moving to another window is no leaving of the box.
    void anotherWindowDoesNotRunTheCheck()
    {
        ScriptedMessagePort port;
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy runs(form.watcher, &AmountBoxWatcher::amountChecked);
        // An invalid text is used on purpose: had the check run, it would have shown a message and
        // put $1.00 in the box.
        form.type(QStringLiteral("abc"));
        QWidget other;
        auto* otherBox = new QLineEdit(&other);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        otherBox->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), otherBox);
        QCOMPARE(runs.count(), 0);
        QVERIFY(port.shown().isEmpty());
        QCOMPARE(form.amount->text(), QStringLiteral("abc"));
    }

    // With a real message box, which takes the focus while it is shown, one leaving of the box still
    // shows one message and the focus comes back to the amount box.
    void realMessageBoxShowsOnce()
    {
        // The port is a local object that is installed by pointer, so it has to be taken out again
        // before the function ends.
        QMessageBoxPort port;
        MessagePort::install(&port);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy runs(form.watcher, &AmountBoxWatcher::amountChecked);
        QStringList boxesSeen;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            // The timer also fires when no box is open. The cast then gives null and the tick does
            // nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxesSeen.append(box->text());
                box->accept();
            }
        });
        closer.start(20);
        form.type(QStringLiteral("abc"));
        QTest::keyClick(form.amount, Qt::Key_Tab);
        QTRY_COMPARE(boxesSeen.size(), 1);
        // Asks the window which of its boxes holds its focus. That can be answered while the
        // window is inactive, unlike QApplication::focusWidget(), which is checked after
        // activation.
        QTRY_COMPARE(form.window.focusWidget(), form.amount);
        // The window becomes active again once the box has gone (the window manager's part, done by
        // hand on the offscreen platform), with the focus in the amount box.
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_COMPARE(QApplication::focusWidget(), form.amount);
        // Leaves the closer about ten more ticks of 20 ms, so a second message box would be caught
        // and added to boxesSeen before the lists are compared.
        QTest::qWait(200);
        MessagePort::install(nullptr);
        QCOMPARE(boxesSeen, QStringList{QStringLiteral("An Invalid character has been entered in the amount "
                                                       "section. Please re-enter a correct amount.")});
        QCOMPARE(runs.count(), 1);
        QCOMPARE(form.amount->text(), QStringLiteral("$1.00"));
        QCOMPARE(form.longhand->text(), QStringLiteral("One and 00/100"));
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestAmountBoxWatcher)
#include "test_amountboxwatcher.moc"

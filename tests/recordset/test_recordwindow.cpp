/*
 * Drives the main window the way a user does, through its boxes, record buttons and toolbar menus,
 * and checks the outcome twice: in what the boxes and the caption show and in what check.mdb
 * holds. A test usually stores its clients first, opens the window on them, acts, and then reads
 * the table back with storedRecords. Messages go to a scripted port, so answers have to be queued
 * before the action that asks for them. The fixture gives each run its own data folder and a fixed
 * date. Tests about locks and foreign writers start a second process, so that the database is
 * really shared.
 */
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"
#include "support/storedrecords.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// m_window is null until makeWindow or openWindow has run, and area, box, amountBox, status, click
// and chooseMenuItem all go through it. A test therefore opens the window before it calls one of
// them, and stores its clients before that if the first showing is to find them.
class TestRecordWindow : public QObject
{
    Q_OBJECT

private:
    // Not reset in cleanup: the next init puts a new folder here, and the old QTemporaryDir
    // deletes its folder as it goes. The last one goes with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records the messages the program shows and hands out the queued answers. It is made before
    // the window and destroyed after it, so the window has a port for its whole life.
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    // Worked out at each call from the data folder in use, so it follows the new folder that init
    // sets for every run.
    QString database() const { return DataFolder::filePath(QStringLiteral("check.mdb")); }

    // The message of a lock held by another program longer than the window waits.
    QString lockedMessage() const
    {
        // The tests compare this text whole. The folder is given in the platform's own notation,
        // as the message has it, so the comparison also holds where paths are written with
        // backslashes.
        return QStringLiteral("Error: The client database check.mdb in the folder %1 is locked by another "
                              "program. Try again when that program has finished its work.")
            .arg(QDir::toNativeSeparators(m_dir->path()));
    }

    // Replaces the file if it is there. A failed QVERIFY in a helper marks the test as failed but
    // returns only from the helper; the calling test goes on. The same holds for the two store
    // helpers below.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(DataFolder::filePath(name));
        // Opened without the Text flag, so line ends reach the disk exactly as given: the \r\n of
        // the payto.txt example stays two bytes on each platform. The QFile closes at the end of
        // the method, which flushes the bytes before the program reads them.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Stores records (first address line, amount) before the window opens, as another program would.
    void storeClients(const QList<std::pair<QString, QString>>& clients)
    {
        // This connection lasts only for the call. Records go in one by one in list order, and the
        // tests count on that order when they speak of record # 1, # 2 and so on.
        auto opened = ClientStore::open(database());
        QVERIFY(opened.ok());
        for (const auto& [name, amount] : clients) {
            ClientRecord record;
            record[ClientRecord::address1] = name;
            record[ClientRecord::amount] = amount;
            QVERIFY(opened.value()->insert(record).ok());
        }
    }

    void storeRecords(const QList<ClientRecord>& records)
    {
        auto opened = ClientStore::open(database());
        QVERIFY(opened.ok());
        for (const ClientRecord& record : records)
            QVERIFY(opened.value()->insert(record).ok());
    }

    // The default transit number passes the check for bank routing numbers: its digits weighted 3,
    // 7, 1 in turn give 7 + 1 + 7 + 5 = 20, a multiple of ten. A test that wants a refused number
    // has to pass one itself.
    static ClientRecord client(const QString& name, const QString& street, const QString& amount,
                               const QString& transit = QStringLiteral("011000015"))
    {
        ClientRecord record;
        record[ClientRecord::address1] = name;
        record[ClientRecord::address2] = street;
        record[ClientRecord::amount] = amount;
        record[ClientRecord::transit] = transit;
        return record;
    }

    // Three clients to move between: the second's transit number is one a bank would refuse, and the
    // third lives where the second does.
    static QList<ClientRecord> threeClients()
    {
        // The shared street matters to the test that records text changes: moving from Bob to Cy
        // leaves that box as it is, so it reports nothing. The amounts 20 and 30.5 differ from
        // their shown forms $20.00 and $30.50, which tells the hidden amount box from the visible
        // one.
        return {client(QStringLiteral("Ann"), QStringLiteral("1 Elm Street"), QStringLiteral("10")),
                client(QStringLiteral("Bob"), QStringLiteral("2 Oak Road"), QStringLiteral("20"),
                       QStringLiteral("12345")),
                client(QStringLiteral("Cy"), QStringLiteral("2 Oak Road"), QStringLiteral("30.5"))};
    }

    // Reads from the database file and not from the window, so a comparison with it shows what was
    // really written, whatever the boxes hold at that moment.
    QList<ClientRecord> storedRecords() { return storedRecordsOf(database()); }

    // Builds the window without showing it. The wait for a lock is set here, before the database
    // is opened, because opening happens when the window is shown; the first test checks that no
    // file exists until then.
    void makeWindow(int busyTimeoutMs = 5000)
    {
        m_window = Assembly::makeMainWindow();
        area()->recordset().setBusyTimeout(busyTimeoutMs);
    }

    // The tests look at the caption and the boxes directly after this call without waiting, so
    // showing the window must already have bound the first record when show returns.
    void openWindow(int busyTimeoutMs = 5000)
    {
        makeWindow(busyTimeoutMs);
        m_window->show();
    }

    RecordArea* area() const { return m_window->recordArea(); }
    // Looks the box up by its object name and not through the record area. The area brings the
    // boxes up to date when it is asked for one, which would hide the very state that the tests of
    // several moves in one turn look at. The result is null if no child has the name.
    QLineEdit* box(ClientRecord::Field index) const
    {
        return m_window->findChild<QLineEdit*>(recordBoxName(index));
    }
    // The box the user sees, with the amount in currency form. The box of ClientRecord::amount is
    // a separate, hidden one that holds the stored text: for a stored 25 this one shows $25.00 and
    // the hidden one 25.
    QLineEdit* amountBox() const { return m_window->findChild<QLineEdit*>(kAmountBoxName); }
    // Every box a record is given to: the field boxes in field order, then the visible amount box.
    QList<QLineEdit*> allBoxes() const
    {
        QList<QLineEdit*> boxes;
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            boxes.append(box(field));
        boxes.append(amountBox());
        return boxes;
    }
    // Grabbing renders the window at once, without waiting for a paint event. As an image two
    // pictures can be compared pixel by pixel.
    QImage shot() const { return m_window->grab().toImage(); }
    QString status() const { return m_window->findChild<QLabel*>(QStringLiteral("Data1_caption"))->text(); }
    // The press and the release are delivered to the button directly and the click is handled
    // before the call returns. Two calls in a row are therefore two moves with no turn of the
    // event loop between them.
    void click(const char* button)
    {
        QTest::mouseClick(m_window->findChild<QToolButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // Chooses the toolbar menu item with the given key, as the user does.
    void chooseMenuItem(const QString& key)
    {
        // Items are found by their key property, so the tests do not depend on the visible
        // wording. Buttons without a menu are passed over.
        for (QToolButton* button : m_window->toolbar()->findChildren<QToolButton*>()) {
            if (!button->menu())
                continue;
            for (QAction* action : button->menu()->actions()) {
                if (action->property("key").toString() == key) {
                    // The command runs inside trigger, so its effects and messages can be checked
                    // as soon as chooseMenuItem returns. The search ends with the first match, so
                    // one call carries out one command.
                    action->trigger();
                    return;
                }
            }
        }
        // Reached only when no menu has the key. Without it a misspelt key would do nothing, and a
        // test that expects no change would pass for the wrong reason.
        QFAIL(qPrintable(QStringLiteral("no menu item %1").arg(key)));
    }

    // A window of the program shown modally and closed again by the user.
    void openAndCloseAModalWindow()
    {
        QDialog dialog(m_window.get());
        // Queued before the dialog runs, because runModalWindow does not return until the dialog
        // is closed. The timer fires in the dialog's own event loop and accepts it there; set
        // afterwards it would come too late and the test would hang. With the dialog as its
        // context, the timer does nothing if the dialog is already gone.
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        m_window->runModalWindow(&dialog, MainWindow::AfterWindow::FirstClient);
    }

    // Starts a second program that holds the database's write lock for the given time.
    std::unique_ptr<QProcess> holdLock(int milliseconds)
    {
        // The caller keeps the returned process for as long as the lock is needed: destroying a
        // QProcess that still runs kills the program. The caller also reads the first line and
        // checks that it says the lock is held.
        auto holder = std::make_unique<QProcess>();
        holder->start(QStringLiteral(CHECKWRIGHT_RECORDSWRITER),
                      {QStringLiteral("hold"), database(), QString::number(milliseconds)});
        holder->waitForStarted();
        // Waits for the first line the writer prints, since a started process need not hold the
        // lock yet. The test of the state ends the loop if the writer stops without a word; the
        // caller's check of the line then fails instead of the test waiting for ever.
        while (!holder->canReadLine() && holder->state() == QProcess::Running)
            holder->waitForReadyRead(5000);
        return holder;
    }

private slots:
    // Runs before every test function and every data row, so no row sees the records or the
    // messages of another. The window is left to the test, which may need to store clients or
    // write payto.txt first.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        // Pins today to 5 March 2024, which is why new records are expected to carry 03/05/2024.
        // Day and month differ, so a date written day first would be noticed.
        Clock::setToday(QDate(2024, 3, 5));
    }

    void cleanup()
    {
        // The window may be missing here, for example when the screenshot test is skipped before
        // it opens one.
        if (m_window)
            m_window->hide();
        m_window.reset();
        m_port.reset();
        Clock::setToday(QDate());
        // The default locale belongs to the whole process and two tests change it. Setting it back
        // here, and not at the end of those tests, also covers a test that fails halfway;
        // otherwise the tests after it would run under its locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Uses makeWindow and not openWindow, so what is checked is the form as built, before showing
    // it opens the database and replaces these texts with a record's.
    void boxesBeforeAnyRecordIsBound()
    {
        makeWindow();
        QCOMPARE(box(ClientRecord::branch)->text(), QStringLiteral("11-1111/1111"));
        QCOMPARE(box(ClientRecord::amount)->text(), QStringLiteral("1.00"));
        // isHidden rather than isVisible, because in a window that has not been shown no box is
        // visible. isHidden is true only for the boxes hidden in their own right.
        QVERIFY(box(ClientRecord::amount)->isHidden());
        QVERIFY(box(ClientRecord::checkcoordname)->isHidden());
        QVERIFY(!box(ClientRecord::checkcoordname)->isEnabled());
        for (const ClientRecord::Field field : {ClientRecord::transit, ClientRecord::account}) {
            QCOMPARE(box(field)->font().family(), QStringLiteral("MICR E13B"));
            QCOMPARE(box(field)->font().pointSizeF(), 9.75);
            QVERIFY(!box(field)->font().bold());
        }
        QCOMPARE(box(ClientRecord::address1)->font().family(), QStringLiteral("Verdana"));
        // Both ways to a box must lead to the same widget; the other tests mix the lookup by name
        // with the record area's own access.
        QVERIFY(area()->box(ClientRecord::payee) == box(ClientRecord::payee));
        QVERIFY(area()->amountBox() == amountBox());
        QVERIFY(!QFile::exists(database())); // nothing is opened before the window is shown
    }

    void firstActivationOnAnEmptyTable_data()
    {
        QTest::addColumn<QByteArray>("payto");
        QTest::addColumn<QString>("payee");
        // The key is in capitals, the name has blanks around it and the line ends in \r\n, yet the
        // payee is to be plain Acme Supplies. The test of New writes the key in small letters, so
        // both spellings are covered.
        QTest::newRow("with payto.txt")
            << QByteArray("PAYTO=  Acme Supplies  \r\n") << QStringLiteral("Acme Supplies");
        QTest::newRow("without payto.txt") << QByteArray() << QString();
    }

    // On an empty table the first showing adds a record by itself and stores it, with today's date
    // and the payee from payto.txt. An empty payto column means that the file is not written at
    // all.
    void firstActivationOnAnEmptyTable()
    {
        QFETCH(QByteArray, payto);
        QFETCH(QString, payee);
        if (!payto.isEmpty())
            writeFile(QStringLiteral("payto.txt"), payto);
        openWindow();
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 1"));
        QCOMPARE(box(ClientRecord::checkdate)->text(), QStringLiteral("03/05/2024"));
        QCOMPARE(box(ClientRecord::payee)->text(), payee);
        QCOMPARE(box(ClientRecord::branch)->text(), QString());
        // Compared as a whole record, so fields not set here must be empty in the table too. This
        // would catch the form's initial texts, such as 11-1111/1111 for the branch or 1.00 for
        // the amount, being written into the new record.
        ClientRecord expected;
        expected[ClientRecord::checkdate] = QStringLiteral("03/05/2024");
        expected[ClientRecord::payee] = payee;
        QCOMPARE(storedRecords(), QList<ClientRecord>{expected});
        QVERIFY(m_port->shown().isEmpty());
    }

    void amountShownInCurrencyFormAndNotRewrittenByMoving()
    {
        storeClients({{QStringLiteral("First"), QStringLiteral("25")},
                      {QStringLiteral("Second"), QStringLiteral("1234.5")}});
        openWindow();
        QCOMPARE(amountBox()->text(), QStringLiteral("$25.00"));
        QCOMPARE(box(ClientRecord::amount)->text(), QStringLiteral("25"));
        click("Data1_next");
        QCOMPARE(amountBox()->text(), QStringLiteral("$1,234.50"));
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 2"));
        click("Data1_first");
        // Only showing the amount in currency form is no edit: the stored texts stay as they were.
        QCOMPARE(storedRecords().at(0)[ClientRecord::amount], QStringLiteral("25"));
        QCOMPARE(storedRecords().at(1)[ClientRecord::amount], QStringLiteral("1234.5"));
    }

    // In every locale the box shows the stored amounts in dollars, and browsing back and forth, saving
    // without a change, closing a window of the program and closing the main window write back exactly
    // what was stored. A stored text that is no plain decimal is shown and kept as it is.
    void storedAmountsStayAsTheyAreInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("C") << QLocale::c();
    }
    void storedAmountsStayAsTheyAreInEveryLocale()
    {
        QFETCH(QLocale, locale);
        // Set before the window is made, so building the form, reading the records and showing the
        // amounts all happen under the row's locale.
        QLocale::setDefault(locale);
        // Each text would change if it were read and written again: 125.50 and 25.00 could lose
        // their zeros, 1234.5 could gain one. The last, 12,50, is an amount to a German or French
        // locale but no plain decimal here, so it must be shown without a dollar sign and left
        // alone.
        storeClients({{QStringLiteral("First"), QStringLiteral("125.50")},
                      {QStringLiteral("Second"), QStringLiteral("25.00")},
                      {QStringLiteral("Third"), QStringLiteral("1234.5")},
                      {QStringLiteral("Fourth"), QStringLiteral("12,50")}});
        const QList<ClientRecord> before = storedRecords();
        openWindow();
        const QStringList shown = {"$125.50", "$25.00", "$1,234.50", "12,50"};
        QCOMPARE(amountBox()->text(), shown[0]);
        // One round walks the indexes 1, 2, 3 and then 2, 1, 0, so it ends on the record where it
        // began and the next can start the same way. Three rounds make 18 moves, each of which
        // could write an amount back.
        for (int round = 0; round < 3; ++round) {
            for (int i = 1; i < shown.size(); ++i) {
                click("Data1_next");
                QCOMPARE(amountBox()->text(), shown[i]);
            }
            for (int i = int(shown.size()) - 2; i >= 0; --i) {
                click("Data1_previous");
                QCOMPARE(amountBox()->text(), shown[i]);
            }
        }
        // Save, closing a modal window and closing the main window are the other occasions on
        // which the boxes are written back. They come after the moves, so one comparison at the
        // end covers them all.
        chooseMenuItem(QStringLiteral("update"));
        openAndCloseAModalWindow();
        QVERIFY(m_window->close());
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        QCOMPARE(storedRecords(), before);
    }

    void typingThenMovingStoresTheChange()
    {
        storeClients({{QStringLiteral("First"), QString()}, {QStringLiteral("Second"), QString()}});
        openWindow();
        box(ClientRecord::address2)->setFocus();
        QTest::keyClicks(box(ClientRecord::address2), QStringLiteral("1 Main Street"));
        // setText clears the modified mark of a QLineEdit, so the change can be found only by its
        // text and not by that mark. The currency form is taken apart again for storing: $1,234.56
        // becomes 1234.56.
        amountBox()->setText(QStringLiteral("$1,234.56"));
        click("Data1_next");
        QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("Second"));
        QCOMPARE(box(ClientRecord::address2)->text(), QString());
        const ClientRecord first = storedRecords().at(0);
        QCOMPARE(first[ClientRecord::address2], QStringLiteral("1 Main Street"));
        QCOMPARE(first[ClientRecord::amount], QStringLiteral("1234.56"));
        click("Data1_previous");
        QCOMPARE(box(ClientRecord::address2)->text(), QStringLiteral("1 Main Street"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$1,234.56"));
        // The ends of the table keep the current record.
        click("Data1_previous");
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 1"));
        click("Data1_last");
        click("Data1_next");
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 2"));
    }

    // A box typed into and put back as it was holds no edit of the record shown before: after a move
    // to a record with the same text there, undoing brings back nothing of the earlier record.
    void typingPutBackIsForgottenByMovingToTheSameText()
    {
        storeClients({{QStringLiteral("First"), QString()}, {QStringLiteral("Second"), QString()}});
        openWindow();
        QLineEdit* street = box(ClientRecord::address2);
        street->setFocus();
        QTest::keyClicks(street, QStringLiteral("Elm"));
        // Three backspaces for the three letters of Elm: the box is empty again, as stored, but
        // its undo history is not. The next check makes sure of that, since otherwise there would
        // be nothing to forget.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(street, Qt::Key_Backspace);
        QVERIFY(street->isUndoAvailable());
        click("Data1_next");
        QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("Second"));
        // Both records have an empty street, so the move does not change this box's text. The
        // history and the modified mark therefore have to be cleared even for a box whose text
        // stays the same; if they were not, Ctrl+Z would bring text typed for First into Second.
        QVERIFY(!street->isUndoAvailable());
        QVERIFY(!street->isModified());
        street->setFocus();
        QTest::keyClick(street, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(street->text(), QString());
        QCOMPARE(storedRecords().at(0)[ClientRecord::address2], QString());
    }

    // Moves made one after the other, with no turn of the event loop between them (as a program does
    // them), change the boxes' texts at each move as ever: every box that changes reports its new text
    // at once, and the boxes hold the last record. The user sees that record the next time the event
    // loop turns, and whatever looks at a box through the record area sees it at once.
    void severalMovesInOneTurnShowTheLastRecord_data()
    {
        QTest::addColumn<bool>("throughTheArea");
        QTest::newRow("looked at through the record area") << true;
        QTest::newRow("the event loop turns") << false;
    }
    void severalMovesInOneTurnShowTheLastRecord()
    {
        QFETCH(bool, throughTheArea);
        const QList<ClientRecord> clients = threeClients();
        storeRecords(clients);
        openWindow();
        // Lets the opening settle before the boxes are watched, so that the list holds changes
        // made by the moves alone.
        QCoreApplication::processEvents();
        // The context of the connections. They end with it when the test returns, so the window,
        // which lives on until cleanup, cannot write into the list of changes after that list is
        // gone.
        QObject spying;
        QStringList changes; // box=text, as each box reported its change
        for (QLineEdit* each : allBoxes()) {
            connect(each, &QLineEdit::textChanged, &spying, [&changes, each](const QString& text) {
                changes.append(each->objectName() + u'=' + text);
            });
        }

        click("Data1_next");
        click("Data1_next");
        // The first move, from Ann to Bob, changes five boxes: name, street, hidden amount,
        // transit and visible amount. The second, to Cy, changes four, because the street is the
        // same. A box that keeps its text must not report a change, and Bob's texts must be
        // reported although Cy's follow in the same turn.
        QCOMPARE(changes, QStringList({"txtFields_0=Bob", "txtFields_1=2 Oak Road", "txtFields_14=20",
                                       "txtFields_20=12345", "txtamount=$20.00", "txtFields_0=Cy",
                                       "txtFields_14=30.5", "txtFields_20=011000015", "txtamount=$30.50"}));
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            QCOMPARE(box(field)->text(), clients.at(2)[field]);
        QCOMPARE(amountBox()->text(), QStringLiteral("$30.50"));
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 3"));
        // The bank number mark judged the transit number each box was given, the last one valid.
        QCOMPARE(box(ClientRecord::transit)->property("bankNumberProblem").toString(), QString());

        // Asking the area for a single box has to bring all of them up to date: memo1 is empty in
        // all three records, yet each box is checked afterwards.
        if (throughTheArea)
            QVERIFY(area()->box(ClientRecord::memo1));
        else
            QCoreApplication::processEvents();
        // displayText is what a box paints and text what it holds. Where the two agree, nothing of
        // an earlier record is left to be seen.
        for (QLineEdit* each : allBoxes())
            QCOMPARE(each->displayText(), each->text());
        QCOMPARE(changes.size(), 9); // showing the texts changed none of them
    }

    // Typing right after moves, before the event loop turns, edits the record moved to: Save stores it,
    // and so does the next move, made in the same turn.
    void typingRightAfterMovesEditsTheNewRecord_data()
    {
        QTest::addColumn<bool>("moveBack");
        QTest::newRow("then Save") << false;
        QTest::newRow("then a move back") << true;
    }
    void typingRightAfterMovesEditsTheNewRecord()
    {
        QFETCH(bool, moveBack);
        storeRecords(threeClients());
        openWindow();
        QLineEdit* name = box(ClientRecord::address1);
        name->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();

        click("Data1_next");
        click("Data1_next");
        // Typed at the end of the new text, since the cursor stands there and focus given by mouse
        // selects nothing. Cy Jr. thus shows that the typing went on from the third record's name
        // and not from Ann or Bob.
        QTest::keyClicks(name, QStringLiteral(" Jr."));
        QCOMPARE(name->text(), QStringLiteral("Cy Jr."));
        QCOMPARE(name->displayText(), name->text());
        if (moveBack) {
            click("Data1_previous");
            QCOMPARE(name->text(), QStringLiteral("Bob"));
        } else {
            chooseMenuItem(QStringLiteral("update"));
            QCOMPARE(status(), QStringLiteral("Currently viewing client record # 3"));
        }
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        // Bob was bound for a moment on the way to the third record and, in the second row, is
        // shown again after the typing. The edit must go to the record it was typed into and leave
        // this one alone.
        QCOMPARE(storedRecords().at(1)[ClientRecord::address1], QStringLiteral("Bob"));
        QCOMPARE(storedRecords().at(2)[ClientRecord::address1], QStringLiteral("Cy Jr."));
    }

    // The window painted after moves made in one turn shows the last record, exactly as when each
    // record was shown on the way there; whether it paints at once or after the event loop turned.
    void theWindowPaintedAfterMovesShowsTheLastRecord_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("painted at once") << true;
        QTest::newRow("painted after the event loop turned") << false;
    }
    void theWindowPaintedAfterMovesShowsTheLastRecord()
    {
        QFETCH(bool, atOnce);
        storeRecords(threeClients());
        openWindow();
        // No box blinks a text cursor into the pictures.
        m_window->findChild<QWidget*>(QStringLiteral("Data1_next"))->setFocus();
        QCoreApplication::processEvents();
        const QImage first = shot();
        // The reference picture: the event loop turns after each move, so every record on the way
        // is really shown before the last one is grabbed.
        for (int i = 0; i < 2; ++i) {
            click("Data1_next");
            QCoreApplication::processEvents();
        }
        const QImage reached = shot();
        click("Data1_first");
        QCoreApplication::processEvents();
        // Shows that the same record gives the same pixels each time. Without this, a difference
        // in the last comparison could come from something other than the record.
        QCOMPARE(shot(), first);

        click("Data1_next");
        click("Data1_next");
        if (!atOnce)
            QCoreApplication::processEvents();
        const QImage shown = shot();
        // Rules out a window that has simply not been repainted since the first record; only then
        // does the comparison with the reference say that the last record is shown.
        QVERIFY(shown != first);
        QCOMPARE(shown, reached);
    }

    void bothAmountBoxesChangedStoresTheVisibleOne()
    {
        storeClients({{QStringLiteral("First"), QStringLiteral("1.00")}});
        openWindow();
        // The two boxes are given different amounts on purpose: 7.00 in the hidden one, $9.00 in
        // the visible one. The user can only have meant the one on view, so 9.00 is stored,
        // without the dollar sign.
        box(ClientRecord::amount)->setText(QStringLiteral("7.00"));
        amountBox()->setText(QStringLiteral("$9.00"));
        chooseMenuItem(QStringLiteral("update"));
        QCOMPARE(storedRecords().at(0)[ClientRecord::amount], QStringLiteral("9.00"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$9.00"));
    }

    void newAddsARecordAfterAllOthers_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<QLocale>("locale");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("one") << 1 << us;
        QTest::newRow("three") << 3 << us;
        // Today's date stays a US check's date under a locale that writes dates day first.
        QTest::newRow("one, German") << 1 << QLocale(QLocale::German, QLocale::Germany);
    }

    void newAddsARecordAfterAllOthers()
    {
        QFETCH(int, existing);
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        QList<std::pair<QString, QString>> clients;
        for (int i = 1; i <= existing; ++i)
            clients.append({QStringLiteral("Client %1").arg(i), QStringLiteral("5")});
        storeClients(clients);
        writeFile(QStringLiteral("payto.txt"), "payto=Acme\n");
        openWindow();
        // Left unsaved on purpose: New has to write the pending edit to the first record before it
        // moves on. The new record is compared whole below, so the text must not turn up there as
        // well.
        QTest::keyClicks(box(ClientRecord::memo1), QStringLiteral("typed before New"));
        chooseMenuItem(QStringLiteral("new"));
        // New goes to the added record at once: with three clients stored the caption says # 4.
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # %1").arg(existing + 1));
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), existing + 1);
        ClientRecord expected;
        expected[ClientRecord::checkdate] = QStringLiteral("03/05/2024");
        expected[ClientRecord::payee] = QStringLiteral("Acme");
        QCOMPARE(records.last(), expected);
        QCOMPARE(records.first()[ClientRecord::memo1], QStringLiteral("typed before New"));
        QCOMPARE(box(ClientRecord::payee)->text(), QStringLiteral("Acme"));
        QCOMPARE(box(ClientRecord::address1)->text(), QString());
    }

    void deletingTheOnlyRecordThenSaveAndDeleteOnTheEmptyTable()
    {
        storeClients({{QStringLiteral("Only"), QString()}});
        openWindow();
        chooseMenuItem(QStringLiteral("delete"));
        // # 0 stands for no current record. Unlike the first showing, deleting the last client
        // does not add a new record by itself; the table stays empty until the next activation.
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 0"));
        QVERIFY(storedRecords().isEmpty());
        QVERIFY(m_port->shown().isEmpty());

        chooseMenuItem(QStringLiteral("delete"));
        QCOMPARE(m_port->texts(), QStringList{QStringLiteral("No records to delete")});
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 0"));
        // Cleared so that the next comparison sees the message of Save alone and not the one of
        // Delete as well.
        m_port->clear();
        chooseMenuItem(QStringLiteral("update"));
        QCOMPARE(m_port->texts(),
                 QStringList{QStringLiteral("The database file is empty. Please create a new entry.")});
        QCOMPARE(m_port->shown().first().title, QString());
        QVERIFY(storedRecords().isEmpty());

        // The next activation adds a fresh first record.
        openAndCloseAModalWindow();
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 1"));
        QCOMPARE(storedRecords().size(), 1);
        QCOMPARE(storedRecords().at(0)[ClientRecord::checkdate], QStringLiteral("03/05/2024"));
    }

    void deletingAMiddleRecordEndsOnTheFirst()
    {
        storeClients({{QStringLiteral("A"), QString()},
                      {QStringLiteral("B"), QString()},
                      {QStringLiteral("C"), QString()}});
        openWindow();
        click("Data1_next");
        QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("B"));
        chooseMenuItem(QStringLiteral("delete"));
        // After a delete the window goes back to the first record and not to a neighbour of the
        // deleted one. The table then holds A and C, so C is found at index 1.
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 1"));
        QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("A"));
        QCOMPARE(storedRecords().size(), 2);
        QCOMPARE(storedRecords().at(1)[ClientRecord::address1], QStringLiteral("C"));
    }

    void saveStaysOnTheSavedRecord()
    {
        storeClients({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
        openWindow();
        click("Data1_last");
        box(ClientRecord::payee)->setText(QStringLiteral("New Payee"));
        amountBox()->setText(QStringLiteral("12.5"));
        chooseMenuItem(QStringLiteral("update"));
        QVERIFY(m_port->shown().isEmpty());
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 2"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$12.50"));
        QCOMPARE(storedRecords().at(1)[ClientRecord::payee], QStringLiteral("New Payee"));
        // An edited amount is stored with two decimals: 12.5 typed becomes 12.50. An amount that
        // was not touched keeps its stored spelling, as the tests of moving show for 1234.5.
        QCOMPARE(storedRecords().at(1)[ClientRecord::amount], QStringLiteral("12.50"));
    }

    void closingAModalWindowReturnsToTheFirstRecord()
    {
        storeClients({{QStringLiteral("A"), QString()},
                      {QStringLiteral("B"), QString()},
                      {QStringLiteral("C"), QString()}});
        openWindow();
        click("Data1_last");
        // Set by the program and not typed, as when a window writes its result into a box. Closing
        // the modal window must store it in the third record first and only then go back to the
        // first; the other way round the text would be lost.
        box(ClientRecord::sig1)->setText(QStringLiteral("put there by another window"));
        openAndCloseAModalWindow();
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 1"));
        QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("A"));
        QCOMPARE(storedRecords().at(2)[ClientRecord::sig1], QStringLiteral("put there by another window"));
        // A message box is no window of the program: it re-opens nothing.
        click("Data1_last");
        chooseMenuItem(QStringLiteral("update"));
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 3"));
    }

    void anotherProgramsRecordIsSeenAtTheNextOpening()
    {
        storeClients({{QStringLiteral("A"), QString()}});
        openWindow();
        // execute waits until the writer has ended and returns its exit code, so the new row is in
        // the table before the modal window is closed. A code other than 0 fails here and not in
        // the later count.
        QCOMPARE(QProcess::execute(QStringLiteral(CHECKWRIGHT_RECORDSWRITER),
                                   {QStringLiteral("add"), database(), QStringLiteral("From elsewhere")}),
                 0);
        openAndCloseAModalWindow();
        QCOMPARE(area()->recordset().recordCount(), 2);
        click("Data1_last");
        QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("From elsewhere"));
    }

    void pendingEditsAreWrittenWhenTheProgramEnds_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("Exit") << true;
        QTest::newRow("close box") << false;
    }

    void pendingEditsAreWrittenWhenTheProgramEnds()
    {
        QFETCH(bool, byExit);
        storeClients({{QStringLiteral("A"), QString()}});
        openWindow();
        box(ClientRecord::memo2)->setText(QStringLiteral("typed just before the end"));
        if (byExit) {
            // Queued first, since the question whether to exit is asked while the click is being
            // handled. The close box does not ask it, so no answer is queued on the other path.
            m_port->queueAnswer(MessagePort::Answer::Yes);
            m_window->toolbarButton(13)->click();
        } else {
            QVERIFY(m_window->close());
        }
        QVERIFY(!m_window->isVisible());
        QCOMPARE(storedRecords().at(0)[ClientRecord::memo2], QStringLiteral("typed just before the end"));
    }

    // Another workstation changed two fields of the client shown here; here one of them and another
    // were typed. Update asks only about the field both changed, with both texts; either answer stores
    // the other workstation's other field and the other field typed here.
    void updateAsksOnlyAboutTheFieldsBothChanged_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("memo1"); // stored and shown afterwards
        QTest::newRow("Yes: mine over theirs") << int(MessagePort::Answer::Yes) << "typed here";
        QTest::newRow("No: keep theirs") << int(MessagePort::Answer::No) << "stored there";
    }
    void updateAsksOnlyAboutTheFieldsBothChanged()
    {
        QFETCH(int, answer);
        QFETCH(QString, memo1);
        storeClients({{QStringLiteral("A"), QStringLiteral("12.50")}});
        openWindow();
        // Opened after the window has read the client, so the window still holds the older values
        // when the other side writes. That is what makes the two changes meet.
        auto other = ClientStore::open(database()); // the other workstation's connection
        QVERIFY(other.ok());
        const qint64 key = other.value()->keys().value().first();
        // The fields cover each case: memo1 changed on both sides, memo2 only there, sig1 only
        // here, and the amount on neither. Only the first may lead to a question; the next two are
        // merged without one.
        const ClientRecord::Changes theirs{{ClientRecord::memo1, QStringLiteral("stored there")},
                                           {ClientRecord::memo2, QStringLiteral("theirs alone")}};
        QCOMPARE(other.value()->update(key, theirs).value(), ClientStore::WriteOutcome::Written);
        for (const auto& [field, text] : {std::pair{ClientRecord::memo1, QStringLiteral("typed here")},
                                          std::pair{ClientRecord::sig1, QStringLiteral("mine alone")}}) {
            box(field)->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(box(field), text);
        }
        m_port->queueAnswer(MessagePort::Answer(answer));
        chooseMenuItem(QStringLiteral("update"));

        QCOMPARE(m_port->shown().size(), 1);
        QCOMPARE(m_port->shown().first().buttons, MessagePort::Buttons::YesNoCancel);
        const QString question = m_port->texts().first();
        const QStringList asked{
            QStringLiteral("memo1: yours \"typed here\", theirs \"stored there\""),
            QStringLiteral("Yes: write yours over theirs in these fields."),
            QStringLiteral("No: keep theirs in these fields."),
            QStringLiteral("Cancel: keep your changes in the boxes and write nothing now.")};
        // The filter keeps the lines that contain a colon and a blank, which are the lines about a
        // field and the three explanations of the answers. A line for memo2 or sig1 would be kept
        // too and break the comparison, so this also proves that only memo1 is asked about.
        QCOMPARE(question.split(QLatin1Char('\n')).filter(QStringLiteral(": ")), asked);
        const ClientRecord stored = storedRecords().value(0);
        QCOMPARE(stored[ClientRecord::memo1], memo1);
        QCOMPARE(stored[ClientRecord::memo2], QStringLiteral("theirs alone"));
        QCOMPARE(stored[ClientRecord::sig1], QStringLiteral("mine alone"));
        QCOMPARE(stored[ClientRecord::amount], QStringLiteral("12.50"));
        // The boxes must show the outcome of the merge and not just what was typed here: memo2 now
        // holds the other side's text, although it was not edited in this window.
        QCOMPARE(box(ClientRecord::memo1)->text(), memo1);
        QCOMPARE(box(ClientRecord::memo2)->text(), QStringLiteral("theirs alone"));
        QCOMPARE(box(ClientRecord::sig1)->text(), QStringLiteral("mine alone"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$12.50"));
    }

    // Delete emptied the table; what is typed then belongs to no client. Exit (its toolbar button
    // clicked) and the close box say so: Yes stores it as a new client and the program ends, No keeps
    // the window open with the text in its box.
    void typingWithNoCurrentRecordIsAskedAboutAtTheEnd_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::addColumn<bool>("store");
        QTest::newRow("Exit, store as a new client") << true << true;
        QTest::newRow("Exit, keep the window open") << true << false;
        QTest::newRow("close box, store as a new client") << false << true;
        QTest::newRow("close box, keep the window open") << false << false;
    }
    void typingWithNoCurrentRecordIsAskedAboutAtTheEnd()
    {
        QFETCH(bool, byExit);
        QFETCH(bool, store);
        storeClients({{QStringLiteral("Only"), QString()}});
        openWindow();
        chooseMenuItem(QStringLiteral("delete"));
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 0"));
        box(ClientRecord::address1)->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box(ClientRecord::address1), QStringLiteral("Typed after the delete"));
        box(ClientRecord::bank1)->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box(ClientRecord::bank1), QStringLiteral("First Example Bank"));

        if (byExit)
            m_port->queueAnswer(MessagePort::Answer::Yes); // "Exit Checkwright ?"
        // Answers are used up in the order in which they were queued. Exit asks whether to leave
        // before it asks about the typing, so this one has to come second there; for the close box
        // it is the first and only one.
        m_port->queueAnswer(store ? MessagePort::Answer::Yes : MessagePort::Answer::No);
        if (byExit)
            QTest::mouseClick(m_window->toolbarButton(13), Qt::LeftButton);
        else
            QCOMPARE(m_window->close(), store);

        QCOMPARE(m_port->shown().size(), byExit ? 2 : 1);
        const MessagePort::Message& asked = m_port->shown().last();
        QCOMPARE(asked.text, RecordActions::typingWithoutRecordQuestion());
        QCOMPARE(asked.buttons, MessagePort::Buttons::YesNo);
        // No is the default, so an answer given in haste keeps the window and the text and neither
        // stores a client nor drops the typing.
        QCOMPARE(asked.defaultAnswer, MessagePort::Answer::No);
        QCOMPARE(m_window->isVisible(), !store);
        const QList<ClientRecord> stored = storedRecords();
        if (store) {
            QCOMPARE(stored.size(), 1);
            QCOMPARE(stored.first()[ClientRecord::address1], QStringLiteral("Typed after the delete"));
            QCOMPARE(stored.first()[ClientRecord::bank1], QStringLiteral("First Example Bank"));
            QCOMPARE(stored.first()[ClientRecord::memo1], QString());
        } else {
            QVERIFY(stored.isEmpty());
            QCOMPARE(status(), QStringLiteral("Currently viewing client record # 0"));
            QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("Typed after the delete"));
            // Asked again at the next attempt: the text is still no client's.
            m_port->clear();
            m_port->queueAnswer(MessagePort::Answer::No);
            QVERIFY(!m_window->close());
            QCOMPARE(m_port->texts(), QStringList{RecordActions::typingWithoutRecordQuestion()});
        }
    }

    void aWriteWaitsForAnotherProgramsLock()
    {
        storeClients({{QStringLiteral("A"), QString()}});
        // The lock is held for 500 ms and the window waits for up to 5000, so the save is held up
        // for a while and then goes through without a message.
        openWindow(5000);
        box(ClientRecord::memo1)->setText(QStringLiteral("waited"));
        auto holder = holdLock(500);
        QVERIFY(holder->readLine().startsWith("locked"));
        chooseMenuItem(QStringLiteral("update"));
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(QLatin1Char('\n'))));
        holder->waitForFinished();
        QCOMPARE(storedRecords().at(0)[ClientRecord::memo1], QStringLiteral("waited"));
    }

    void aLockThatOutlastsTheWaitShowsTheErrorAndKeepsTheTyping()
    {
        storeClients({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
        // The window waits 200 ms and the lock lasts 4000, so there is room for four refused
        // attempts while it is held: Save, a move, a re-opening and a close. Raising the wait
        // without the holding time could let a late attempt succeed.
        openWindow(200);
        box(ClientRecord::memo1)->setText(QStringLiteral("must not be lost"));
        auto holder = holdLock(4000);
        QVERIFY(holder->readLine().startsWith("locked"));

        chooseMenuItem(QStringLiteral("update"));
        QCOMPARE(m_port->texts(), QStringList{lockedMessage()});
        m_port->clear();
        click("Data1_next"); // the move is abandoned
        QCOMPARE(m_port->texts(), QStringList{lockedMessage()});
        m_port->clear();
        openAndCloseAModalWindow(); // so is the re-opening
        QCOMPARE(m_port->texts(), QStringList{lockedMessage()});
        m_port->clear();
        QVERIFY(!m_window->close()); // and the end of the program
        QCOMPARE(m_port->texts(), QStringList{lockedMessage()});
        // After the four refusals the window must stand where it was, on the first record with the
        // typed text still in its box. If the move had gone ahead, the text would be gone or
        // belong to B.
        QCOMPARE(status(), QStringLiteral("Currently viewing client record # 1"));
        QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("A"));
        QCOMPARE(box(ClientRecord::memo1)->text(), QStringLiteral("must not be lost"));

        // The lock ends with the other program. The same Save then succeeds with the text kept in
        // the box, with nothing typed again.
        holder->waitForFinished();
        m_port->clear();
        chooseMenuItem(QStringLiteral("update"));
        QVERIFY(m_port->shown().isEmpty());
        QCOMPARE(storedRecords().at(0)[ClientRecord::memo1], QStringLiteral("must not be lost"));
    }

    void aFileThatIsNotADatabaseIsRefusedUntouched()
    {
        const QByteArray foreign("Standard Jet DB, or anything else that is not SQLite");
        // Written before the window opens. The bytes do not begin with SQLite's file header, so
        // the file cannot be opened as a database and may be someone's data in another format.
        writeFile(QStringLiteral("check.mdb"), foreign);
        openWindow();
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->texts().first().contains(QStringLiteral("check.mdb")));
        QVERIFY(m_port->texts().first().contains(QDir::toNativeSeparators(m_dir->path())));
        QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Stop);
        m_port->clear();
        // With no database open, Save and New have nothing to work on. Neither may write to the
        // file or put a new one in its place, and the window must still close.
        chooseMenuItem(QStringLiteral("update"));
        chooseMenuItem(QStringLiteral("new"));
        QVERIFY(m_window->close());
        QFile file(database());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), foreign);
        // The only file in the folder: no journal, copy or other file may have been left beside
        // it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("check.mdb")});
    }

    void typingLimitHoldsTypingOnly()
    {
        // The limit of a QLineEdit itself also cuts text that the program sets. Seventy letters in
        // the box show that a stored text is not cut in this way; the length is checked again
        // after Save, when a cut text would have been written back.
        storeClients({{QString(70, QLatin1Char('L')), QString()}});
        openWindow();
        // A stored text longer than the box's limit is shown whole and not cut when the record is left.
        QCOMPARE(box(ClientRecord::address1)->text().size(), 70);
        QLineEdit* branch = box(ClientRecord::branch);
        branch->clear();
        QTest::keyClicks(branch, QStringLiteral("12-3456/7890 and more"));
        // The limit of this box is 15 characters: the number takes 12, and a blank and two letters
        // fill the rest.
        QCOMPARE(branch->text(), QStringLiteral("12-3456/7890 an"));
        chooseMenuItem(QStringLiteral("update"));
        QCOMPARE(storedRecords().at(0)[ClientRecord::address1].size(), 70);
    }

    void tabbingFollowsTheForm()
    {
        openWindow();
        // The top row, the account lines, the bank lines, payee and amount, then down the form.
        QStringList expected;
        for (const ClientRecord::Field field :
             {ClientRecord::branch, ClientRecord::checknumber, ClientRecord::checkdate})
            expected.append(recordBoxName(field));
        for (const ClientRecord::Field field : ClientRecord::kAddressLines)
            expected.append(recordBoxName(field));
        for (const ClientRecord::Field field : ClientRecord::kBankLines)
            expected.append(recordBoxName(field));
        expected << recordBoxName(ClientRecord::payee) << kAmountBoxName;
        for (const ClientRecord::Field field :
             {ClientRecord::longhand, ClientRecord::memo1, ClientRecord::memo2, ClientRecord::sig1,
              ClientRecord::sig2, ClientRecord::transit, ClientRecord::account})
            expected.append(recordBoxName(field));
        // After the last field, Tab goes on to the record buttons. The hidden amount box and the
        // check coordinate name are not in the list, because Tab must pass them by.
        expected << QStringLiteral("Data1_first");
        QStringList visited;
        QWidget* widget = box(ClientRecord::branch);
        // Bounded by the expected length because the focus chain is a ring: a wrong order gives a
        // list that differs, not a loop without end.
        while (visited.size() < expected.size()) {
            visited.append(widget->objectName());
            // The chain also links labels, containers and hidden boxes. The steps go on until a
            // widget takes Tab, would be visible in the window and is enabled, which are the stops
            // a user meets.
            do {
                widget = widget->nextInFocusChain();
            } while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(m_window.get()) ||
                     !widget->isEnabled());
        }
        QCOMPARE(visited, expected);
    }

    void screenshot()
    {
        // Makes a picture to look at and compares nothing. Without the variable the test is
        // reported as skipped, so an ordinary run writes no file outside its own folder.
        const QByteArray target = qgetenv("CHECKWRIGHT_RECORDS_SCREENSHOT");
        if (target.isEmpty())
            QSKIP("set CHECKWRIGHT_RECORDS_SCREENSHOT to a PNG path to look at the main window");
        writeFile(QStringLiteral("payto.txt"), "payto=Acme Supplies\n");
        storeClients({{QStringLiteral("A. Client"), QStringLiteral("1234.5")}});
        openWindow();
        // A number that passes the routing check: weighted 3, 7, 1 its digits give 36 + 105 + 9 =
        // 150, a multiple of ten.
        box(ClientRecord::transit)->setText(QStringLiteral("123456780"));
        box(ClientRecord::account)->setText(QStringLiteral("000123456"));
        // save tells the format from the file's suffix and returns false if it does not know it or
        // cannot write there, which fails the test.
        QVERIFY(m_window->grab().save(QString::fromLocal8Bit(target)));
    }
};

// Makes the application object that widgets need and runs the private slots in the order of their
// declaration. As the class is declared in a source file, its generated moc code has to be
// included after it.
QTEST_MAIN(TestRecordWindow)
#include "test_recordwindow.moc"

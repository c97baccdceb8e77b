/*
 * Drives the main window's amount box with simulated keys and clicks, and checks the text left in
 * the box, the words in the longhand box, the messages shown, the focus and the record stored in
 * check.mdb. The test framework runs init and cleanup around every test row, so each row has its
 * own data folder, message port and window. A test prepares the locale, the limit and the stored
 * clients first and calls openWindow after that, because the window is built on what it finds
 * there. Boxes are read from the window but records from the database file, so what is shown and
 * what is stored are checked independently.
 */
#include "amount/amountlimit.h"
#include "amount/longhand.h"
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
    // The three are declared in the order they are set up. Members are destroyed in reverse order,
    // so even without cleanup the window would go before the port and the folder it was built
    // with.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    // Found by object name on every call, so the pointer belongs to the current window. It needs
    // m_window to be set, and gives null when no such child exists, which openWindow checks once
    // for both boxes.
    QLineEdit* amountBox() const { return m_window->findChild<QLineEdit*>(kAmountBoxName); }
    QLineEdit* longhandBox() const
    {
        return m_window->findChild<QLineEdit*>(recordBoxName(ClientRecord::longhand));
    }

    // Waits until the window is active, since focus changes, and with them the check on leaving
    // the box, depend on an active window. A failed QVERIFY in here returns from this helper only;
    // the calling test still runs on.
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
        // The store is a local variable, so it is destroyed when the helper returns and before the
        // window opens the same file.
        auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        QVERIFY2(store.ok(), qPrintable(store.error()));
        // The insertion order matters to the tests: "First" is expected as records[0] and as the
        // client shown when the window opens, "Second" as records[1]. The doubled spaces in the
        // words are part of the expected text, as in "Forty  Nine" and "Five  and".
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

    // Reads the database file and not the boxes, so a test sees what was really written.
    QList<ClientRecord> storedRecords() const
    {
        return storedRecordsOf(DataFolder::filePath(QStringLiteral("check.mdb")));
    }

    // Types key by key; a character beyond ASCII (the narrow no-break space of French grouping) is a
    // key whose text is that character, as a keyboard layout sends it.
    void typeWithoutLeaving(const QString& text)
    {
        // The keys go to the box only once it has the focus, which can arrive later, hence the
        // waiting comparison. Selecting everything makes the first key replace the old amount;
        // without it "250" would be added to the amount already there.
        amountBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), amountBox());
        amountBox()->selectAll();
        for (const QChar c : text) {
            // keyClicks is meant for plain ASCII text. U+202F is far above 0x80, so it takes the
            // other branch, where the event carries the character as its text with no known key
            // code.
            if (c.unicode() < 0x80)
                QTest::keyClicks(amountBox(), QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, amountBox(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Tab moves the focus off the box, and that is what starts the amount check. The text goes
    // through keyClicks as a whole, so it must be plain ASCII; typeWithoutLeaving handles the
    // rest.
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
        // The default locale holds for the whole process, so it is set again here before each row;
        // tests for other locales replace it before they open the window.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        // The data folder has to be chosen before anything asks for a path in it, such as the path
        // of check.mdb.
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        Clock::setToday(QDate(2024, 3, 5));
    }

    // Runs after a failed test too. The window goes first, while the message port and the data
    // folder it was using still exist; the temporary folder is deleted last.
    void cleanup()
    {
        m_window.reset();
        m_port.reset();
        m_dir.reset();
        // Undoes the German or French locale a row may have set.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void leavingTheAmountFillsTheLonghandAndTheRecord()
    {
        openWindow();
        // One decimal is typed on purpose: "125.5" must be completed to "$125.50" in the box,
        // while the record further down holds the plain "125.50" without the dollar sign.
        typeAndLeave(QStringLiteral("125.5"));
        QCOMPARE(amountBox()->text(), QStringLiteral("$125.50"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("One Hundred Twenty  Five and 50/100"));
        QCOMPARE(QApplication::focusWidget(), longhandBox());
        QVERIFY(m_port->shown().isEmpty());

        // "Update current record" stores what the boxes show.
        m_window->recordArea()->actions().saveCurrent();
        // Opens the file a second time, apart from the window, so the comparison cannot be
        // satisfied by values held only in the boxes.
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
        // An accepted amount comes first so that the longhand box holds the words for 25.00. The
        // refusal below then has old words to replace, and words left standing would be noticed.
        typeAndLeave(QStringLiteral("25"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("Twenty  Five  and 00/100"));

        typeAndLeave(QStringLiteral("12a.50"));
        QCOMPARE(m_port->texts(),
                 QStringList{QStringLiteral("An Invalid character has been entered in the amount "
                                            "section. Please re-enter a correct amount.")});
        QCOMPARE(m_port->shown().first().title, QStringLiteral("Invalid character"));
        QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Stop);
        // The box is set to $1.00 and the words follow it at once.
        QCOMPARE(amountBox()->text(), QStringLiteral("$1.00"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("One and 00/100"));
        // The Tab did not get away: after a refusal the focus is back in the amount box, so the
        // user can correct it.
        QCOMPARE(QApplication::focusWidget(), amountBox());

        // Leaving again checks what the refusal wrote.
        m_port->clear();
        // The text written by the refusal must itself pass the check. If "$1.00" were refused,
        // leaving the box would bring up the message again and again.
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
        // The box is emptied with Delete and not by typing, so the check on leaving sees an empty
        // text. Unlike a wrong character, this is no refusal: there is no message, and the focus
        // moves on to the longhand box.
        amountBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), amountBox());
        amountBox()->selectAll();
        QTest::keyClick(amountBox(), Qt::Key_Delete);
        QTest::keyClick(amountBox(), Qt::Key_Tab);
        QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
        QCOMPARE(amountBox()->text(), QString());
        QCOMPARE(longhandBox()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), longhandBox());

        // Moving to the next client is what writes the current one. Two records must remain
        // afterwards, which shows that the first was updated in place and that no new one was
        // added.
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
        // Four ways of writing a record, each with an accepted and a refused amount, make eight
        // rows. "Save" gets two more refusals below.
        for (const char* write : {"Save", "move", "closing a window", "Exit"}) {
            QTest::addRow("%s, accepted", write) << write << "250"
                                                 << "250.00" << twoFifty;
            // No limit file exists here, so 999.99 holds and 1500 is over it. Since the box was
            // never left, the amount is not cut to the limit: it is stored as "1500.00", and only
            // the words are dropped.
            QTest::addRow("%s, over the limit", write) << write << "1500"
                                                       << "1500.00" << QString();
        }
        // A text that is no amount is stored just as typed, without words, so the old words for
        // 349.99 cannot end up beside it.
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
        // Makes sure the old words are in place before typing. Were the box empty from the start,
        // the rows expecting no words would prove nothing.
        QCOMPARE(longhandBox()->text(), QStringLiteral("Three Hundred Forty  Nine and 99/100"));
        typeWithoutLeaving(typed);
        if (write == QLatin1String("Save")) {
            // Triggering the action directly, without a mouse click on the menu, leaves out any
            // focus change that could run the check on leaving the box.
            menuItem(QStringLiteral("update"))->trigger();
        } else if (write == QLatin1String("move")) {
            QTest::mouseClick(m_window->findChild<QWidget*>(QStringLiteral("Data1_next")), Qt::LeftButton);
        } else if (write == QLatin1String("closing a window")) {
            // The timer is set before the window is run, and its accept arrives once an event loop
            // is running. Nobody is there to close the dialog, so without the timer a modal loop
            // would wait forever.
            QDialog dialog(m_window.get());
            QTimer::singleShot(0, &dialog, &QDialog::accept);
            m_window->runModalWindow(&dialog, MainWindow::AfterWindow::FirstClient);
        } else {
            // The answer is queued before the click, because the question comes up while the click
            // is being handled.
            m_port->queueAnswer(MessagePort::Answer::Yes);
            m_window->toolbarButton(13)->click();
            QVERIFY(!m_window->isVisible());
        }
        // Exit shows one message, the question answered above. The other ways show none, even for
        // a refused amount: writing the record drops the words silently, and only leaving the box
        // reports a refusal.
        QVERIFY2(m_port->shown().size() == (write == QLatin1String("Exit") ? 1 : 0),
                 qPrintable(m_port->texts().join(u'\n')));
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0][ClientRecord::amount], amount);
        QCOMPARE(records[0][ClientRecord::longhand], words);
        // The second client must be untouched, which would fail if the typed amount were written
        // to the client moved to.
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
        // Here the point groups the thousands and the comma is the decimal point, so the text
        // means 1,250.50. That is over 999.99, so the box, the record and the words all end at the
        // limit.
        QTest::newRow("de_DE grouped") << german << "1.250,50"
                                       << "$999.99"
                                       << "999.99"
                                       << "Nine Hundred Ninety  Nine and 99/100";
    }
    void typedAmountInTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, amount);
        QFETCH(QString, words);
        // Replaces the locale set by init, and does so before the window is built.
        QLocale::setDefault(locale);
        storeTwoClients();
        openWindow();
        typeAndLeave(typed);
        QCOMPARE(amountBox()->text(), shown);
        // The expected text also tells the rows apart: "$999.99" appears only in the grouped row,
        // the one that is over the limit and must show a message.
        if (shown == QLatin1String("$999.99")) {
            QCOMPARE(m_port->texts(),
                     QStringList{QStringLiteral("Limited value of 999.99 or less in this version.")});
        } else {
            QVERIFY(m_port->shown().isEmpty());
        }
        QCOMPARE(longhandBox()->text(), words);
        m_window->recordArea()->actions().saveCurrent();
        QCOMPARE(storedRecords().at(0)[ClientRecord::amount], amount);
        QCOMPARE(storedRecords().at(0)[ClientRecord::longhand], words);
    }

    // The amount rule through the box, as a merchant types: each form in en_US, de_DE and fr_FR, typed
    // key by key over a $42.75 client and left by Tab or by a click on the payee box, under a limit of
    // 25,000.00. The words follow what the box ends with at once, refused or not, and Update stores
    // the two together.
    void amountFormsThroughTheBox_data()
    {
        // Column names must match the names given to QFETCH in the test, and each row must supply
        // its values in this order.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("shown");   // the amount box afterwards
        QTest::addColumn<qint64>("cents");    // the amount the words state; -1: none
        QTest::addColumn<QString>("message"); // the start of the message shown; empty: none
        QTest::addColumn<QString>("stored");  // the amount column after Update
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale french(QLocale::French, QLocale::France);
        const QString invalid = QStringLiteral("An Invalid character");
        const QString over = QStringLiteral("Limited value of 25,000.00 or less.");
        // Both readings are spelled out in the message: as a thousands separator the point gives
        // 1,234.00, as a decimal point it gives 1.234, shown as $1.23.
        const QString german1234 = QStringLiteral("The amount \"1.234\" can be read two ways: $1,234.00, "
                                                  "with \".\" between the thousands, or $1.23, "
                                                  "with \".\" as the decimal point.");
        const QString comma1234 = QStringLiteral("The amount \"1,234\" can be read two ways: $1,234.00, with "
                                                 "\",\" between the thousands, or $1.23, "
                                                 "with \",\" as the decimal point.");
        struct Case
        {
            const char* locale;
            QLocale qlocale;
            QString typed, shown;
            qint64 cents;
            QString message, stored;
        };
        // The same text can have different outcomes. "1.234" is $1.23 in en_US and fr_FR but has
        // two readings in de_DE; "1,234" is $1,234.00 in en_US but has two readings in the other
        // two. A text with two readings stays in the box as typed, with no words and -1 for the
        // cents. In en_US "12.345,67" is invalid, so the box falls back to $1.00.
        const Case cases[] = {
            {"en_US", us, "12,345.67", "$12,345.67", 1234567, {}, "12345.67"},
            {"en_US", us, "$12,345.67", "$12,345.67", 1234567, {}, "12345.67"},
            {"en_US", us, "1,234", "$1,234.00", 123400, {}, "1234.00"},
            {"en_US", us, "1.234", "$1.23", 123, {}, "1.23"},
            {"en_US", us, "12.345,67", "$1.00", 100, invalid, "1.00"},
            {"en_US", us, "99999999.99", "$25,000.00", 2500000, over, "25000.00"},
            {"de_DE", german, "12,345.67", "$12,345.67", 1234567, {}, "12345.67"},
            {"de_DE", german, "$12,345.67", "$12,345.67", 1234567, {}, "12345.67"},
            {"de_DE", german, "12.345,67", "$12,345.67", 1234567, {}, "12345.67"},
            {"de_DE", german, "1.234,00", "$1,234.00", 123400, {}, "1234.00"},
            {"de_DE", german, "12,5", "$12.50", 1250, {}, "12.50"},
            {"de_DE", german, "1.234", "1.234", -1, german1234, "$1.234"},
            {"de_DE", german, "1,234", "1,234", -1, comma1234, "1,234"},
            {"de_DE", german, "99999999.99", "$25,000.00", 2500000, over, "25000.00"},
            {"de_DE", german, "99.999.999,99", "$25,000.00", 2500000, over, "25000.00"},
            {"fr_FR", french, "12 345,67", "$12,345.67", 1234567, {}, "12345.67"},
            {"fr_FR", french, QStringLiteral("12\u202f345,67"), "$12,345.67", 1234567, {}, "12345.67"},
            {"fr_FR", french, "$12,345.67", "$12,345.67", 1234567, {}, "12345.67"},
            {"fr_FR", french, "1,234", "1,234", -1, comma1234, "1,234"},
            {"fr_FR", french, "1.234", "$1.23", 123, {}, "1.23"},
            {"fr_FR", french, "99999999.99", "$25,000.00", 2500000, over, "25000.00"},
        };
        // Each case gives two rows, one left by Tab and one by a click, with the same expectations
        // for both.
        for (const Case& c : cases) {
            for (const bool byClick : {false, true}) {
                QTest::addRow("%s %s, %s", c.locale, qPrintable(c.typed), byClick ? "click" : "Tab")
                    << c.qlocale << c.typed << byClick << c.shown << c.cents << c.message << c.stored;
            }
        }
    }
    void amountFormsThroughTheBox()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(bool, byClick);
        QFETCH(QString, shown);
        QFETCH(qint64, cents);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QLocale::setDefault(locale);
        // 2500000 cents are 25,000.00. Without this file the limit would be 999.99, and rows such
        // as 12,345.67 would be refused.
        QVERIFY(AmountLimit::store(DataFolder::filePath(AmountLimit::fileName()), 2500000).ok());
        {
            // The braces end the life of this store before the window opens the same database.
            auto store = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
            QVERIFY2(store.ok(), qPrintable(store.error()));
            ClientRecord record;
            record[ClientRecord::address1] = QStringLiteral("Client");
            record[ClientRecord::amount] = QStringLiteral("42.75");
            record[ClientRecord::longhand] = Longhand::words(4275);
            QVERIFY(store.value()->insert(record).ok());
        }
        openWindow();
        // Fixes the starting state: the stored "42.75" is shown with a dollar sign, and its words
        // are there to be replaced.
        QCOMPARE(amountBox()->text(), QStringLiteral("$42.75"));
        QCOMPARE(longhandBox()->text(), QStringLiteral("Forty  Two  and 75/100"));

        auto* payee = m_window->findChild<QLineEdit*>(recordBoxName(ClientRecord::payee));
        QVERIFY(payee);
        typeWithoutLeaving(typed);
        // While typing, the text stays exactly as entered; it is changed only when the box is
        // left. This also proves that each key arrived, the narrow no-break space included.
        QCOMPARE(amountBox()->text(), typed);
        if (byClick)
            QTest::mouseClick(payee, Qt::LeftButton);
        else
            QTest::keyClick(amountBox(), Qt::Key_Tab);

        QCOMPARE(amountBox()->text(), shown);
        // A negative number of cents stands for no words at all, as for an amount that can be read
        // two ways.
        QCOMPARE(longhandBox()->text(), cents < 0 ? QString() : Longhand::words(cents));
        if (message.isEmpty()) {
            QVERIFY2(m_port->shown().isEmpty(), qPrintable(m_port->texts().join(u'\n')));
            // An accepted amount lets the focus go where the user sent it: to the payee box after
            // a click, to the longhand box after Tab.
            QCOMPARE(QApplication::focusWidget(), byClick ? payee : longhandBox());
        } else {
            // Exactly one message is expected, so a refusal that brings the focus back must not
            // report itself twice. Only its start is compared, because a row may give just the
            // first words.
            QCOMPARE(m_port->shown().size(), 1);
            QVERIFY2(m_port->texts().first().startsWith(message), qPrintable(m_port->texts().first()));
            QCOMPARE(QApplication::focusWidget(), amountBox());
        }

        // Update stores the amount with the words beside it.
        menuItem(QStringLiteral("update"))->trigger();
        const QList<ClientRecord> records = storedRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0][ClientRecord::amount], stored);
        // The words were checked against the cents above, so comparing with the box here ties the
        // stored pair to what the user saw.
        QCOMPARE(records[0][ClientRecord::longhand], longhandBox()->text());
    }

private:
    // Searches the menus of the toolbar buttons by the "key" property and not by the visible text.
    // Buttons without a menu are skipped, and null is returned when no action has the key; the
    // tests trigger the result at once, so they must pass a key that exists.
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

// Creates a QApplication before running the tests, which widgets and their focus need.
QTEST_MAIN(TestAmountWindow)
#include "test_amountwindow.moc"

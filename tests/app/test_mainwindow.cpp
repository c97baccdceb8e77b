/*
 * Drives a live main window through its toolbar and checks the messages shown, the links opened
 * and the commands run. Each test starts with a new window, a new temporary data folder, a
 * scripted message port that records messages and gives queued answers, and a link opener that
 * records addresses instead of starting a browser. Tests that need a data file write it first,
 * then announce the opening of the menu, then trigger an entry, because the menus take up their
 * files at opening. Buttons are numbered from 1 and separators use up a number, while entries
 * within a menu are counted from 0.
 */
#include "app/mainwindow.h"
#include "app/toolbarlayout.h"
#include "app/weblinks.h"
#include "common/datafolder.h"
#include "support/scriptedmessageport.h"

#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Lets the enum travel as a test data column, as addColumn and QFETCH in
// eachCommandRunsFromItsPlace need. The macro has to stand at namespace scope, ahead of that use.
Q_DECLARE_METATYPE(ToolbarAction)

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the window goes before the port and the port
    // before the folder, the same order that cleanup follows.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;
    // Every address handed to the opener set in init, in order. It stays empty when a link was
    // refused or nothing was opened.
    QList<QUrl> m_opened;

    // Writes into the folder chosen in init, so it must run after that, and before the dropDown
    // that is to pick the file up.
    void writeData(const QString& name, const QByteArray& bytes)
    {
        writeTestFile(DataFolder::filePath(name), bytes);
    }

    // The button counts from 1 and the index from 0: item(10, 0) is the first entry of the tenth
    // toolbar place. The button must have a menu and the index must exist, as neither is checked
    // here. For the advertising menu call dropDown first, since its entries are built at opening.
    QAction* item(int button, int index)
    {
        return m_window->toolbarButton(button)->menu()->actions().at(index);
    }

    // The item of a drop-down button's menu that shows the given text.
    QAction* menuItem(int button, const QString& text)
    {
        // The match is exact and case-sensitive, including a trailing "...", and the first match
        // wins.
        for (QAction* action : m_window->toolbarButton(button)->menu()->actions())
            if (action->text() == text)
                return action;
        // Callers have to test for null before triggering the result.
        return nullptr;
    }

    // Opens a drop-down button's menu the way its arrow does, then closes it again.
    void dropDown(int button)
    {
        QMenu* menu = m_window->toolbarButton(button)->menu();
        // Only the signal is emitted, by name through the meta-object, and no popup appears. Slots
        // connected in this thread have run by the time the call returns, so the entries can be
        // looked up at once.
        QMetaObject::invokeMethod(menu, "aboutToShow");
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // another's window or files. The folder, the port and the opener are in place before the
    // window is built, so that anything it does while starting already meets them.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        // The options are reached through a reference to state that outlives the window. Without
        // this reset, values read by one test would still apply in the next.
        WebLinks::webOptions() = WebOptions();
        m_opened.clear();
        // The opener is shared state as well and is set anew each time, which also undoes the
        // failing one that aLinkNoBrowserOpensIsShown installs. Returning true reports the link as
        // opened.
        WebLinks::setLinkOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
        m_window = std::make_unique<MainWindow>();
        // The window has to be visible for the simulated clicks, and for the exit test, which
        // tells from its visibility whether it closed.
        m_window->show();
    }

    // The window goes first, so the port is still there for anything it may show while closing
    // down. The folder is kept until the next init replaces it.
    void cleanup()
    {
        m_window.reset();
        m_port.reset();
    }

    void captionFollowsTheVersionRule()
    {
        // Two spaces stand between the name and the "v", and the numbers are joined by dots: 1, 1,
        // 9 gives "v1.1.9". The live title is checked only up to the "v", so a new version number
        // doesn't break the test.
        QCOMPARE(MainWindow::captionFor(QStringLiteral("Checkwright"), 1, 1, 9),
                 QStringLiteral("Checkwright  v1.1.9"));
        QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Checkwright  v")));
    }

    void toolbarMatchesTheTable()
    {
        const auto& layout = toolbarLayout();
        QCOMPARE(layout.size(), 13);
        // One entry for each place on the toolbar, read as tooltips.at(i - 1). The empty ones hold
        // the places of the separators 4, 5 and 9, so that the later texts keep their positions.
        const QStringList tooltips = {"Add new client",
                                      "Update current record",
                                      "Delete current record",
                                      "",
                                      "",
                                      "WWW Online SECURE Ordering & Homepage",
                                      "Print Options",
                                      "Advertising Sponsors",
                                      "",
                                      "About software & misc. options",
                                      "Import E-mail Order",
                                      "Setup Printing Coordinates",
                                      "Exit Program"};
        const QList<int> separators = {4, 5, 9};
        // Places whose button has no menu and runs its command from its face.
        const QList<int> plain = {11, 12, 13};
        for (int i = 1; i <= 13; ++i) {
            QToolButton* button = m_window->toolbarButton(i);
            if (separators.contains(i)) {
                // A separator takes a number but has no button, so toolbarButton must give null
                // for it.
                QVERIFY2(!button, qPrintable(QString::number(i)));
                continue;
            }
            QVERIFY2(button, qPrintable(QString::number(i)));
            QCOMPARE(button->toolTip(), tooltips.at(i - 1));
            QCOMPARE(button->accessibleName(), tooltips.at(i - 1));
            QVERIFY(!button->icon().isNull());
            // Compares two truth values, so it fails both ways: for a plain button that has a menu
            // and for another button that lacks one.
            QCOMPARE(button->menu() == nullptr, plain.contains(i));
            if (button->menu())
                QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        }
        // Separators stand where the table puts them: 13 entries in all on the toolbar.
        QCOMPARE(m_window->toolbar()->actions().size(), 13);
        // The action list counts from 0, so places 4, 5 and 9 are found at 3, 4 and 8.
        QCOMPARE(m_window->toolbar()->actions().at(3)->isSeparator(), true);
        QCOMPARE(m_window->toolbar()->actions().at(4)->isSeparator(), true);
        QCOMPARE(m_window->toolbar()->actions().at(8)->isSeparator(), true);

        // Button 8 is left out because its entries depend on advertise.txt. The menus listed are
        // read without dropDown, so they must be filled as soon as the window exists.
        const QList<QPair<int, QStringList>> menus = {
            {1, {"Add new client", "Find Client..."}},
            {2, {"Update current record"}},
            {3, {"Delete current record"}},
            {6, {"Software Homepage", "Order checks online"}},
            {7,
             {"Print Check", "Print Order Form", "Print Preview...", "Save Check as PDF...",
              "Printer Alignment...", "Print Checks...", "Print Register...", "Deposit List...",
              "ACH File..."}},
            {10, {"About software", "Amount Limit...", "Draft Options...", "ACH Settings..."}},
        };
        for (const auto& [button, expected] : menus) {
            QStringList got;
            for (QAction* action : m_window->toolbarButton(button)->menu()->actions())
                got << action->text();
            // Comparing whole lists checks the order and the number of entries as well as their
            // texts.
            QCOMPARE(got, expected);
        }
    }

    // What runs a command: the menu item the user chooses, or the face of a plain button.
    void eachCommandRunsFromItsPlace_data()
    {
        QTest::addColumn<ToolbarAction>("command");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("item"); // empty: the button's face
        QTest::newRow("add") << ToolbarAction::AddClient << 1 << "Add new client";
        QTest::newRow("update") << ToolbarAction::UpdateRecord << 2 << "Update current record";
        QTest::newRow("delete") << ToolbarAction::DeleteRecord << 3 << "Delete current record";
        QTest::newRow("homepage") << ToolbarAction::OpenHomepage << 6 << "Software Homepage";
        QTest::newRow("order checks") << ToolbarAction::OrderChecksOnline << 6 << "Order checks online";
        QTest::newRow("print check") << ToolbarAction::PrintCheck << 7 << "Print Check";
        QTest::newRow("order form") << ToolbarAction::PrintOrderForm << 7 << "Print Order Form";
        QTest::newRow("preview") << ToolbarAction::PrintPreview << 7 << "Print Preview...";
        QTest::newRow("pdf") << ToolbarAction::SaveCheckAsPdf << 7 << "Save Check as PDF...";
        QTest::newRow("alignment") << ToolbarAction::PrinterAlignment << 7 << "Printer Alignment...";
        QTest::newRow("deposit list") << ToolbarAction::DepositList << 7 << "Deposit List...";
        QTest::newRow("ach file") << ToolbarAction::AchFile << 7 << "ACH File...";
        QTest::newRow("about") << ToolbarAction::AboutSoftware << 10 << "About software";
        QTest::newRow("amount limit") << ToolbarAction::AmountLimit << 10 << "Amount Limit...";
        QTest::newRow("ach settings") << ToolbarAction::AchSettings << 10 << "ACH Settings...";
        QTest::newRow("import") << ToolbarAction::ImportOrder << 11 << QString();
        QTest::newRow("coordinates") << ToolbarAction::SetupCoordinates << 12 << QString();
        QTest::newRow("exit") << ToolbarAction::Exit << 13 << QString();
    }
    void eachCommandRunsFromItsPlace()
    {
        // Watches the command's own action while the user's way to it is taken, so a menu entry or
        // button wired to another command leaves the count at 0.
        QFETCH(ToolbarAction, command);
        QFETCH(int, button);
        QFETCH(QString, item);
        QAction* action = m_window->action(command);
        QVERIFY(action);
        QSignalSpy ran(action, &QAction::triggered);
        // Exit asks a question first. The answer must be queued before the click, and No keeps the
        // window open.
        if (command == ToolbarAction::Exit)
            m_port->queueAnswer(MessagePort::Answer::No);
        if (item.isEmpty()) {
            QTest::mouseClick(m_window->toolbarButton(button), Qt::LeftButton);
        } else {
            QAction* chosen = menuItem(button, item);
            QVERIFY(chosen);
            chosen->trigger();
        }
        // Exactly one run: 0 means the place is not connected, 2 would mean that one choice runs
        // the command twice.
        QCOMPARE(ran.count(), 1);
    }

    // The face of a drop-down button opens its menu, as its arrow does: no click goes unanswered, and
    // none runs a command by itself.
    void dropDownFacesOpenTheirMenus()
    {
        // Counts the triggering of every action found at any depth below the window, menu entries
        // included. The counter is a local captured by reference, and the connections last until
        // cleanup destroys the window.
        int commandsRun = 0;
        for (QAction* action : m_window->findChildren<QAction*>())
            connect(action, &QAction::triggered, this, [&commandsRun] { ++commandsRun; });
        for (const int index : {1, 2, 3, 6, 7, 8, 10}) {
            QToolButton* button = m_window->toolbarButton(index);
            QVERIFY(button && button->menu());
            QMenu* shown = nullptr;
            // The click doesn't return while the menu is open, so the timer is set beforehand and
            // fires inside the menu's own event loop. There it notes the popup and closes it.
            // Without the close the test would hang at the click.
            QTimer::singleShot(0, this, [&shown] {
                shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (shown)
                    shown->close();
            });
            // A quarter of the way across and half-way down lies on the face, clear of the arrow
            // at the right edge. A button of 40 by 30 is clicked at (10, 15).
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 4, button->height() / 2));
            // If no popup opened, shown is still null and this fails. The popup must also be the
            // button's own menu, not just any menu.
            QVERIFY2(shown == button->menu(), qPrintable(button->toolTip()));
        }
        QCOMPARE(commandsRun, 0);
        QVERIFY(m_opened.isEmpty());
    }

    // A link no browser opens is shown, so that it can be copied.
    void aLinkNoBrowserOpensIsShown()
    {
        // Returning false stands for a system on which no browser takes the link.
        WebLinks::setLinkOpener([](const QUrl&) { return false; });
        WebLinks::openLink(m_window.get(), QStringLiteral("https://checks.example/order"));
        QCOMPARE(m_port->shown().size(), 1);
        // The address has to be the last line of the message, alone after a line break.
        QVERIFY2(m_port->shown().first().text.endsWith(QStringLiteral("\nhttps://checks.example/order")),
                 qPrintable(m_port->shown().first().text));
        QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Exclamation);
    }

    void exitAsksAndEndsOnlyOnYes()
    {
        QSignalSpy ending(m_window.get(), &MainWindow::aboutToEnd);
        // Both answers are tried on the same window: No must leave it visible without a signal,
        // and only then does Yes hide it.
        m_port->queueAnswer(MessagePort::Answer::No);
        QTest::mouseClick(m_window->toolbarButton(13), Qt::LeftButton);
        QCOMPARE(m_port->shown().size(), 1);
        const MessagePort::Message& question = m_port->shown().first();
        QCOMPARE(question.text, QStringLiteral("Exit Checkwright ?"));
        QCOMPARE(question.title, QStringLiteral("Exit now?"));
        QCOMPARE(question.buttons, MessagePort::Buttons::YesNo);
        QCOMPARE(question.icon, MessagePort::Icon::None);
        QVERIFY(m_window->isVisible());
        QCOMPARE(ending.count(), 0);

        m_port->queueAnswer(MessagePort::Answer::Yes);
        QTest::mouseClick(m_window->toolbarButton(13), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        // The spy has watched both clicks, so 1 means that the refused exit sent nothing and the
        // confirmed one sent the signal once.
        QCOMPARE(ending.count(), 1);
    }

    void aboutSoftwareShowsTheAboutBox()
    {
        dropDown(10);
        item(10, 0)->trigger();
        QCOMPARE(item(10, 0)->text(), QStringLiteral("About software"));
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->shown().first().text.contains(QStringLiteral("MIT")));
        // The path shown has to be that of the folder in use, here the temporary one from init.
        QVERIFY(m_port->shown().first().text.contains(DataFolder::path()));
    }

    // The notice needs both secure=1 and an address that starts with "https" in small letters. Any
    // other row gets the warning, but the link is opened all the same.
    void orderChecksNoticeOrWarning_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::newRow("secure https")
            << QByteArray("secure=1\r\nsecure_notice=Encrypted.\r\ncheckorderurl=https://o.example/\r\n")
            << "Did you know?"
            << "https://o.example/";
        // The capitals alone bring the warning here, although the flag is 1. The expected link is
        // in small letters because QUrl lower-cases the scheme.
        QTest::newRow("scheme in capitals")
            << QByteArray("secure=1\r\ncheckorderurl=HTTPS://o.example/\r\n") << "WARNING!!!"
            << "https://o.example/";
        QTest::newRow("flag 0") << QByteArray("secure=0\r\ncheckorderurl=https://o.example/\r\n")
                                << "WARNING!!!"
                                << "https://o.example/";
        // Only the value 1 counts as secure, not just any number other than 0.
        QTest::newRow("flag 2") << QByteArray("secure=2\r\ncheckorderurl=https://o.example/\r\n")
                                << "WARNING!!!"
                                << "https://o.example/";
        QTest::newRow("plain http") << QByteArray("secure=1\r\ncheckorderurl=http://o.example/\r\n")
                                    << "WARNING!!!"
                                    << "http://o.example/";
    }
    void orderChecksNoticeOrWarning()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QFETCH(QString, link);
        // The file must be there before dropDown, since the options are read when the menu is
        // about to show.
        writeData(QStringLiteral("weboptions.txt"), file);
        dropDown(6);
        item(6, 1)->trigger();
        QCOMPARE(m_port->shown().size(), 1);
        QCOMPARE(m_port->shown().first().title, title);
        if (title == QLatin1String("Did you know?")) {
            // The notice takes its text from secure_notice in the file, while the warning below
            // has a fixed text.
            QCOMPARE(m_port->shown().first().text, QStringLiteral("Encrypted."));
            QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Exclamation);
        } else {
            QCOMPARE(
                m_port->shown().first().text,
                QStringLiteral(
                    "This is not a SECURE process. Any information given can be viewed by a third party"));
            QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Stop);
        }
        // Notice or warning, the message informs and doesn't ask: the link is opened once in
        // either case.
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first(), QUrl(link));
    }

    void missingWebOptionsIsReportedOnceAndDefaultsApply()
    {
        // No file has been written, so opening the menu is what brings the one report, which names
        // both the file and the folder.
        dropDown(6);
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->shown().first().text.contains(QStringLiteral("weboptions.txt")));
        QVERIFY(m_port->shown().first().text.contains(DataFolder::path()));
        item(6, 0)->trigger();
        QCOMPARE(m_opened, QList<QUrl>{QUrl(WebLinks::defaultHomepage())});
        // Drops the report about the file, so that the count below covers only what the order item
        // shows.
        m_port->clear();
        // No check order link: the warning, then nothing is opened.
        item(6, 1)->trigger();
        QCOMPARE(m_port->texts().size(), 1);
        QCOMPARE(m_port->shown().first().title, QStringLiteral("WARNING!!!"));
        // Still the homepage from before: the order item added nothing.
        QCOMPARE(m_opened.size(), 1);
    }

    void nonWebLinksAreRefusedByName()
    {
        // The link is refused when the item is triggered, not when the file is read, so a single
        // message is expected over both steps.
        writeData(QStringLiteral("weboptions.txt"), "homepage=file:///etc/passwd\r\n");
        dropDown(6);
        item(6, 0)->trigger();
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->shown().first().text.contains(QStringLiteral("file:///etc/passwd")));
    }

    // The three web menus open their links by one rule: web links only (http:// or https://, the scheme
    // in any letter case); anything else is refused with a message naming it; an empty link opens
    // nothing and shows nothing (the homepage item then opens the built-in homepage).
    void webMenusOpenOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened"); // what the browser is given; empty when nothing opens
        QTest::addColumn<bool>("refused");
        // Seven cases for each of three menus make 21 rows, with names such as "order path". The
        // fields are the row's name, the link written to the file, the address the browser should
        // get, and whether a refusal is shown.
        struct Case
        {
            const char* name;
            QString link;
            QString opened;
            bool refused;
        };
        const Case cases[] = {
            {"javascript", QStringLiteral("javascript:alert(1)"), {}, true},
            {"file", QStringLiteral("file:///etc/passwd"), {}, true},
            {"https in capitals", QStringLiteral("HTTPS://Site.Example/a"),
             QStringLiteral("https://site.example/a"), false},
            {"https", QStringLiteral("https://site.example/a"), QStringLiteral("https://site.example/a"),
             false},
            {"empty", QString(), {}, false},
            {"path", QStringLiteral("/usr/bin/xterm"), {}, true},
            {"program", QStringLiteral("calc.exe"), {}, true},
        };
        for (const char* menu : {"sponsor", "homepage", "order"}) {
            for (const Case& c : cases) {
                // The expectation is the same for all three menus but for one case: an empty
                // homepage link falls back to the built-in address, where the sponsor and order
                // entries open nothing.
                QString opened = c.opened;
                if (c.link.isEmpty() && qstrcmp(menu, "homepage") == 0)
                    opened = WebLinks::defaultHomepage();
                QTest::addRow("%s %s", menu, c.name)
                    << QString::fromLatin1(menu) << c.link << opened << c.refused;
            }
        }
    }
    void webMenusOpenOnlyWebLinks()
    {
        QFETCH(QString, menu);
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QFETCH(bool, refused);
        QAction* item = nullptr;
        // Messages expected besides a refusal. Only the order item has one, as the files written
        // here never set secure=1. A refused order link thus gives 1 + 1 = 2 messages, an https
        // order link 1, and an https sponsor link 0.
        int warnings = 0;
        if (menu == QLatin1String("sponsor")) {
            writeData(QStringLiteral("advertise.txt"), "name=Sponsor\r\nurl=" + link.toUtf8() + "\r\n");
            dropDown(8);
            // The entry is found by its text, which comes from the name line of the file just
            // written.
            item = menuItem(8, QStringLiteral("Sponsor"));
        } else if (menu == QLatin1String("homepage")) {
            writeData(QStringLiteral("weboptions.txt"), "homepage=" + link.toUtf8() + "\r\n");
            dropDown(6);
            item = menuItem(6, QStringLiteral("Software Homepage"));
        } else {
            writeData(QStringLiteral("weboptions.txt"), "checkorderurl=" + link.toUtf8() + "\r\n");
            dropDown(6);
            item = menuItem(6, QStringLiteral("Order checks online"));
            warnings = 1; // "WARNING!!!" comes before the link is opened
        }
        QVERIFY(item);
        // Opening the menu must be silent, even with a link that will be refused. Otherwise the
        // count after the trigger would include messages from the opening.
        QVERIFY(m_port->shown().isEmpty());
        item->trigger();
        QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        QCOMPARE(m_port->shown().size(), warnings + (refused ? 1 : 0));
        if (refused) {
            // The refusal comes after any warning, so it is the last message. It must quote the
            // link as it was written in the file.
            QVERIFY2(m_port->shown().last().text.contains(link), qPrintable(m_port->shown().last().text));
            QCOMPARE(m_port->shown().last().icon, MessagePort::Icon::Exclamation);
        }
    }

    // The file stays the same while the menu is opened twice. Three entries each time, not six at
    // the second opening, show that a rebuild replaces the old entries. The actions are fetched
    // again in each round, as those of the round before may be gone.
    void advertisingMenuIsRebuiltAtEveryOpening()
    {
        writeData(QStringLiteral("advertise.txt"), "name=A\r\nurl=http://a.example/\r\nname=B\r\nurl=https://"
                                                   "b.example/\r\nname=C\r\nurl=http://c.example/\r\n");
        for (int opening = 0; opening < 2; ++opening) {
            dropDown(8);
            const QList<QAction*> actions = m_window->toolbarButton(8)->menu()->actions();
            QCOMPARE(actions.size(), 3);
            QCOMPARE(actions.at(0)->text(), QStringLiteral("A"));
            QCOMPARE(actions.at(1)->text(), QStringLiteral("B"));
            // The entry shows the sponsor's name, and its tooltip tells where it leads.
            QCOMPARE(actions.at(1)->toolTip(), QStringLiteral("https://b.example/"));
            QCOMPARE(actions.at(2)->text(), QStringLiteral("C"));
        }
        // Index 1 is the second sponsor, so its own address must open and not that of a neighbour.
        item(8, 1)->trigger();
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://b.example/"))});
        // About keeps its text although its button has no "*" Tag.
        dropDown(10);
        QCOMPARE(item(10, 0)->text(), QStringLiteral("About software"));
        QVERIFY(m_port->shown().isEmpty());
    }

    void advertisingWithoutFile()
    {
        dropDown(8);
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->shown().first().text.contains(QStringLiteral("advertise.txt")));
        const QList<QAction*> actions = m_window->toolbarButton(8)->menu()->actions();
        // Without the file the menu still holds one entry, but it is disabled and can't be chosen.
        QCOMPARE(actions.size(), 1);
        QVERIFY(!actions.first()->isEnabled());
    }
};

// Supplies a main function that creates the QApplication the widgets need and runs the private
// slots as tests. The .moc file is included below because the Q_OBJECT class is defined in a
// source file, not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

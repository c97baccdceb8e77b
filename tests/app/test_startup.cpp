/*
 * Walks Startup from begin() to the window that should follow, on real windows and a real data
 * folder. init() points DataFolder at an empty temporary folder before each test. A test that
 * needs a login then writes login.txt, because begin() already chooses between login window,
 * welcome window and refusal by that file. Afterwards clicks or the running event loop move
 * Startup on, and its window accessors and signals show where it stands. Messages are read back
 * from a ScriptedMessagePort that is built before Startup.
 */
#include "app/loginwindow.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/welcomewindow.h"
#include "common/datafolder.h"
#include "support/scriptedmessageport.h"

#include "support/testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it: the assignment destroys the previous
    // QTemporaryDir, which removes its folder, and no login.txt passes from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;

    void writeLogin(const QByteArray& bytes)
    {
        writeTestFile(DataFolder::filePath(QStringLiteral("login.txt")), bytes);
    }

    static Startup::MainWindowFactory factory()
    {
        return [] { return std::make_unique<MainWindow>(); };
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
    }

    void withoutLoginFileTheWelcomeWindowComesFirst()
    {
        Startup startup(factory());
        QVERIFY(startup.begin());
        QVERIFY(!startup.loginWindow());
        QVERIFY(startup.welcomeWindow() && startup.welcomeWindow()->isVisible());
        QVERIFY(!startup.mainWindow());
    }

    void mainWindowOpensAfterExactlyFiftyRuns()
    {
        Startup startup(factory());
        // Stays -1 if the signal never comes, a value no run count can equal.
        int runsWhenMainShown = -1;
        QVERIFY(startup.begin());
        WelcomeWindow* splash = startup.welcomeWindow();
        QCOMPARE(splash->runCount(), 1); // the run at load
        // The count is taken inside the signal because the welcome window closes and goes away
        // afterwards, so reading it through splash after the wait could touch a deleted window.
        connect(&startup, &Startup::mainWindowShown, this, [&] { runsWhenMainShown = splash->runCount(); });
        QSignalSpy shown(&startup, &Startup::mainWindowShown);
        QVERIFY(shown.wait(5000));
        QCOMPARE(runsWhenMainShown, WelcomeWindow::kRuns);
        QVERIFY(startup.mainWindow()->isVisible());
        QTRY_VERIFY(!startup.welcomeWindow()); // closed and gone
    }

    void closingTheWelcomeWindowEarlyOpensNoMainWindow()
    {
        Startup startup(factory());
        QVERIFY(startup.begin());
        startup.welcomeWindow()->close();
        // Lets the event loop run, so that anything still queued when the window closed has its
        // chance to open the main window before the check.
        QTest::qWait(100);
        QVERIFY(!startup.mainWindow());
    }

    void successfulLoginLeadsToTheWelcomeWindow()
    {
        ScriptedMessagePort port;
        writeLogin("login=admin\r\npassword=pw\r\n");
        Startup startup(factory());
        QVERIFY(startup.begin());
        LoginWindow* login = startup.loginWindow();
        QVERIFY(login && login->isVisible());
        QCOMPARE(login->windowTitle(), QStringLiteral("Login to Checkwright"));
        QVERIFY(!startup.welcomeWindow());
        login->nameBox()->setText(QStringLiteral("admin"));
        login->passwordBox()->setText(QStringLiteral("pw"));
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdLogin")), Qt::LeftButton);
        QVERIFY(port.shown().isEmpty());
        // Checked without waiting: the welcome window has to be up by the time the click returns.
        // Only the login window may take until a later turn of the event loop to go.
        QVERIFY(startup.welcomeWindow() && startup.welcomeWindow()->isVisible());
        QTRY_VERIFY(!startup.loginWindow());
    }

    void threeRefusalsThenTheFourthPressEnds()
    {
        ScriptedMessagePort port;
        writeLogin("login=admin\r\npassword=pw\r\n");
        Startup startup(factory());
        QVERIFY(startup.begin());
        LoginWindow* login = startup.loginWindow();
        QSignalSpy ended(login, &LoginWindow::exitRequested);
        auto* button = login->findChild<QPushButton*>(QStringLiteral("cmdLogin"));
        login->nameBox()->setText(QStringLiteral("admin"));
        login->passwordBox()->setText(QStringLiteral("wrong"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(port.shown().size(), 3);
        for (const auto& message : port.shown()) {
            QCOMPARE(message.text, QStringLiteral("You have entered an invalid entry."));
            QCOMPARE(message.title, QStringLiteral("Login failed"));
            QCOMPARE(message.icon, MessagePort::Icon::Stop);
        }
        QCOMPARE(login->passwordBox()->text(), QStringLiteral("wrong"));
        QCOMPARE(ended.count(), 0);

        // The fourth press carries the right password and must still end the program, which shows
        // that the count of refusals decides before the entry is looked at.
        login->passwordBox()->setText(QStringLiteral("pw"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(port.shown().size(), 4);
        QCOMPARE(port.shown().last().text, QStringLiteral("Program will now end due to security risks"));
        QCOMPARE(port.shown().last().title, QStringLiteral("Aborting login."));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!startup.welcomeWindow());
    }

    void exitButtonEndsTheProgram()
    {
        // A file with a login line and no password line is enough to bring up the login window.
        writeLogin("login=a\r\n");
        Startup startup(factory());
        QVERIFY(startup.begin());
        QSignalSpy ended(startup.loginWindow(), &LoginWindow::exitRequested);
        QTest::mouseClick(startup.loginWindow()->findChild<QPushButton*>(QStringLiteral("cmdExit")),
                          Qt::LeftButton);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!startup.welcomeWindow());
    }

    void unreadableLoginFileStopsTheStart()
    {
        ScriptedMessagePort port;
        // A folder named login.txt exists but can't be read as a file. Unlike removed read
        // permission, this also fails for root.
        QVERIFY(QDir(DataFolder::path()).mkpath(QStringLiteral("login.txt")));
        Startup startup(factory());
        QVERIFY(!startup.begin());
        QVERIFY(!startup.loginWindow());
        QVERIFY(!startup.welcomeWindow());
        QCOMPARE(port.shown().size(), 1);
        QVERIFY(port.shown().first().text.contains(QStringLiteral("login.txt")));
        QCOMPARE(port.shown().first().icon, MessagePort::Icon::Stop);
    }
};

// The windows are widgets, so the test needs the QApplication this macro creates.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"

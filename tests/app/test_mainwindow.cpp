#include "app/mainwindow.h"
#include "app/toolbarlayout.h"
#include "app/weblinks.h"
#include "common/datafolder.h"
#include "support/scriptedmessageport.h"

#include "support/testfiles.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;
    QList<QUrl> m_opened;

    void writeData(const QString& name, const QByteArray& bytes)
    {
        writeTestFile(DataFolder::filePath(name), bytes);
    }

    QAction* item(int button, int index)
    {
        return m_window->toolbarButton(button)->menu()->actions().at(index);
    }

    // Opens a drop-down button's menu the way its arrow does, then closes it again.
    void dropDown(int button)
    {
        QMenu* menu = m_window->toolbarButton(button)->menu();
        QMetaObject::invokeMethod(menu, "aboutToShow");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        WebLinks::webOptions() = WebOptions();
        m_opened.clear();
        WebLinks::setLinkOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
        m_window = std::make_unique<MainWindow>();
        m_window->show();
    }

    void cleanup()
    {
        m_window.reset();
        m_port.reset();
    }

    void captionFollowsTheVersionRule()
    {
        QCOMPARE(MainWindow::captionFor(QStringLiteral("Checkwright"), 1, 1, 9),
                 QStringLiteral("Checkwright  v1.1.9"));
        QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Checkwright  v")));
    }

    void toolbarMatchesTheTable()
    {
        const auto& layout = toolbarLayout();
        QCOMPARE(layout.size(), 13);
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
        const QStringList keys = {
            "", "", "", "", "", "weboptions", "", "advertising", "", "", "import", "coordinates", "exit"};
        const QStringList tags = {"*", "*", "*", "", "", "*", "*", "", "", "", "", "", ""};
        const QList<int> separators = {4, 5, 9};
        const QList<int> plain = {11, 12, 13};
        for (int i = 1; i <= 13; ++i) {
            QToolButton* button = m_window->toolbarButton(i);
            if (separators.contains(i)) {
                QVERIFY2(!button, qPrintable(QString::number(i)));
                continue;
            }
            QVERIFY2(button, qPrintable(QString::number(i)));
            QCOMPARE(button->toolTip(), tooltips.at(i - 1));
            QCOMPARE(button->property("key").toString(), keys.at(i - 1));
            QCOMPARE(button->property("tag").toString(), tags.at(i - 1));
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->menu() == nullptr, plain.contains(i));
            if (button->menu())
                QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        }
        // Separators stand where the table puts them: 13 entries in all on the toolbar.
        QCOMPARE(m_window->toolbar()->actions().size(), 13);
        QCOMPARE(m_window->toolbar()->actions().at(3)->isSeparator(), true);
        QCOMPARE(m_window->toolbar()->actions().at(4)->isSeparator(), true);
        QCOMPARE(m_window->toolbar()->actions().at(8)->isSeparator(), true);

        const QList<QPair<int, QStringList>> menus = {
            {1, {"Add new client", "new"}},
            {2, {"Update current record", "update"}},
            {3, {"Delete current record", "delete"}},
            {6, {"Software Homepage", "homepage", "Order checks online", "orderchecks"}},
            {7,
             {"Print Check", "printcheck", "Print Order Form", "printorderform", "Print Preview...",
              "printpreview", "Save Check as PDF...", "savepdf"}},
            {10, {"About software", "aboutsw"}},
        };
        for (const auto& [button, expected] : menus) {
            QStringList got;
            for (QAction* action : m_window->toolbarButton(button)->menu()->actions())
                got << action->text() << action->property("key").toString();
            QCOMPARE(got, expected);
        }
    }

    void exitAsksAndEndsOnlyOnYes()
    {
        QSignalSpy ending(m_window.get(), &MainWindow::aboutToEnd);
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
        QCOMPARE(ending.count(), 1);
    }

    void buttonFacesWithoutCommandDoNothing()
    {
        for (const int i : {1, 2, 3, 6, 7, 8, 10})
            QTest::mouseClick(m_window->toolbarButton(i), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(m_port->shown().isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void aboutSoftwareShowsTheAboutBox()
    {
        dropDown(10);
        m_window->chooseMenuItem(item(10, 0));
        QCOMPARE(item(10, 0)->text(), QStringLiteral("About software"));
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->shown().first().text.contains(QStringLiteral("MIT")));
        QVERIFY(m_port->shown().first().text.contains(DataFolder::path()));
    }

    void linkTagComesBeforeTheKey_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://sponsor.example/a" << true;
        QTest::newRow("https") << "https://sponsor.example/a" << true;
        QTest::newRow("scheme in capitals is no link tag") << "HTTP://sponsor.example/a" << false;
        QTest::newRow("no tag") << "" << false;
    }
    void linkTagComesBeforeTheKey()
    {
        QFETCH(QString, tag);
        QFETCH(bool, opened);
        // An item with the About key: with a link Tag it opens the link and nothing else.
        QAction action(QStringLiteral("x"));
        action.setProperty("key", QStringLiteral("aboutsw"));
        action.setProperty("tag", QString(tag + QStringLiteral("  ")));
        m_window->chooseMenuItem(&action);
        QCOMPARE(m_opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(m_opened.first().toString(), tag);
        QCOMPARE(m_port->shown().size(), opened ? 0 : 1); // the About box when dispatched on the key
    }

    void orderChecksNoticeOrWarning_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::newRow("secure https")
            << QByteArray("secure=1\r\nsecure_notice=Encrypted.\r\ncheckorderurl=https://o.example/\r\n")
            << "Did you know?"
            << "https://o.example/";
        QTest::newRow("scheme in capitals")
            << QByteArray("secure=1\r\ncheckorderurl=HTTPS://o.example/\r\n") << "WARNING!!!"
            << "https://o.example/";
        QTest::newRow("flag 0") << QByteArray("secure=0\r\ncheckorderurl=https://o.example/\r\n")
                                << "WARNING!!!"
                                << "https://o.example/";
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
        writeData(QStringLiteral("weboptions.txt"), file);
        dropDown(6);
        m_window->chooseMenuItem(item(6, 1));
        QCOMPARE(m_port->shown().size(), 1);
        QCOMPARE(m_port->shown().first().title, title);
        if (title == QLatin1String("Did you know?")) {
            QCOMPARE(m_port->shown().first().text, QStringLiteral("Encrypted."));
            QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Exclamation);
        } else {
            QCOMPARE(
                m_port->shown().first().text,
                QStringLiteral(
                    "This is not a SECURE process. Any information given can be viewed by a third party"));
            QCOMPARE(m_port->shown().first().icon, MessagePort::Icon::Stop);
        }
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first(), QUrl(link));
    }

    void missingWebOptionsIsReportedOnceAndDefaultsApply()
    {
        dropDown(6);
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->shown().first().text.contains(QStringLiteral("weboptions.txt")));
        QVERIFY(m_port->shown().first().text.contains(DataFolder::path()));
        m_window->chooseMenuItem(item(6, 0));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(WebLinks::defaultHomepage())});
        m_port->clear();
        // No check order link: the warning, then nothing is opened.
        m_window->chooseMenuItem(item(6, 1));
        QCOMPARE(m_port->texts().size(), 1);
        QCOMPARE(m_port->shown().first().title, QStringLiteral("WARNING!!!"));
        QCOMPARE(m_opened.size(), 1);
    }

    void nonWebLinksAreRefusedByName()
    {
        writeData(QStringLiteral("weboptions.txt"), "homepage=file:///etc/passwd\r\n");
        dropDown(6);
        m_window->chooseMenuItem(item(6, 0));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->shown().first().text.contains(QStringLiteral("file:///etc/passwd")));
    }

    void advertisingMenuIsRebuiltAtEveryOpening()
    {
        writeData(QStringLiteral("advertise.txt"), "name=A\r\nurl=http://a.example/\r\nname=B\r\nurl=https://"
                                                   "b.example/\r\nname=C\r\nurl=http://c.example/\r\n");
        for (int opening = 0; opening < 2; ++opening) {
            dropDown(8);
            const QList<QAction*> actions = m_window->toolbarButton(8)->menu()->actions();
            QCOMPARE(actions.size(), 3);
            QCOMPARE(actions.at(0)->text(), QStringLiteral("A"));
            QCOMPARE(actions.at(1)->property("tag").toString(), QStringLiteral("https://b.example/"));
            QCOMPARE(actions.at(2)->text(), QStringLiteral("C"));
        }
        m_window->chooseMenuItem(item(8, 1));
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
        QCOMPARE(actions.size(), 1);
        QVERIFY(!actions.first()->isEnabled());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

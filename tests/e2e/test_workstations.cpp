// Two workstations on one client list, through the real main windows: once on a check.mdb that both
// open, once on a PostgreSQL server named by database.txt (a private server that this test starts and,
// at the end, stops in the middle of the session). Each window has its own connection to the store, as
// two programs have.
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "app/toolbarlayout.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "support/scriptedmessageport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TestWorkstations : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_details; // the private server's details file; empty for check.mdb
    QString m_url;
    std::unique_ptr<ScriptedMessagePort> m_port;

    static QLineEdit* box(MainWindow* window, ClientRecord::Field field)
    {
        return window->recordArea()->box(field);
    }
    static void type(MainWindow* window, ClientRecord::Field field, const QString& text)
    {
        QLineEdit* edit = box(window, field);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void trigger(MainWindow* window, ToolbarAction command) { window->action(command)->trigger(); }

    std::unique_ptr<MainWindow> openWorkstation()
    {
        auto window = Assembly::makeMainWindow();
        window->show();
        return window;
    }

    QList<ClientRecord> stored() const
    {
        QList<ClientRecord> records;
        auto store = ClientStore::open(StoreLocation::inUse(), ClientStore::Options());
        if (store)
            (void)store.value()->forEachRecord([&](const ClientRecord& record) {
                records.append(record);
                return true;
            });
        return records;
    }

    void runScript(const char* script)
    {
        QProcess process;
        process.start(QStringLiteral(CHECKWRIGHT_TESTSERVER_SCRIPTS) + QLatin1String(script), {m_details});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("check.mdb") << false;
        QTest::newRow("server") << true;
    }

    void initTestCase() { Clock::setToday(QDate(2024, 3, 9)); }

    void init()
    {
        QFETCH_GLOBAL(bool, server);
        const QString data = m_dir.filePath(server ? QStringLiteral("server") : QStringLiteral("file"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(DataFolder::use(data).ok());
        if (server && m_details.isEmpty()) {
            m_details = m_dir.filePath(QStringLiteral("details"));
            runScript("start.sh");
            QFile details(m_details);
            QVERIFY(details.open(QIODevice::ReadOnly));
            QString host;
            QString port;
            for (const QByteArray& line : details.readAll().split('\n')) {
                if (line.startsWith("host="))
                    host = QString::fromUtf8(line.mid(5));
                if (line.startsWith("port="))
                    port = QString::fromUtf8(line.mid(5));
            }
            // The workstations' role's own database, as "Several workstations" in the README makes it.
            QProcess create;
            create.start(QStringLiteral("psql"),
                         {QStringLiteral("-h"), host, QStringLiteral("-p"), port, QStringLiteral("-U"),
                          QStringLiteral("checkwright"), QStringLiteral("-d"), QStringLiteral("postgres"),
                          QStringLiteral("-c"), QStringLiteral("CREATE DATABASE clients")});
            QVERIFY(create.waitForFinished(30000) && create.exitCode() == 0);
            m_url = QStringLiteral("postgresql://checkwright@") +
                    QString::fromUtf8(QUrl::toPercentEncoding(host)) + QLatin1Char(':') + port +
                    QStringLiteral("/clients?sslmode=prefer");
        }
        if (server) {
            QFile settings(DataFolder::filePath(QStringLiteral("database.txt")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write(("url=" + m_url + "\r\n").toUtf8());
        }
        const Result<StoreLocation> chosen = StoreLocation::choose(QString());
        QVERIFY2(chosen.ok(), qPrintable(chosen.error()));
        QCOMPARE(chosen->isServer(), server);
        StoreLocation::use(chosen.value());
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup() { m_port.reset(); }

    void cleanupTestCase()
    {
        if (!m_details.isEmpty())
            runScript("stop.sh");
    }

    void theAboutBoxNamesTheStore()
    {
        auto window = openWorkstation();
        trigger(window.get(), ToolbarAction::AboutSoftware);
        QVERIFY(!m_port->texts().isEmpty());
        const QString about = m_port->texts().last();
        QVERIFY2(about.contains(StoreLocation::inUse().description()), qPrintable(about));
    }

    // Workstation A saves; B, which still shows the old record, saves an edit of another field: both
    // edits are stored without a question and B shows A's. A, still showing the record before B's write,
    // then changes the field B changed and one more: only that field is asked about, with both texts,
    // and A's typing stays until it chooses; keeping B's text still stores A's other edit.
    void neitherWorkstationLosesAnUpdate()
    {
        auto a = openWorkstation();
        auto b = openWorkstation();
        QTRY_COMPARE(box(b.get(), ClientRecord::checkdate)->text(),
                     box(a.get(), ClientRecord::checkdate)->text());
        QCOMPARE(stored().size(), 1); // the empty table got one dated record, once

        type(a.get(), ClientRecord::memo1, QStringLiteral("from A"));
        trigger(a.get(), ToolbarAction::UpdateRecord);
        QCOMPARE(m_port->texts(), QStringList());

        type(b.get(), ClientRecord::memo2, QStringLiteral("from B"));
        trigger(b.get(), ToolbarAction::UpdateRecord);
        QCOMPARE(m_port->texts(), QStringList());
        QCOMPARE(stored().first()[ClientRecord::memo1], QStringLiteral("from A"));
        QCOMPARE(stored().first()[ClientRecord::memo2], QStringLiteral("from B"));
        QCOMPARE(box(b.get(), ClientRecord::memo1)->text(), QStringLiteral("from A"));

        type(a.get(), ClientRecord::memo2, QStringLiteral("A's memo"));
        type(a.get(), ClientRecord::sig1, QStringLiteral("A signs"));
        m_port->queueAnswer(MessagePort::Answer::Cancel);
        trigger(a.get(), ToolbarAction::UpdateRecord);
        QCOMPARE(m_port->shown().size(), 1);
        const QString question = m_port->texts().first();
        QCOMPARE(question.split(QLatin1Char('\n')).filter(QStringLiteral(": yours \"")),
                 QStringList{QStringLiteral("memo2: yours \"A's memo\", theirs \"from B\"")});
        QCOMPARE(box(a.get(), ClientRecord::memo2)->text(), QStringLiteral("A's memo"));
        QCOMPARE(stored().first()[ClientRecord::sig1], QString());

        m_port->clear();
        m_port->queueAnswer(MessagePort::Answer::No);
        trigger(a.get(), ToolbarAction::UpdateRecord);
        QCOMPARE(m_port->shown().size(), 1);
        QCOMPARE(stored().first()[ClientRecord::memo2], QStringLiteral("from B"));
        QCOMPARE(stored().first()[ClientRecord::sig1], QStringLiteral("A signs"));
        QCOMPARE(box(a.get(), ClientRecord::memo2)->text(), QStringLiteral("from B"));
        QCOMPARE(box(a.get(), ClientRecord::sig1)->text(), QStringLiteral("A signs"));
        QVERIFY(a->close() && b->close());
    }

    // B deletes the client A shows: A's delete says so and deletes nothing else; A's edits of another
    // deleted client are stored as a new client when A chooses so.
    void aRecordDeletedElsewhere()
    {
        auto a = openWorkstation();
        trigger(a.get(), ToolbarAction::AddClient);
        trigger(a.get(), ToolbarAction::AddClient);
        const int before = stored().size();
        QVERIFY(before >= 3);
        QVERIFY(a->recordArea()->recordset().moveFirst());
        auto b = openWorkstation();
        // Both show the first record; B deletes it.
        trigger(b.get(), ToolbarAction::DeleteRecord);
        QCOMPARE(stored().size(), before - 1);
        m_port->clear();
        trigger(a.get(), ToolbarAction::DeleteRecord);
        QCOMPARE(m_port->texts(),
                 QStringList{QStringLiteral("Another workstation already deleted this client "
                                            "record; nothing was deleted here.")});
        QCOMPARE(stored().size(), before - 1);

        // B deletes the record A now shows, while A types into it.
        type(a.get(), ClientRecord::address1, QStringLiteral("Typed at A"));
        trigger(b.get(), ToolbarAction::DeleteRecord);
        QCOMPARE(stored().size(), before - 2);
        m_port->clear();
        m_port->queueAnswer(MessagePort::Answer::Yes);
        trigger(a.get(), ToolbarAction::UpdateRecord);
        QCOMPARE(m_port->shown().size(), 1);
        QVERIFY(m_port->texts().first().contains(QLatin1String("deleted")));
        QCOMPARE(stored().size(), before - 1);
        QCOMPARE(stored().last()[ClientRecord::address1], QStringLiteral("Typed at A"));
        QCOMPARE(box(a.get(), ClientRecord::address1)->text(), QStringLiteral("Typed at A"));
        QVERIFY(a->close() && b->close());
    }

    // The server stops in the middle of the session: Save names the server and what to do, the typed
    // text stays in its box, and the window stays open (closing it keeps it open, as the edit could not
    // be written).
    void theServerStopsMidSession()
    {
        QFETCH_GLOBAL(bool, server);
        if (!server)
            QSKIP("a server's failure");
        auto a = openWorkstation();
        QTRY_VERIFY(!box(a.get(), ClientRecord::checkdate)->text().isEmpty());
        runScript("stop.sh");
        m_details.clear();
        m_port->clear();
        type(a.get(), ClientRecord::memo1, QStringLiteral("typed as the server stopped"));
        trigger(a.get(), ToolbarAction::UpdateRecord);
        QCOMPARE(m_port->shown().size(), 1);
        const QString message = m_port->texts().first();
        QVERIFY2(message.contains(StoreLocation::inUse().serverName()) &&
                     message.contains(QLatin1String("Check that the server is running")),
                 qPrintable(message));
        QCOMPARE(box(a.get(), ClientRecord::memo1)->text(), QStringLiteral("typed as the server stopped"));
        QVERIFY(!a->close());
        QVERIFY(a->isVisible());
        QCOMPARE(box(a.get(), ClientRecord::memo1)->text(), QStringLiteral("typed as the server stopped"));
    }
};

QTEST_MAIN(TestWorkstations)
#include "test_workstations.moc"

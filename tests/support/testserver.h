#pragma once

#include "store/storelocation.h"

#include <atomic>
#include <memory>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

// A fresh database on the private PostgreSQL server that the test suite starts (see
// tests/support/testserver-start.sh): the file named by CHECKWRIGHT_TEST_SERVER holds the server's
// socket folder and port. Each instance makes its own database and drops it again when destroyed.
class TestServerDatabase
{
public:
    explicit TestServerDatabase(const QString& prefix = QStringLiteral("test"))
    {
        const QString detailsPath = qEnvironmentVariable("CHECKWRIGHT_TEST_SERVER");
        QFile details(detailsPath);
        if (detailsPath.isEmpty() || !details.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("No test server: CHECKWRIGHT_TEST_SERVER names no readable file (%1); "
                                     "run the test through ctest.")
                          .arg(detailsPath);
            return;
        }
        // Both keys are five characters long, hence mid(5). Other lines are ignored.
        for (const QByteArray& line : details.readAll().split('\n')) {
            if (line.startsWith("host="))
                m_host = QString::fromUtf8(line.mid(5));
            else if (line.startsWith("port="))
                m_port = line.mid(5).toInt();
        }
        // The process id separates test programs running at once, the counter the instances within
        // one: test_4711_1, then test_4711_2. The name enters the SQL unquoted, so the prefix must
        // be a plain lower-case identifier; PostgreSQL would fold capitals when creating, and
        // connecting by m_name would then miss.
        static std::atomic<int> counter{0};
        m_name =
            QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++counter);
        m_error = adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    }
    ~TestServerDatabase()
    {
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        if (m_error.isEmpty())
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const QString& name() const { return m_name; }
    const QString& host() const { return m_host; }
    int port() const { return m_port; }
    QString url() const
    {
        // The host is a socket folder, and its slashes would end the URL's host part, so they are
        // encoded: /tmp/pg becomes %2Ftmp%2Fpg.
        return QStringLiteral("postgresql://checkwright@") +
               QString::fromUtf8(QUrl::toPercentEncoding(m_host)) + QStringLiteral(":") +
               QString::number(m_port) + QStringLiteral("/") + m_name;
    }
    StoreLocation location() const { return StoreLocation::fromUrl(url()).value(); }

    // Runs SQL on this database through a connection of the test's own; the error text, empty on success.
    QString exec(const QString& sql) const { return run(m_name, sql); }

    // The rows of a test run once on check.mdb and once on a database of the test server, for its
    // initTestCase_data(): the global column "server".
    static void addEngineRows()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("check.mdb") << false;
        QTest::newRow("server") << true;
    }
    // The store of a row: a fresh database of the server, kept in `database` (its error when it has
    // none), or the check.mdb at `filePath`.
    static std::optional<QString> engineLocation(bool server, const QString& prefix, const QString& filePath,
                                                 std::unique_ptr<TestServerDatabase>& database,
                                                 StoreLocation& location)
    {
        if (!server) {
            location = StoreLocation::file(filePath);
            return std::nullopt;
        }
        database = std::make_unique<TestServerDatabase>(prefix);
        if (!database->ok())
            return database->error();
        location = database->location();
        return std::nullopt;
    }

private:
    QString adminExec(const QString& sql) const { return run(QStringLiteral("postgres"), sql); }
    QString run(const QString& database, const QString& sql) const
    {
        QString error;
        // The name is fixed, so calls must not overlap. The inner block destroys the query and the
        // handle before removeDatabase(), which needs the connection to be out of use.
        const QString connection = QStringLiteral("testserver-admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(m_host);
            db.setPort(m_port);
            db.setUserName(QStringLiteral("checkwright"));
            db.setDatabaseName(database);
            if (!db.open()) {
                error = db.lastError().text();
            } else {
                QSqlQuery query(db);
                if (!query.exec(sql))
                    error = query.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        if (error.isEmpty() && !sql.isEmpty())
            return QString();
        return error.isEmpty() ? QStringLiteral("failed") : error;
    }

    QString m_host;
    int m_port = 0;
    QString m_name;
    QString m_error;
};

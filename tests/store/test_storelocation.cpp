#include "common/datafolder.h"
#include "store/storelocation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the client records are kept: a server URL read from --database or database.txt, with the
// password kept out of both, or check.mdb in the data folder.
class TestStoreLocation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void writeSettings(const QByteArray& bytes)
    {
        QFile file(DataFolder::filePath(QStringLiteral("database.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void init()
    {
        QVERIFY(DataFolder::use(m_dir.path()).ok());
        QFile::remove(DataFolder::filePath(QStringLiteral("database.txt")));
    }

    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sslMode");
        QTest::newRow("full") << "postgresql://shop@db.example.com:6543/clients?sslmode=require"
                              << "db.example.com" << 6543 << "clients"
                              << "shop"
                              << "require";
        QTest::newRow("short scheme, default port") << "postgres://db/clients"
                                                    << "db" << 5432 << "clients"
                                                    << ""
                                                    << "";
        QTest::newRow("socket folder") << "postgresql://shop@%2Fvar%2Frun%2Fpostgresql:5433/clients"
                                       << "/var/run/postgresql" << 5433 << "clients"
                                       << "shop"
                                       << "";
        QTest::newRow("settings in the query")
            << "postgresql:///clients?host=/tmp/pg&port=7000&user=u&sslmode=disable"
            << "/tmp/pg" << 7000 << "clients"
            << "u"
            << "disable";
        QTest::newRow("ipv6") << "postgresql://shop@[::1]:5432/clients"
                              << "::1" << 5432 << "clients"
                              << "shop"
                              << "";
    }
    void urls()
    {
        QFETCH(QString, url);
        const Result<StoreLocation> parsed = StoreLocation::fromUrl(url);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
        QVERIFY(parsed->isServer());
        QTEST(parsed->host(), "host");
        QTEST(parsed->port(), "port");
        QTEST(parsed->database(), "database");
        QTEST(parsed->user(), "user");
        QTEST(parsed->sslMode(), "sslMode");
    }

    void refusedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("says");
        QTest::newRow("password in the user part") << "postgresql://shop:s3cret@db/clients"
                                                   << ".pgpass";
        QTest::newRow("password setting") << "postgresql://shop@db/clients?password=s3cret"
                                          << ".pgpass";
        QTest::newRow("unknown sslmode") << "postgresql://db/clients?sslmode=always"
                                         << "sslmode";
        QTest::newRow("unknown setting") << "postgresql://db/clients?options=-c%20x"
                                         << "options";
        QTest::newRow("bad port") << "postgresql://db:99999/clients"
                                  << "port";
        QTest::newRow("no database") << "postgresql://shop@db"
                                     << "names no database";
        QTest::newRow("other scheme") << "mysql://db/clients"
                                      << "not a PostgreSQL URL";
    }
    void refusedUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, says);
        const Result<StoreLocation> parsed = StoreLocation::fromUrl(url);
        QVERIFY(!parsed.ok());
        QVERIFY2(parsed.error().contains(says), qPrintable(parsed.error()));
        // A message never repeats a password.
        QVERIFY2(!parsed.error().contains(QLatin1String("s3cret")), qPrintable(parsed.error()));
    }

    // A URL is shown without its password in every message, whichever way it was given; a URL that
    // cannot be read is shown without whatever stands before its last "@".
    void passwordsNeverReachAMessage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("secrets"); // no message holds any of these
        QTest::newRow("password holding ?") << "postgresql://shop:s3cr?et@db.example/clients"
                                            << "...@db.example/clients" << QStringList{"s3cr", "shop"};
        QTest::newRow("password holding /") << "postgresql://shop:s3/cret@db.example/clients"
                                            << "...@db.example/clients" << QStringList{"s3", "cret", "shop"};
        QTest::newRow("password like a port and a database")
            << "postgresql://shop:12/cret@db.example/clients"
            << "...@db.example/clients" << QStringList{"12", "cret"};
        QTest::newRow("password in the user part")
            << "postgresql://shop:s3cret@db.example/clients"
            << "postgresql://shop@db.example/clients" << QStringList{"s3cret"};
        QTest::newRow("password and a bad port")
            << "postgresql://shop:s3cret@db.example:99999/clients"
            << "postgresql://shop@db.example:99999/clients" << QStringList{"s3cret"};
        QTest::newRow("password setting after another")
            << "postgresql://shop@db.example/clients?connect_timeout=10&password=s3cret"
            << "postgresql://shop@db.example/clients?connect_timeout=10" << QStringList{"s3cret"};
        QTest::newRow("password setting before another")
            << "postgresql://shop@db.example/clients?Password=s3c%26ret&sslmode=require"
            << "postgresql://shop@db.example/clients?sslmode=require" << QStringList{"s3c", "ret"};
        QTest::newRow("another scheme") << "mysql://shop:s3cret@db/clients"
                                        << "mysql://shop@db/clients" << QStringList{"s3cret"};
    }
    void passwordsNeverReachAMessage()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QFETCH(QStringList, secrets);
        QCOMPARE(StoreLocation::shownUrl(url), shown);
        writeSettings(QByteArray("url=") + url.toUtf8() + '\n');
        const QList<Result<StoreLocation>> given{StoreLocation::fromText(url), StoreLocation::choose(url),
                                                 StoreLocation::choose(QString())};
        for (const Result<StoreLocation>& location : given) {
            QVERIFY(!location.ok());
            const QString& message = location.error();
            for (const QString& secret : secrets)
                QVERIFY2(!message.contains(secret), qPrintable(message));
            if (url.startsWith(QLatin1String("postgres")))
                QVERIFY2(message.contains(shown), qPrintable(message));
        }
    }

    void withoutSettingsTheStoreIsCheckMdb()
    {
        const Result<StoreLocation> chosen = StoreLocation::choose(QString());
        QVERIFY(chosen.ok());
        QVERIFY(!chosen->isServer());
        QCOMPARE(chosen->path(), DataFolder::filePath(QStringLiteral("check.mdb")));
    }

    void databaseTxtNamesTheServerAndTheOptionWins()
    {
        writeSettings(
            "# the shop's server\r\nURL= postgresql://shop@db.example.com/clients?sslmode=verify-full \r\n");
        Result<StoreLocation> chosen = StoreLocation::choose(QString());
        QVERIFY2(chosen.ok(), qPrintable(chosen.error()));
        QCOMPARE(chosen->host(), QStringLiteral("db.example.com"));
        QCOMPARE(chosen->sslMode(), QStringLiteral("verify-full"));
        QVERIFY(chosen->description().contains(QLatin1String("db.example.com port 5432, database clients")));

        chosen = StoreLocation::choose(QStringLiteral("postgresql://other@elsewhere/books"));
        QVERIFY(chosen.ok());
        QCOMPARE(chosen->host(), QStringLiteral("elsewhere"));
        QCOMPARE(chosen->database(), QStringLiteral("books"));
    }

    void unusableSettingsAreRefusedNamingTheFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("says");
        QTest::newRow("no url line") << QByteArray("server=db\n") << "holds no line";
        QTest::newRow("password") << QByteArray("url=postgresql://shop:pw@db/clients\n") << ".pgpass";
    }
    void unusableSettingsAreRefusedNamingTheFile()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, says);
        writeSettings(settings);
        const Result<StoreLocation> chosen = StoreLocation::choose(QString());
        QVERIFY(!chosen.ok());
        QVERIFY2(chosen.error().contains(QLatin1String("database.txt")) && chosen.error().contains(says),
                 qPrintable(chosen.error()));
    }

    void theOptionTakesOnlyAUrl()
    {
        const Result<StoreLocation> chosen = StoreLocation::choose(QStringLiteral("/srv/check.mdb"));
        QVERIFY(!chosen.ok());
        QVERIFY(chosen.error().contains(QLatin1String("postgresql://")));
    }
};

QTEST_GUILESS_MAIN(TestStoreLocation)
#include "test_storelocation.moc"

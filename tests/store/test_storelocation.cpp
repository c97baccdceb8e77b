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

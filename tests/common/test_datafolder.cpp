/*
 * Checks the order in which DataFolder::choose picks a folder: a given path, then
 * CHECKWRIGHT_DATA_DIR, then the executable's folder, then a folder of the user's. It also checks
 * that DataFolder::use sets the base for later filePath calls.
 */
#include "common/datafolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    void orderOfChoice()
    {
        QTemporaryDir exe;
        // A value inherited from the shell would win over the executable's folder, so it is
        // cleared first.
        qunsetenv("CHECKWRIGHT_DATA_DIR");
        QCOMPARE(DataFolder::choose(QStringLiteral("/tmp/given"), exe.path()), QStringLiteral("/tmp/given"));
        qputenv("CHECKWRIGHT_DATA_DIR", "/tmp/from-env");
        QCOMPARE(DataFolder::choose(QString(), exe.path()), QStringLiteral("/tmp/from-env"));
        QCOMPARE(DataFolder::choose(QStringLiteral("/tmp/given"), exe.path()), QStringLiteral("/tmp/given"));
        qunsetenv("CHECKWRIGHT_DATA_DIR");
        QCOMPARE(DataFolder::choose(QString(), exe.path()), exe.path());
    }

    void unusableExecutableFolderFallsBackToUserFolder()
    {
        qunsetenv("CHECKWRIGHT_DATA_DIR");
        QTemporaryDir base;
        const QString missing = base.filePath(QStringLiteral("no-such-folder"));
        const QString chosen = DataFolder::choose(QString(), missing);
        QVERIFY(chosen != missing);
        QVERIFY(chosen.endsWith(QStringLiteral("/checkwright")) ||
                chosen.contains(QStringLiteral("test_datafolder")));
    }

    void useCreatesTheFolder()
    {
        QTemporaryDir base;
        // Neither a nor b exists yet, so use has to succeed without an existing parent folder.
        const QString folder = base.filePath(QStringLiteral("a/b"));
        QVERIFY(DataFolder::use(folder).ok());
        QCOMPARE(DataFolder::filePath(QStringLiteral("check.mdb")), folder + QStringLiteral("/check.mdb"));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_datafolder.moc"

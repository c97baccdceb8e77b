#include "commandline.h"
#include "loginfile.h"
#include "logingate.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    static QList<CliCommand> commands()
    {
        return {{QStringLiteral("set-login"), QStringLiteral("set-login NAME"), QStringLiteral("d"),
                 [](const QStringList&) { return 0; }}};
    }

    struct Run
    {
        int exitCode;
        QString out;
        QString err;
    };
    static Run run(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE), arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(30000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void parsing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QStringList>("rest");
        using A = CommandLine::Action;
        QTest::newRow("windows") << QStringList{"cw"} << int(A::OpenWindows) << "" << QStringList{};
        QTest::newRow("data dir") << QStringList{"cw", "--data-dir", "/d"} << int(A::OpenWindows) << "/d"
                                  << QStringList{};
        QTest::newRow("help") << QStringList{"cw", "--help"} << int(A::ShowHelp) << "" << QStringList{};
        QTest::newRow("version") << QStringList{"cw", "--version"} << int(A::ShowVersion) << ""
                                 << QStringList{};
        QTest::newRow("command") << QStringList{"cw", "--data-dir=/d", "set-login", "boss"}
                                 << int(A::RunCommand) << "/d" << QStringList{"boss"};
        QTest::newRow("command's own options") << QStringList{"cw", "set-login", "--x", "y"}
                                               << int(A::RunCommand) << "" << QStringList{"--x", "y"};
        QTest::newRow("unknown option")
            << QStringList{"cw", "--bogus"} << int(A::UsageError) << "" << QStringList{};
        QTest::newRow("unknown command")
            << QStringList{"cw", "frobnicate"} << int(A::UsageError) << "" << QStringList{};
    }
    void parsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, dataDir);
        QFETCH(QStringList, rest);
        const QList<CliCommand> known = commands();
        const CommandLine line = parseCommandLine(arguments, known);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.dataDir, dataDir);
        QCOMPARE(line.arguments, rest);
    }

    void versionAndUsageFromTheProgram()
    {
        const Run version = run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith(QStringLiteral("Checkwright ")));
        const Run bogus = run({QStringLiteral("--bogus")});
        QCOMPARE(bogus.exitCode, 2);
        QVERIFY(bogus.err.contains(QStringLiteral("Usage: checkwright")));
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("set-login NAME")));
    }

    void setLoginWritesAHashedPassword()
    {
        QTemporaryDir dir;
        const Run done = run(
            {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), QStringLiteral("boss")},
            "open sesame\n");
        QCOMPARE(done.exitCode, 0);
        const LoginFile file = LoginFile::read(dir.filePath(QStringLiteral("login.txt")));
        QCOMPARE(file.expectedName(), QStringLiteral("boss"));
        QVERIFY(file.expectedPassword().startsWith(QStringLiteral("$argon2id$")));
        LoginGate gate(file);
        QCOMPARE(gate.attempt(QStringLiteral("boss"), QStringLiteral("open sesame")).outcome,
                 LoginGate::Outcome::Accepted);

        const Run noName = run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login")});
        QCOMPARE(noName.exitCode, 2);
        const Run noPassword =
            run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), QStringLiteral("x")});
        QCOMPARE(noPassword.exitCode, 1);
        QCOMPARE(LoginFile::read(dir.filePath(QStringLiteral("login.txt"))).expectedName(),
                 QStringLiteral("boss"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"

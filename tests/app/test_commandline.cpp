/*
 * Checks the command line on two levels: parseCommandLine is called directly with a stub command
 * table, while the other tests start the built executable as a child process and judge its exit
 * code, its output and the login.txt it leaves. run() carries out one such start and hands the
 * results back as a Run. Tests that need a data folder make their own temporary one and pass it
 * with --data-dir, so nothing carries over between them. The exit codes expected are 0 for
 * success, 2 for wrong usage and 1 for a command that was understood but could not be carried out.
 */
#include "app/commandline.h"
#include "app/loginfile.h"
#include "app/logingate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // The parser needs a command it knows by name; parsing() looks at the parse result alone, so
    // the handler is just a filler.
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
    static Run run(const QStringList& arguments, const QByteArray& input = {},
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE), arguments);
        process.write(input);
        // Ends the child's standard input once the bytes are written. A command reading its
        // password there would otherwise wait for more until the timeout; with the default empty
        // input it meets end of file at once.
        process.closeWriteChannel();
        process.waitForFinished(30000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void parsing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The enum travels as int, which QFETCH and QCOMPARE handle without a metatype
        // declaration.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QStringList>("rest");
        using A = CommandLine::Action;
        // The first entry stands for the program's name, so a list with nothing else holds neither
        // option nor command.
        QTest::newRow("windows") << QStringList{"cw"} << int(A::OpenWindows) << "" << QStringList{};
        QTest::newRow("data dir") << QStringList{"cw", "--data-dir", "/d"} << int(A::OpenWindows) << "/d"
                                  << QStringList{};
        QTest::newRow("help") << QStringList{"cw", "--help"} << int(A::ShowHelp) << "" << QStringList{};
        QTest::newRow("version") << QStringList{"cw", "--version"} << int(A::ShowVersion) << ""
                                 << QStringList{};
        // The folder may be joined with an equals sign or follow as its own argument. The
        // command's name is not part of the rest, which leaves just "boss".
        QTest::newRow("command") << QStringList{"cw", "--data-dir=/d", "set-login", "boss"}
                                 << int(A::RunCommand) << "/d" << QStringList{"boss"};
        // What follows the command's name belongs to the command: --x is handed on, whereas
        // --bogus without a command before it is a usage error.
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
        // Help that was asked for goes to standard output with code 0; the usage shown after a
        // mistake goes to standard error with code 2.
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
        // The password comes as a line on standard input. The line feed is not part of it, as the
        // attempt below with "open sesame" shows.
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

        // A missing name is wrong usage and gives 2; a name with no password on standard input is
        // a failed command and gives 1.
        const Run noName = run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login")});
        QCOMPARE(noName.exitCode, 2);
        const Run noPassword =
            run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), QStringLiteral("x")});
        QCOMPARE(noPassword.exitCode, 1);
        // Still "boss": the try with "x" must end before the file is replaced.
        QCOMPARE(LoginFile::read(dir.filePath(QStringLiteral("login.txt"))).expectedName(),
                 QStringLiteral("boss"));
    }

    // A name or a password holding a control character is refused before anything is written: login.txt
    // never gains a line it did not ask for.
    void setLoginRefusesControlCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("says");
        // Written as it stands, the part after the break would become a login line of its own, and
        // as the last such line counts, "other" would replace "root".
        QTest::newRow("carriage return in the name")
            << QStringLiteral("root\rlogin=other") << QByteArray("pw\n") << QStringLiteral("The name holds");
        QTest::newRow("line feed in the name")
            << QStringLiteral("root\nlogin=other") << QByteArray("pw\n") << QStringLiteral("The name holds");
        QTest::newRow("tab in the name")
            << QStringLiteral("ro\tot") << QByteArray("pw\n") << QStringLiteral("The name holds");
        // U+2028 lies outside the ASCII control range but is a line break in Unicode, so it is
        // refused too.
        QTest::newRow("line separator in the name") << QStringLiteral("root\u2028login=other")
                                                    << QByteArray("pw\n") << QStringLiteral("The name holds");
        QTest::newRow("carriage return in the password")
            << QStringLiteral("boss") << QByteArray("pw\rlogin=other\n")
            << QStringLiteral("The password holds");
        // The length of 4 keeps the bytes p, NUL, w and line feed; without it the array would end
        // at the NUL.
        QTest::newRow("NUL in the password")
            << QStringLiteral("boss") << QByteArray("p\0w\n", 4) << QStringLiteral("The password holds");
        // The escape ends after 1b because w is no hexadecimal digit; a letter from a to f there
        // would be read as part of the number.
        QTest::newRow("escape in the password")
            << QStringLiteral("boss") << QByteArray("p\x1bw\n") << QStringLiteral("The password holds");
    }
    void setLoginRefusesControlCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, input);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString login = dir.filePath(QStringLiteral("login.txt"));
        // The first try meets an empty folder, where a refusal must leave no login.txt at all.
        const Run refused =
            run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), name}, input);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.startsWith(says), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("login.txt was not written")), qPrintable(refused.err));
        QVERIFY(!QFile::exists(login));

        // An existing login file stays as it was.
        const Run first = run(
            {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), QStringLiteral("boss")},
            "open sesame\n");
        QCOMPARE(first.exitCode, 0);
        QFile file(login);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QCOMPARE(run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), name}, input)
                     .exitCode,
                 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the bytes also catches a rewrite that keeps the name but changes the hash.
        QCOMPARE(file.readAll(), before);
        QCOMPARE(LoginFile::read(login).expectedName(), QStringLiteral("boss"));
    }

    // Standard error carries only the program's own messages, also where the session gives no runtime
    // folder (a root shell, cron) and Qt would warn about it.
    void standardErrorHoldsOnlyTheProgramsMessages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Both commands need the client database, which the fresh folder lacks, so each fails with
        // a message known in advance.
        QTest::newRow("print") << QStringList{"print", "--all", "--pdf", "out.pdf"}
                               << QStringLiteral("There is no client database check.mdb");
        QTest::newRow("export") << QStringList{"export"}
                                << QStringLiteral("There is no client database check.mdb");
    }
    void standardErrorHoldsOnlyTheProgramsMessages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // This is a copy, so the variables removed below are missing for the child alone.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // --data-dir has to stand before the command, since options after its name are handed to
        // the command.
        const Run result =
            run(QStringList{QStringLiteral("--data-dir"), dir.path()} + arguments, {}, environment);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
        // One line feed in all: together with the check of the beginning, a single extra warning
        // line before or after the message fails the test.
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"

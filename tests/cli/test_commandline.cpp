/*
 * Checks the program's command line in two ways: some tests call the parser, the since reader and
 * the terminal filter directly, or run a command in this process through runCommandLine, and
 * others start the built executable through run. Most tests with a table come as a pair, a _data
 * slot that fills the rows and a slot of the same name that QtTest calls once for each row. Tests
 * that need files make their own temporary folder and pass it as --data-dir, so they share no
 * files. What they do share is the time zone, which initTestCase sets before any row is built.
 */
#include "cli/commandline.h"
#include "cli/registercommand.h"
#include "cli/terminaloutput.h"
#include "login/loginfile.h"
#include "login/logingate.h"
#include "store/clientstore.h"
#include "support/clirun.h"
#include "support/storedrecords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <sys/stat.h>

class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // What one run of the executable left behind. The two streams are kept apart because several
    // tests check which of them a message went to.
    struct Run
    {
        // As the tests here expect it: 0 for done, 1 for a command that could not do its work, 2
        // for a mistake in the arguments.
        int exitCode;
        QString out;
        QString err;
    };
    // Runs the built executable as a separate process, so that its own start-up, environment and
    // standard input are tested too. The default environment is read at each call, so a child also
    // gets the TZ that initTestCase put there.
    static Run run(const QStringList& arguments, const QByteArray& input = {},
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE), arguments);
        process.write(input);
        // Ends the child's standard input. Without this a command that reads to the end of its
        // input would wait until the time below runs out; with an empty input the child meets the
        // end at once.
        process.closeWriteChannel();
        // Waits at most 30 seconds, so that a child which never ends cannot hold up the test
        // program for ever.
        process.waitForFinished(30000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    // The since forms are read in a zone that changes to summer time: New York's.
    void initTestCase()
    {
        // Must come before the first local QDateTime is made: QtTest runs this slot ahead of the
        // _data slots, so the expected times in sinceForms_data are already in this zone. tzset
        // then makes the C library take up the changed variable.
        qputenv("TZ", "America/New_York");
        ::tzset();
    }

    void parsing_data()
    {
        // The arguments are as main gets them, so the first one is the program's name and is not
        // parsed as a command.
        QTest::addColumn<QStringList>("arguments");
        // The enum travels as an int, a type that QtTest can store in a column and print when a
        // comparison fails.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("dataDir");
        // What is handed on to the command: everything after the command word, without the word
        // itself. From "cw --data-dir=/d set-login boss" only "boss" remains.
        QTest::addColumn<QStringList>("rest");
        using A = CommandLine::Parsed::Action;
        QTest::newRow("windows") << QStringList{"cw"} << int(A::OpenWindows) << "" << QStringList{};
        QTest::newRow("data dir") << QStringList{"cw", "--data-dir", "/d"} << int(A::OpenWindows) << "/d"
                                  << QStringList{};
        QTest::newRow("help") << QStringList{"cw", "--help"} << int(A::ShowHelp) << "" << QStringList{};
        QTest::newRow("version") << QStringList{"cw", "--version"} << int(A::ShowVersion) << ""
                                 << QStringList{};
        QTest::newRow("command") << QStringList{"cw", "--data-dir=/d", "set-login", "boss"}
                                 << int(A::RunCommand) << "/d" << QStringList{"boss"};
        // The parser does not judge an option that follows the command word; it passes "--x" on
        // for the command to accept or refuse. The same kind of option before any command, as in
        // the next row, is a usage error.
        QTest::newRow("command's own options")
            << QStringList{"cw", "export", "--x", "y"} << int(A::RunCommand) << "" << QStringList{"--x", "y"};
        QTest::newRow("unknown option")
            << QStringList{"cw", "--bogus"} << int(A::UsageError) << "" << QStringList{};
        QTest::newRow("unknown command")
            << QStringList{"cw", "frobnicate"} << int(A::UsageError) << "" << QStringList{};
        // An empty folder would quietly be the program's own folder.
        QTest::newRow("empty data dir")
            << QStringList{"cw", "--data-dir", "", "export"} << int(A::UsageError) << "" << QStringList{};
        // A folder of blanks is refused like an empty one, but dataDir still holds the blank as it
        // was given, not trimmed.
        QTest::newRow("blank data dir")
            << QStringList{"cw", "--data-dir= ", "export"} << int(A::UsageError) << " " << QStringList{};
        // The data folder and the database may follow the command word, among the command's options.
        QTest::newRow("data dir after the command")
            << QStringList{"cw", "import", "f.txt", "--data-dir", "/d"} << int(A::RunCommand) << "/d"
            << QStringList{"f.txt", "--data-dir", "/d"};
        // The parser finds the folder between other options and yet leaves it in the rest, so each
        // command must accept --data-dir among its own options. The lone "-" is the value of --csv
        // and does not end the search.
        QTest::newRow("data dir among the command's options")
            << QStringList{"cw", "register", "--csv", "-", "--data-dir=/d", "--raw"} << int(A::RunCommand)
            << "/d" << QStringList{"--csv", "-", "--data-dir=/d", "--raw"};
        // Naming the folder twice is no contradiction as long as both name the same one.
        QTest::newRow("data dir before and after, the same")
            << QStringList{"cw", "--data-dir", "/d", "export", "--data-dir", "/d"} << int(A::RunCommand)
            << "/d" << QStringList{"--data-dir", "/d"};
        // Two different folders are refused rather than letting one win, as the command could
        // otherwise work on the wrong database. dataDir keeps the first one, "/d", even though the
        // line is an error.
        QTest::newRow("data dir before and after, two folders")
            << QStringList{"cw", "--data-dir", "/d", "export", "--data-dir", "/e"} << int(A::UsageError)
            << "/d" << QStringList{"--data-dir", "/e"};
        QTest::newRow("empty data dir after the command")
            << QStringList{"cw", "export", "--data-dir="} << int(A::UsageError) << ""
            << QStringList{"--data-dir="};
        // After "--" the word "--data-dir" is a file name, so it is neither an option that lacks
        // its value nor a folder, and dataDir stays empty. The "--" is passed on as well, since
        // the command has to make the same distinction.
        QTest::newRow("after a command's end of options, a file")
            << QStringList{"cw", "import", "--", "--data-dir"} << int(A::RunCommand) << ""
            << QStringList{"--", "--data-dir"};
    }
    void parsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, dataDir);
        QFETCH(QStringList, rest);
        const CommandLine commandLine;
        const CommandLine::Parsed line = commandLine.parse(arguments);
        // The folder and the rest are compared for usage errors too, so the rows also fix what
        // parse leaves in them when it refuses a line.
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.dataDir, dataDir);
        QCOMPARE(line.arguments, rest);
    }

    // Every command's help and usage come from its own options, each after the same first line.
    void everyCommandHasItsHelp_data()
    {
        QTest::addColumn<QString>("command");
        // Pieces of text that the command's help must contain. An option added to a command is not
        // missed by this test until it is added here.
        QTest::addColumn<QStringList>("options");
        QTest::newRow("export") << "export" << QStringList{"--csv FILE", "--raw"};
        QTest::newRow("register") << "register" << QStringList{"--csv FILE|-", "--since DATE", "--raw"};
        QTest::newRow("import") << "import" << QStringList{"--outlook", "FILE..."};
        QTest::newRow("print") << "print"
                               << QStringList{"--all",        "--record N", "--pdf FILE", "--printer NAME",
                                              "--offset X,Y", "--force",    "--reprint"};
        QTest::newRow("copy-clients")
            << "copy-clients" << QStringList{"--from URL|FILE", "--to URL|FILE", "--append"};
        QTest::newRow("set-login") << "set-login" << QStringList{"NAME"};
    }
    void everyCommandHasItsHelp()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        const CliRun help = runCommandLine({command, QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        // Used twice: the help must start with it on standard output, and the message for a wrong
        // option must go on with it on standard error.
        const QString first =
            QStringLiteral("Usage: checkwright [--data-dir DIR] [--database URL] ") + command;
        QVERIFY2(help.out.startsWith(first), qPrintable(help.out));
        for (const QString& option : options)
            QVERIFY2(help.out.contains(option), qPrintable(option));
        QVERIFY(help.out.contains(QStringLiteral("-h, --help")));
        QVERIFY(help.err.isEmpty());
        // The data folder and the database may be given after the command as well: its help says so.
        const QString optionsPart = help.out.mid(help.out.indexOf(QStringLiteral("\nOptions:\n")));
        // Only the part from the "Options:" heading on is searched, and with the two leading
        // blanks of a list entry. The usage line names both options as well, in brackets, and
        // would otherwise satisfy the check alone.
        for (const char* global : {"  --data-dir DIR ", "  --database URL "})
            QVERIFY2(optionsPart.contains(QLatin1StringView(global)), qPrintable(help.out));

        // A wrong option gives the usage text on standard error and nothing on standard output, so
        // a script that reads the output never takes the usage for data. The message names the
        // option without its dashes.
        const CliRun wrong = runCommandLine({command, QStringLiteral("--no-such-option")});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY2(wrong.err.startsWith(QStringLiteral("Unknown option 'no-such-option'.\n") + first),
                 qPrintable(wrong.err));
        QVERIFY(wrong.out.isEmpty());
    }

    // "import FILE --data-dir DIR" and "register --csv - --data-dir DIR" work on DIR's check.mdb, as
    // with the options before the command; --database after the command chooses the store as well.
    void dataFolderAndDatabaseAfterTheCommand()
    {
        QTemporaryDir dir;
        const CliRun imported = runCommandLine(
            {QStringLiteral("import"), QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/order_mail.txt"),
             QStringLiteral("--data-dir"), dir.path()});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        // The folder was empty before, so the import itself made check.mdb there, and the one
        // record in it comes from the mail file.
        QCOMPARE(storedRecordsOf(dir.filePath(QStringLiteral("check.mdb"))).size(), 1);

        const CliRun listed = runCommandLine({QStringLiteral("register"), QStringLiteral("--csv"),
                                              QStringLiteral("-"), QStringLiteral("--data-dir"), dir.path()});
        QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
        QVERIFY2(listed.out.startsWith(QStringLiteral("id,printed,client,checknumber,")),
                 qPrintable(listed.out));

        // --database after the command is read as the store to use: a file is no server URL, and
        // nothing is imported into the data folder's check.mdb instead.
        const QString other = dir.filePath(QStringLiteral("other.mdb"));
        const CliRun elsewhere = runCommandLine(
            {QStringLiteral("import"), QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/order_mail.txt"),
             QStringLiteral("--database"), other, QStringLiteral("--data-dir"), dir.path()});
        // 1 and not the 2 of a usage error: the option is known and has its value, but that value
        // is not accepted as a store.
        QCOMPARE(elsewhere.exitCode, 1);
        QVERIFY2(elsewhere.err.startsWith(QStringLiteral("--database takes a postgresql:// URL")),
                 qPrintable(elsewhere.err));
        QCOMPARE(storedRecordsOf(dir.filePath(QStringLiteral("check.mdb"))).size(), 1);
    }

    // An option without its value is named as such; nothing is read or written.
    void optionWithoutItsValue()
    {
        QTemporaryDir dir;
        const CliRun run = runCommandLine({QStringLiteral("--data-dir"), dir.path(),
                                           QStringLiteral("register"), QStringLiteral("--since")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("Missing value after '--since'.")), qPrintable(run.err));
        // The folder starts empty and is named by a valid --data-dir, so any file made before the
        // mistake was found would show here.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // --void's usage errors are found before the database is opened.
    void voidUsageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The whole first line of the message, as the test adds the line feed before it compares.
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << QStringList{"--void", "twelve"}
                                      << "--void needs an entry number from 1 on, not \"twelve\".";
        // A number, but below the first entry, so it gets the same answer as a word that is no
        // number.
        QTest::newRow("zero") << QStringList{"--void", "0"} << "--void needs an entry number from 1 on, not \"0\".";
        // The entry number 3 is fine here; the error is the mix of voiding with an option that
        // belongs to listing.
        QTest::newRow("with a listing option")
            << QStringList{"--void", "3", "--csv", "-"} << "--void makes a check void and lists nothing: leave out --csv.";
        QTest::newRow("reason alone") << QStringList{"--reason", "torn"}
                                      << "--reason goes with --void ID: the reason a check is made void.";
    }
    void voidUsageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const CliRun run =
            runCommandLine(QStringList{QStringLiteral("--data-dir"), dir.path(), QStringLiteral("register")} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(message + u'\n'), qPrintable(run.err));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // The commands run in this process on given streams, against a real check.mdb.
    void commandsRunInProcess()
    {
        QTemporaryDir dir;
        {
            // The inner block destroys this store before export opens the same file, so the
            // command reads what was really written and not what an open store still holds.
            auto store = ClientStore::open(dir.filePath(QStringLiteral("check.mdb")));
            QVERIFY2(store, qPrintable(store.error()));
            ClientRecord record;
            // The letter outside ASCII shows that the name comes through the database and the
            // output unharmed.
            record[ClientRecord::address1] = QStringLiteral("Zo\u00eb Adams");
            QVERIFY(store.value()->insert(record).ok());
        }
        const CliRun exported = runCommandLine(
            {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("export"), QStringLiteral("--raw")});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        QVERIFY2(exported.out.startsWith(QStringLiteral("address1,")), qPrintable(exported.out.left(200)));
        // One line end for the header and one for the single record: the last line is ended too,
        // and there is no extra one.
        QCOMPARE(exported.out.count(QStringLiteral("\r\n")), 2);
        // The line end in front ties the name to the start of the second line, that is to
        // address1, the first column.
        QVERIFY(exported.out.contains(QStringLiteral("\r\nZo\u00eb Adams,")));
        QVERIFY(exported.err.isEmpty());

        const CliRun listed =
            runCommandLine({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("register"),
                            QStringLiteral("--since"), QStringLiteral("2026-01-01")});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(listed.out.startsWith(QStringLiteral("id,printed,client,checknumber,")),
                 qPrintable(listed.out));

        // The US form is refused as a usage error and the text is quoted back. sinceForms checks
        // the same form on parseSince directly.
        const CliRun badSince =
            runCommandLine({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("register"),
                            QStringLiteral("--since"), QStringLiteral("12/16/2026")});
        QCOMPARE(badSince.exitCode, 2);
        QVERIFY2(badSince.err.contains(QStringLiteral("not \"12/16/2026\"")), qPrintable(badSince.err));

        const CliRun noRecords =
            runCommandLine({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("print"),
                            QStringLiteral("--pdf"), dir.filePath(QStringLiteral("x.pdf"))});
        // A record is stored, so the error is not an empty database but that the command was not
        // told which records to print. It does not take that to mean all of them.
        QCOMPARE(noRecords.exitCode, 2);
        QVERIFY2(
            noRecords.err.startsWith(QStringLiteral("Choose the records to print: --all or --record N.")),
            qPrintable(noRecords.err));
    }

    void sinceForms_data()
    {
        QTest::addColumn<QString>("text");
        // An invalid QDateTime means that parseSince must give no value. The others are local
        // times in New York: 02:30 on 8 March 2026 falls in the skipped hour and becomes 03:00,
        // the first moment after the gap, not 03:30.
        QTest::addColumn<QDateTime>("since");
        // A day without a time means its first moment, so checks printed early that day are still
        // included.
        QTest::newRow("day") << "2026-12-16" << QDate(2026, 12, 16).startOfDay();
        QTest::newRow("moment") << "2026-12-16T09:30" << QDateTime(QDate(2026, 12, 16), QTime(9, 30));
        QTest::newRow("moment with seconds, space")
            << "2026-12-16 09:30:15" << QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15));
        QTest::newRow("US form") << "12/16/2026" << QDateTime();
        // The form is right but February has no 30th: it must be refused, not carried over into
        // March.
        QTest::newRow("no such day") << "2026-02-30" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        // 2026-03-08 02:00 to 03:00 does not happen in New York.
        QTest::newRow("a moment the clocks skip")
            << "2026-03-08T02:30" << QDateTime(QDate(2026, 3, 8), QTime(3, 0));
        QTest::newRow("no such hour") << "2026-12-16T25:00" << QDateTime();
    }
    void sinceForms()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, since);
        const std::optional<QDateTime> parsed = RegisterCommand::parseSince(text);
        // Ties the two ways of saying "no value" together: an empty optional must meet an invalid
        // expected time. The moments are compared only when there is one, as an empty optional
        // must not be read.
        QCOMPARE(parsed.has_value(), since.isValid());
        if (parsed)
            QCOMPARE(*parsed, since);
    }

    // What reaches a terminal never holds a control character from a data file.
    void terminalOutputShowsControlCharacters_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("shown");
        // The bytes above 0x7f that make up the "ë" in UTF-8 are no control characters and stay as
        // they are, as does the line feed.
        QTest::newRow("plain text") << QByteArray("Zo\xc3\xab Adams\n") << QByteArray("Zo\xc3\xab Adams\n");
        // Caret notation adds 0x40 to the control code: escape is 0x1b, and 0x1b + 0x40 = 0x5b is
        // "[". The "[2J" after it is then plain text and no longer clears the screen.
        QTest::newRow("escape sequence") << QByteArray("a\x1b[2Jb") << QByteArray("a^[[2Jb");
        // Shown raw, the cursor would go back to the start of the line and "void" would cover
        // "paid". In front of a line feed, as in the next row, a carriage return is part of the
        // line end and stays.
        QTest::newRow("carriage return alone") << QByteArray("paid\rvoid") << QByteArray("paid^Mvoid");
        QTest::newRow("CR LF line end") << QByteArray("a,b\r\n") << QByteArray("a,b\r\n");
        QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("a\tb");
        // The length 4 is needed, as the constructor would otherwise stop at the NUL and lose the
        // "b". DEL does not follow the sum: its sign is 0x7f with the bit 0x40 turned off, 0x3f or
        // "?".
        QTest::newRow("DEL and NUL") << QByteArray("a\x7f\0b", 4) << QByteArray("a^?^@b");
        // U+009B starts a control sequence in a single character, the bytes C2 9B in UTF-8. It has
        // no caret form here and becomes U+FFFD, the bytes EF BF BD. The literals are split
        // because a hex escape would take in the digit "2" that follows.
        QTest::newRow("C1 control") << QByteArray("a\xc2\x9b"
                                                  "2Jb")
                                    << QByteArray("a\xef\xbf\xbd"
                                                  "2Jb");
    }
    void terminalOutputShowsControlCharacters()
    {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, shown);
        QCOMPARE(TerminalOutput::visible(given), shown);
    }

    // A database.txt that is a pipe or a link to an endless device is named, at once: every command,
    // --version too, used to wait on it for ever.
    void settingsThatNeverEndAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void settingsThatNeverEndAreRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("database.txt"));
        // Opening a pipe that nobody writes to blocks the reader, while /dev/zero opens at once
        // but has no end. The two rows therefore cover a wait at opening and a wait at reading.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), settings));
        // Run as a separate process, since a wait without end inside this process would stop the
        // test program itself.
        const Run version = run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--version")});
        // --version still succeeds and names the trouble on standard output, while export, which
        // needs the settings, fails below and names the file on standard error.
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(version.out.contains(QStringLiteral("a device or a pipe")), qPrintable(version.out));
        const Run exported = run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("export")});
        QCOMPARE(exported.exitCode, 1);
        QVERIFY2(exported.err.contains(QStringLiteral("database.txt")), qPrintable(exported.err));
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

    // Follows a login from standard input to the file and back: the command writes login.txt,
    // LoginFile reads it and LoginGate must accept the same password.
    void setLoginWritesAHashedPassword()
    {
        QTemporaryDir dir;
        const Run done = run(
            {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), QStringLiteral("boss")},
            "open sesame\n");
        QCOMPARE(done.exitCode, 0);
        const LoginFile file = LoginFile::read(dir.filePath(QStringLiteral("login.txt")));
        QCOMPARE(file.expectedName(), QStringLiteral("boss"));
        // The prefix of an encoded Argon2id hash: the file holds the hash and not the words that
        // were typed.
        QVERIFY(file.expectedPassword().startsWith(QStringLiteral("$argon2id$")));
        LoginGate gate(file);
        // The line feed sent after the password ended the input and did not become part of it, or
        // this attempt would fail.
        QCOMPARE(gate.attempt(QStringLiteral("boss"), QStringLiteral("open sesame")).outcome,
                 LoginGate::Outcome::Accepted);

        const Run noName = run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login")});
        QCOMPARE(noName.exitCode, 2);
        // No input is given, so standard input ends before any password. That is a failure with 1,
        // unlike the missing name above, which is a usage error with 2.
        const Run noPassword =
            run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), QStringLiteral("x")});
        QCOMPARE(noPassword.exitCode, 1);
        // The name is still "boss" and not "x": the failed call left the earlier login in place.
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
        QTest::newRow("carriage return in the name")
            << QStringLiteral("root\rlogin=other") << QByteArray("pw\n") << QStringLiteral("The name holds");
        QTest::newRow("line feed in the name")
            << QStringLiteral("root\nlogin=other") << QByteArray("pw\n") << QStringLiteral("The name holds");
        QTest::newRow("tab in the name")
            << QStringLiteral("ro\tot") << QByteArray("pw\n") << QStringLiteral("The name holds");
        // U+2028 counts in Unicode as a line separator and not as a control character, so a test
        // for control characters alone would let it through.
        QTest::newRow("line separator in the name") << QStringLiteral("root\u2028login=other")
                                                    << QByteArray("pw\n") << QStringLiteral("The name holds");
        // Only the line feed at the end closes the password; a carriage return inside it belongs
        // to it and must be refused, not cut off.
        QTest::newRow("carriage return in the password")
            << QStringLiteral("boss") << QByteArray("pw\rlogin=other\n")
            << QStringLiteral("The password holds");
        // The length 4 counts p, NUL, w and the line feed; without it the array would end at the
        // NUL and the row would test the plain password "p".
        QTest::newRow("NUL in the password")
            << QStringLiteral("boss") << QByteArray("p\0w\n", 4) << QStringLiteral("The password holds");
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
        const Run refused =
            run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), name}, input);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.startsWith(says), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("login.txt was not written")), qPrintable(refused.err));
        // First case: with no login file yet, the refused call must not leave one behind, not even
        // an empty one.
        QVERIFY(!QFile::exists(login));

        // An existing login file stays as it was.
        const Run first = run(
            {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), QStringLiteral("boss")},
            "open sesame\n");
        QCOMPARE(first.exitCode, 0);
        QFile file(login);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole content is kept, so that a new hash under the same name would be noticed too,
        // which expectedName alone would not show.
        const QByteArray before = file.readAll();
        // Must be closed before the second run, as a QFile that is still open cannot be opened
        // again; the later open then reads from the start.
        file.close();
        QCOMPARE(run({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("set-login"), name}, input)
                     .exitCode,
                 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(LoginFile::read(login).expectedName(), QStringLiteral("boss"));
    }

    // Standard error carries only the program's own messages, also where the session gives no runtime
    // folder (a root shell, cron) and Qt would warn about it.
    void standardErrorHoldsOnlyTheProgramsMessages_data()
    {
        // Both lines are valid, so the only thing left to complain about is the missing database
        // in the empty folder.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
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
        // A copy that only the child gets; the test's own environment keeps its variables.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // Takes away a platform chosen for the test run, and the lines below take away the
        // display, so the child starts as it would from cron. A command that needed a screen would
        // fail here with Qt's own message.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const Run result =
            run(QStringList{QStringLiteral("--data-dir"), dir.path()} + arguments, {}, environment);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
        // Exactly one line feed, together with the start checked above, means that the program's
        // message is the only line; a warning before or after it fails the test.
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    }
};

// Makes a QCoreApplication only, so these tests need no display. The moc file must be included
// below because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"

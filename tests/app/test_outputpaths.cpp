#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/manyclients.h"
#include "support/programrun.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t fileType(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & S_IFMT;
}
} // namespace

// Where the commands write their output: never over the data folder's own files, devices and pipes in
// place, and a failed write (standard output too) is a message and exit code 1.
class TestOutputPaths : public QObject
{
    Q_OBJECT

    using Run = ProgramRun;

    std::unique_ptr<QTemporaryDir> m_dir;

    QString data(const QString& name = QString()) const
    {
        const QString folder = m_dir->filePath(QStringLiteral("data"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }
    QString outside(const QString& name) const { return m_dir->filePath(name); }

    // The program run in the temporary folder on the data folder; standard output to a file when given.
    Run run(const QStringList& arguments, const QString& standardOutput = QString()) const
    {
        return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), data(), arguments,
                          standardOutput);
    }

    // The data folder's files and their bytes.
    QHash<QString, QByteArray> dataFiles() const
    {
        QHash<QString, QByteArray> files;
        for (const QString& name : QDir(data()).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, fileBytes(data(name)));
        return files;
    }

    static QStringList commandWritingTo(const QString& command, const QString& target)
    {
        if (command == QLatin1String("export"))
            return {QStringLiteral("export"), QStringLiteral("--csv"), target};
        if (command == QLatin1String("register"))
            return {QStringLiteral("register"), QStringLiteral("--csv"), target};
        return {QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"), target};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(data()));
        QVERIFY(QDir().mkpath(outside(QStringLiteral("sub"))));
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            data(QStringLiteral("coordinates.dat"))));
        writeTestFile(data(QStringLiteral("payto.txt")), "payto=Acme Paper Co\r\n");
        auto store = ClientStore::open(data(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        ClientRecord record;
        record[ClientRecord::address1] = QStringLiteral("Harbour Supplies");
        record[ClientRecord::amount] = QStringLiteral("25.00");
        record[ClientRecord::transit] = QStringLiteral("021000021");
        record[ClientRecord::bank1] = QStringLiteral("First Example Bank");
        record[ClientRecord::account] = QStringLiteral("123456");
        record[ClientRecord::checknumber] = QStringLiteral("1001");
        QVERIFY(store.value()->insert(record));
    }
    void cleanup() { m_dir.reset(); }

    // export --csv and print --pdf refuse the data folder's own files however the path names them;
    // every data file stays byte for byte as it was and no missing one is made.
    void dataFilesAreNeverWrittenOver_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");    // relative to the working folder
        QTest::addColumn<QString>("symlinkTo"); // the target is made as a link to this data file
        QTest::addColumn<QString>("hardLinkTo");
        QTest::addColumn<QString>("names");
        for (const QString& command : {QStringLiteral("export"), QStringLiteral("print"), QStringLiteral("register")}) {
            const QByteArray c = command.toUtf8();
            // Settings files are the folder's own before they exist: one written by an output would
            // be read as the folder's settings at the next start.
            QTest::newRow(c + " missing database.txt") << command << "data/database.txt"
                                                       << ""
                                                       << ""
                                                       << "database.txt";
            QTest::newRow(c + " missing amountlimit.txt") << command << "data/amountlimit.txt"
                                                          << ""
                                                          << ""
                                                          << "amountlimit.txt";
            QTest::newRow(c + " check.mdb") << command << "data/check.mdb"
                                            << ""
                                            << ""
                                            << "check.mdb";
            QTest::newRow(c + " round about") << command << "sub/../data/./check.mdb"
                                              << ""
                                              << ""
                                              << "check.mdb";
            QTest::newRow(c + " coordinates.dat") << command << "data//coordinates.dat"
                                                  << ""
                                                  << ""
                                                  << "coordinates.dat";
            QTest::newRow(c + " letter case") << command << "data/PAYTO.TXT"
                                              << ""
                                              << ""
                                              << "payto.txt";
            QTest::newRow(c + " missing login.txt") << command << "data/login.txt"
                                                    << ""
                                                    << ""
                                                    << "login.txt";
            QTest::newRow(c + " printing lock") << command << "data/check.mdb-printing.lock"
                                                << ""
                                                << ""
                                                << "check.mdb-printing.lock";
            QTest::newRow(c + " link") << command << "out.file"
                                       << "check.mdb"
                                       << ""
                                       << "check.mdb";
            QTest::newRow(c + " dangling link") << command << "out.file"
                                                << "weboptions.txt"
                                                << ""
                                                << "weboptions.txt";
            QTest::newRow(c + " hard link") << command << "out.file"
                                            << ""
                                            << "coordinates.dat"
                                            << "coordinates.dat";
        }
    }
    void dataFilesAreNeverWrittenOver()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, symlinkTo);
        QFETCH(QString, hardLinkTo);
        QFETCH(QString, names);
        if (!symlinkTo.isEmpty())
            QVERIFY(QFile::link(data(symlinkTo), outside(target)));
        if (!hardLinkTo.isEmpty())
            QCOMPARE(::link(QFile::encodeName(data(hardLinkTo)).constData(),
                            QFile::encodeName(outside(target)).constData()),
                     0);
        const QHash<QString, QByteArray> before = dataFiles();

        const Run result = run(commandWritingTo(command, target));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(names + QStringLiteral(", one of the data folder's own files")),
                 qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        QCOMPARE(dataFiles(), before);
    }

    // The files SQLite keeps beside a database and another folder's client database are refused as
    // outputs, wherever they lie and whichever link leads to them: the data folder's check.mdb is a link
    // to real/real.mdb, whose journal lies beside the real file; other/check.mdb is another folder's
    // client database. Nothing is written: a file that was there keeps its bytes, a missing one stays
    // missing.
    void databaseFilesAreNeverWrittenOver_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");    // relative to the working folder
        QTest::addColumn<QString>("symlinkTo"); // the target is made as a link to this file
        QTest::addColumn<bool>("exists");       // the file the target reaches is there beforehand
        QTest::addColumn<QString>("names");
        for (const QString& command :
             {QStringLiteral("export"), QStringLiteral("print"), QStringLiteral("register")}) {
            const QByteArray c = command.toUtf8();
            QTest::newRow(c + " journal beside the linked database")
                << command << "real/real.mdb-journal"
                << "" << false << "real.mdb-journal, one of the data folder's own files";
            QTest::newRow(c + " write-ahead log beside the linked database")
                << command << "real/real.mdb-wal"
                << "" << false << "real.mdb-wal, one of the data folder's own files";
            QTest::newRow(c + " shared-memory index beside the linked database")
                << command << "real/real.mdb-shm"
                << "" << true << "real.mdb-shm, one of the data folder's own files";
            QTest::newRow(c + " link to the linked database's journal")
                << command << "out.file"
                << "real/real.mdb-journal" << false << "real.mdb-journal, one of the data folder's own files";
            QTest::newRow(c + " another folder's client database")
                << command << "other/check.mdb"
                << "" << true << "check.mdb, an SQLite database such as a client database";
            QTest::newRow(c + " link to another folder's client database")
                << command << "out.file"
                << "other/check.mdb" << true << "check.mdb, an SQLite database such as a client database";
            QTest::newRow(c + " another folder's journal")
                << command << "other/check.mdb-journal"
                << "" << true << "check.mdb-journal, the journal of the SQLite database check.mdb";
        }
    }
    void databaseFilesAreNeverWrittenOver()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, symlinkTo);
        QFETCH(bool, exists);
        QFETCH(QString, names);
        QVERIFY(QDir().mkpath(outside(QStringLiteral("real"))));
        QVERIFY(QDir().mkpath(outside(QStringLiteral("other"))));
        QVERIFY(QFile::rename(data(QStringLiteral("check.mdb")), outside(QStringLiteral("real/real.mdb"))));
        QVERIFY(QFile::link(QStringLiteral("../real/real.mdb"), data(QStringLiteral("check.mdb"))));
        QVERIFY(QFile::copy(outside(QStringLiteral("real/real.mdb")),
                            outside(QStringLiteral("other/check.mdb"))));
        const QString reached = outside(symlinkTo.isEmpty() ? target : symlinkTo);
        if (exists && !QFile::exists(reached))
            writeTestFile(reached, "bytes SQLite keeps\n");
        if (!symlinkTo.isEmpty())
            QVERIFY(QFile::link(reached, outside(target)));
        const QByteArray before = fileBytes(reached);

        const Run result = run(commandWritingTo(command, target));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("it is ") + names), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        QCOMPARE(QFileInfo::exists(reached), exists);
        QCOMPARE(fileBytes(reached), before);
    }

    // A pipe named as the output is written in place: the reader at its other end gets the CSV or the
    // PDF, and the pipe is still a pipe.
    void aPipeIsWrittenInPlace_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("export") << "export" << QByteArray("address1,address2,");
        QTest::newRow("print") << "print" << QByteArray("%PDF-");
    }
    void aPipeIsWrittenInPlace()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, begins);
        const QString fifo = outside(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess reader;
        reader.start(QStringLiteral("cat"), {fifo});
        QVERIFY(reader.waitForStarted());
        const Run result = run(commandWritingTo(command, fifo));
        const bool readerEnded = reader.waitForFinished(5000);
        if (!readerEnded)
            reader.kill(); // nothing ever opened the pipe for writing
        QCOMPARE(result.exitCode, 0);
        QVERIFY(readerEnded);
        QVERIFY2(reader.readAllStandardOutput().startsWith(begins), qPrintable(result.err));
        QCOMPARE(fileType(fifo), mode_t(S_IFIFO));
    }

    // A character device named as the output (made here as the machine's null and full devices are)
    // is written in place and stays a device: the null device takes the output, the full one fails
    // with the system's reason. Making device files needs root.
    void aCharacterDeviceIsWrittenInPlace_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("minor"); // 3 the null device, 7 the full device
        QTest::addColumn<int>("exitCode");
        QTest::newRow("export to null") << "export" << 3 << 0;
        QTest::newRow("export to full") << "export" << 7 << 1;
        QTest::newRow("print to null") << "print" << 3 << 0;
        QTest::newRow("print to full") << "print" << 7 << 1;
    }
    void aCharacterDeviceIsWrittenInPlace()
    {
        QFETCH(QString, command);
        QFETCH(int, minor);
        QFETCH(int, exitCode);
        const QString device = outside(QStringLiteral("device"));
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
            QSKIP("making a device file needs root");
        const Run result = run(commandWritingTo(command, device));
        QCOMPARE(result.exitCode, exitCode);
        if (exitCode != 0)
            QVERIFY2(result.err.contains(QStringLiteral("No space left on device")), qPrintable(result.err));
        QCOMPARE(fileType(device), mode_t(S_IFCHR));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QStringLiteral("device")});
    }

    // A PDF that cannot be written is named with the system's reason however many pages it has: the
    // PDF writer refuses a new page once its writes failed, and the file's reason is what is told. No
    // check is entered in the register.
    void aFullDeviceIsNamedWhateverThePageCount_data()
    {
        QTest::addColumn<int>("checks");
        QTest::newRow("1 check") << 1;
        QTest::newRow("16 checks") << 16;
        QTest::newRow("40 checks") << 40;
    }
    void aFullDeviceIsNamedWhateverThePageCount()
    {
        QFETCH(int, checks);
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("the system has no full device");
        {
            auto store = ClientStore::open(data(QStringLiteral("check.mdb")));
            QVERIFY2(store, qPrintable(store.error()));
            for (int n = 2; n <= checks; ++n)
                QVERIFY(store.value()->insert(ManyClients::client(n)));
        }
        const Run result = run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"),
                                QStringLiteral("/dev/full")});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err,
                 QStringLiteral("The PDF file /dev/full cannot be written: No space left on device\n"));
        auto store = ClientStore::open(data(QStringLiteral("check.mdb")));
        QVERIFY2(store, qPrintable(store.error()));
        QCOMPARE(PrintRegister(*store.value()).entries().value().size(), 0);
    }

    // Standard output that cannot be written is a failure with its message, for every command.
    void aFailedStandardOutputIsAFailure_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("export") << QStringList{"export"};
        QTest::newRow("export to -") << QStringList{"export", "--csv", "-"};
        QTest::newRow("import") << QStringList{"import",
                                               QStringLiteral(CHECKWRIGHT_SAMPLES "/orders/order-1042.txt")};
        QTest::newRow("print") << QStringList{"print", "--all", "--pdf", "out.pdf"};
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("version") << QStringList{"--version"};
    }
    void aFailedStandardOutputIsAFailure()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments, QStringLiteral("/dev/full"));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith(QStringLiteral("Cannot write to standard output")),
                 qPrintable(result.err));
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    }

    // A PDF written to standard output by any of its names is the whole of standard output: the message
    // that says where the checks went goes to standard error.
    void aPdfOnStandardOutputKeepsTheMessageOff_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("/dev/stdout") << "/dev/stdout";
        QTest::newRow("/proc/self/fd/1") << "/proc/self/fd/1";
    }
    void aPdfOnStandardOutputKeepsTheMessageOff()
    {
        QFETCH(QString, target);
        const QString standardOutput = outside(QStringLiteral("standard-output.pdf"));
        const Run result =
            run({QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"), target},
                standardOutput);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QStringLiteral("Printed 1 check into %1.\n").arg(target));
        const QByteArray bytes = fileBytes(standardOutput);
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY2(bytes.trimmed().endsWith("%%EOF"), bytes.right(40).constData());
    }

    // Standard output named as a file (/dev/stdout) is appended to, not replaced: a shell's ">>" keeps
    // what the file held.
    void standardOutputByNameIsWrittenInPlace()
    {
        const QString log = outside(QStringLiteral("log.txt"));
        writeTestFile(log, "earlier line\n");
        QProcess process;
        process.setStandardOutputFile(log, QIODevice::Append);
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      {QStringLiteral("--data-dir"), data(), QStringLiteral("export"),
                       QStringLiteral("--csv"), QStringLiteral("/dev/stdout")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray bytes = fileBytes(log);
        QVERIFY2(bytes.startsWith("earlier line\naddress1,"), bytes.constData());
        QVERIFY(bytes.contains("Harbour Supplies"));
    }
};

QTEST_GUILESS_MAIN(TestOutputPaths)
#include "test_outputpaths.moc"

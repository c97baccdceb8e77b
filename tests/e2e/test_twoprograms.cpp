#include "support/manyclients.h"
#include "support/pdfreadback.h"
#include "support/programrun.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kChecks = 20;

// A query's single value in the database file, read through a connection of its own that only reads (so
// that closing it leaves a write-ahead log where it is).
QVariant valueIn(const QString& database, const QString& sql, bool write = false)
{
    const QString name = QStringLiteral("two-programs-reader");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        if (!write)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}
} // namespace

// Two copies of the real program at once, printing and depositing from one check.mdb reached by two data
// folders: through a hard link, a linked file, a linked folder, and from a folder where nothing can be
// created beside the database. Every check is printed once and goes on one deposit list; where the
// printing lock cannot be had, nothing is printed at all.
class TestTwoPrograms : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Whether the programs run as the unprivileged user "nobody": the test itself runs as root, whom
    // file permissions do not stop.
    bool m_asNobody = false;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Starts the program on the data folder.
    std::unique_ptr<QProcess> start(const QString& dataFolder, const QStringList& arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(m_dir->path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("out")));
        process->setProcessEnvironment(environment);
        const QStringList all = QStringList{QStringLiteral("--data-dir"), dataFolder} + arguments;
        if (m_asNobody)
            UnprivilegedRun::start(*process, QStringLiteral(CHECKWRIGHT_EXECUTABLE), all);
        else
            process->start(QStringLiteral(CHECKWRIGHT_EXECUTABLE), all);
        process->closeWriteChannel();
        return process;
    }

    // Both programs at once, the first on folder `first`, the second on `second`.
    std::pair<ProgramRun, ProgramRun> runBoth(const QString& first, const QStringList& firstArguments,
                                              const QString& second, const QStringList& secondArguments) const
    {
        const std::unique_ptr<QProcess> one = start(first, firstArguments);
        const std::unique_ptr<QProcess> two = start(second, secondArguments);
        ProgramRun a = programFinished(*one, 120000);
        ProgramRun b = programFinished(*two, 120000);
        return {a, b};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Readable by the user the programs may run as.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther |
                                                         QFile::ReadGroup | QFile::ExeGroup));
        QVERIFY(QDir().mkpath(path(QStringLiteral("a"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
        QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("out"))).constData(), 0777), 0);
        for (const char* name : {"coordinates.dat", "payto.txt"})
            QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/") + QLatin1String(name),
                                path(QStringLiteral("a/") + QLatin1String(name))));
        QVERIFY(ManyClients::write(path(QStringLiteral("a/check.mdb")), kChecks));
    }
    void cleanup()
    {
        m_asNobody = false;
        if (m_dir)
            ::chmod(QFile::encodeName(path(QStringLiteral("a"))).constData(), 0755);
        m_dir.reset();
    }

    void eachCheckIsPrintedAndDepositedOnce_data()
    {
        QTest::addColumn<QString>("way"); // how the second data folder reaches a/check.mdb
        QTest::newRow("hard link") << "hard link";
        QTest::newRow("linked file") << "linked file";
        QTest::newRow("linked folder") << "linked folder";
        // Nothing can be created beside check.mdb (a lock file could not be either); the database keeps
        // its changes in a write-ahead log that the user may write.
        QTest::newRow("unwritable folder") << "unwritable folder";
    }
    void eachCheckIsPrintedAndDepositedOnce()
    {
        QFETCH(QString, way);
        const QString first = path(QStringLiteral("a"));
        QString second = path(QStringLiteral("b"));
        const QString database = path(QStringLiteral("a/check.mdb"));
        if (way == QLatin1String("linked folder")) {
            QVERIFY(QFile::link(first, second));
        } else if (way == QLatin1String("unwritable folder")) {
            second = first;
            QCOMPARE(valueIn(database, QStringLiteral("PRAGMA journal_mode = WAL"), true).toString(),
                     QStringLiteral("wal"));
            for (const char* end : {"", "-wal", "-shm"}) {
                const QString file = database + QLatin1String(end);
                if (!QFile::exists(file))
                    writeTestFile(file, "");
                QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
            }
            QCOMPARE(::chmod(QFile::encodeName(first).constData(), 0555), 0);
            if (const QString impossible = UnprivilegedRun::impossible(); !impossible.isEmpty())
                QSKIP(qPrintable(impossible));
            m_asNobody = UnprivilegedRun::needed();
        } else {
            QVERIFY(QDir().mkpath(second));
            for (const char* name : {"coordinates.dat", "payto.txt"})
                QVERIFY(QFile::copy(QDir(first).filePath(QLatin1String(name)),
                                    QDir(second).filePath(QLatin1String(name))));
            const QString reached = QDir(second).filePath(QStringLiteral("check.mdb"));
            if (way == QLatin1String("hard link"))
                QCOMPARE(
                    ::link(QFile::encodeName(database).constData(), QFile::encodeName(reached).constData()),
                    0);
            else
                QVERIFY(QFile::link(database, reached));
        }

        const auto [printedA, printedB] =
            runBoth(first,
                    {QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"),
                     path(QStringLiteral("out/a.pdf"))},
                    second,
                    {QStringLiteral("print"), QStringLiteral("--all"), QStringLiteral("--pdf"),
                     path(QStringLiteral("out/b.pdf"))});
        const QString told = QString::fromUtf8(printedA.out + printedB.out) + printedA.err + printedB.err;
        const QString allPrinted = QStringLiteral("Printed %1 checks into").arg(kChecks);
        QCOMPARE(told.count(allPrinted), 1);
        QCOMPARE(printedA.exitCode + printedB.exitCode, 1);
        QVERIFY2(told.contains(QStringLiteral("No check was printed.")), qPrintable(told));
        QCOMPARE(valueIn(database, QStringLiteral("SELECT COUNT(*) FROM printregister")).toInt(), kChecks);
        QCOMPARE(valueIn(database, QStringLiteral("SELECT COUNT(DISTINCT checknumber) FROM printregister"))
                     .toInt(),
                 kChecks);
        const QString printedPdf =
            path(printedA.exitCode == 0 ? QStringLiteral("out/a.pdf") : QStringLiteral("out/b.pdf"));
        QCOMPARE(PdfReadback::pageCount(printedPdf), kChecks);

        const auto [depositA, depositB] = runBoth(
            first,
            {QStringLiteral("deposit"), QStringLiteral("--pdf"), path(QStringLiteral("out/deposit-1.pdf"))},
            second,
            {QStringLiteral("deposit"), QStringLiteral("--pdf"), path(QStringLiteral("out/deposit-2.pdf"))});
        const QString deposits = QString::fromUtf8(depositA.out + depositB.out) + depositA.err + depositB.err;
        QVERIFY2(depositA.exitCode == 0 && depositB.exitCode == 0, qPrintable(deposits));
        QCOMPARE(deposits.count(QStringLiteral("Deposit list 1 (%1 checks").arg(kChecks)), 1);
        QCOMPARE(deposits.count(QStringLiteral("There are no checks to deposit")), 1);
        QVERIFY2(!deposits.contains(QStringLiteral("Deposit list 2")), qPrintable(deposits));
        const QStringList lists =
            QDir(path(QStringLiteral("out"))).entryList({QStringLiteral("deposit-*.pdf")});
        QCOMPARE(lists.size(), 1);
        QVERIFY(PdfReadback::text(path(QStringLiteral("out/") + lists.first()))
                    .contains(QStringLiteral("Deposit number: 1")));
        QCOMPARE(valueIn(database, QStringLiteral("SELECT COUNT(*) FROM depositregister")).toInt(), kChecks);
        QCOMPARE(valueIn(database, QStringLiteral("SELECT MAX(depositnumber) FROM depositregister")).toInt(),
                 1);
    }

    // A database file the user may read but not write: the printing lock on it cannot be taken, so
    // neither program prints or deposits anything, and each says which database and why.
    void noLockNoPrinting()
    {
        const QString database = path(QStringLiteral("a/check.mdb"));
        if (const QString impossible = UnprivilegedRun::impossible(); !impossible.isEmpty())
            QSKIP(qPrintable(impossible));
        m_asNobody = UnprivilegedRun::needed();
        QCOMPARE(::chmod(QFile::encodeName(database).constData(), 0444), 0);
        const QByteArray before = readTestFile(database);
        const QString folder = path(QStringLiteral("a"));
        for (const QString& command : {QStringLiteral("print"), QStringLiteral("deposit")}) {
            QStringList first{command, QStringLiteral("--pdf"), path(QStringLiteral("out/1.pdf"))};
            QStringList second{command, QStringLiteral("--pdf"), path(QStringLiteral("out/2.pdf"))};
            if (command == QLatin1String("print")) {
                first.insert(1, QStringLiteral("--all"));
                second.insert(1, QStringLiteral("--all"));
            }
            const auto [one, two] = runBoth(folder, first, folder, second);
            for (const ProgramRun& run : {one, two}) {
                QCOMPARE(run.exitCode, 1);
                QVERIFY2(
                    run.err.contains(QStringLiteral("The printing lock on")) &&
                        run.err.contains(QDir::toNativeSeparators(database)) &&
                        run.err.contains(QStringLiteral("cannot be opened for writing: Permission denied")),
                    qPrintable(run.err));
            }
            QCOMPARE(QDir(path(QStringLiteral("out"))).entryList({QStringLiteral("*.pdf")}), QStringList());
        }
        QCOMPARE(readTestFile(database), before);
    }
};

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "test_twoprograms.moc"

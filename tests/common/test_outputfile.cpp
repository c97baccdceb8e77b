/*
 * Runs OutputFile against a temporary tree and checks which paths it refuses and what the others
 * hold after a write. init builds the tree anew for each row, with a data folder that is
 * registered through DataFolder::use and a second folder beside it. Output goes through
 * writeWhole, which opens, writes and commits, save where a test cancels halfway. The refusal
 * tests also look at the files before and after, since a refused output may neither change a file
 * nor create one. Pipes and character devices have to be the same kind of file afterwards.
 */
#include "common/datafolder.h"
#include "common/outputfile.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Gives an empty array when the file cannot be opened, so a comparison with the expected contents
// fails in the test instead of stopping here.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// stat follows symbolic links, so a link to a pipe counts as one; a missing path gives false.
bool isFifo(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}
} // namespace

// Where an output file (an export, a PDF) may go, and how it is written there.
class TestOutputFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_savedFolder;

    // Gives the path of a file in the data folder, or the folder itself when no name is passed. It
    // only builds the path, so tests can name files that do not exist.
    QString data(const QString& name = QString()) const
    {
        const QString folder = m_dir->filePath(QStringLiteral("data"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }
    QString outside(const QString& name) const { return m_dir->filePath(name); }

    // Returns the reason from open if the path is refused there, and otherwise the result of
    // commit. The OutputFile is gone when this returns, so callers can look at the finished file
    // at once.
    static Status writeWhole(const QString& path, const QByteArray& bytes)
    {
        OutputFile out(path);
        if (const Status opened = out.open(); !opened)
            return opened;
        // A failed write shows at the latest when the output is committed.
        out.device().write(bytes);
        // The result of write is not looked at above, so this status is the one that tells whether
        // the bytes arrived.
        return out.commit();
    }

private slots:
    // QTest runs this before each data row, so links and files made by one row are not there for
    // the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(data()));
        // OutputFile is given no data folder by the tests; it has to learn of it from this
        // process-wide setting, so this must come before any refusal is asked for.
        QVERIFY(DataFolder::use(data()));
        // The contents are short markers and no real database or settings. The tests compare them
        // byte for byte to see that a refused write left them alone.
        writeTestFile(data(QStringLiteral("check.mdb")), "SQLite format 3");
        writeTestFile(data(QStringLiteral("coordinates.dat")), "formats");
        writeTestFile(data(QStringLiteral("payto.txt")), "payto=Acme\r\n");
        // The path sub/../data in a row below resolves only while sub exists.
        QVERIFY(QDir().mkpath(outside(QStringLiteral("sub"))));
    }
    // Destroying the QTemporaryDir deletes the tree, with the links and pipes a test made in it.
    void cleanup() { m_dir.reset(); }

    // The data folder's own files, however the path names them, are refused and stay as they were;
    // none that is missing is made.
    void dataFolderFilesAreRefused_data()
    {
        QTest::addColumn<QString>("target");   // relative to the temporary folder
        QTest::addColumn<QString>("linkTo");   // made as a symbolic link to this data file when set
        QTest::addColumn<QString>("hardLink"); // made as a hard link to this data file when set
        QTest::addColumn<QString>("names");
        QTest::newRow("plain") << "data/check.mdb"
                               << ""
                               << ""
                               << "check.mdb";
        // The text of this path differs from the data file's, so comparing the strings as given
        // would miss it.
        QTest::newRow("round about") << "sub/../data/./check.mdb"
                                     << ""
                                     << ""
                                     << "check.mdb";
        QTest::newRow("doubled slashes") << "data//coordinates.dat"
                                         << ""
                                         << ""
                                         << "coordinates.dat";
        // Refused by name without regard to case, even where the file system tells Check.MDB and
        // check.mdb apart and no such file exists. The message has the data file's own spelling.
        QTest::newRow("other letter case") << "data/Check.MDB"
                                           << ""
                                           << ""
                                           << "check.mdb";
        QTest::newRow("settings file") << "data/payto.txt"
                                       << ""
                                       << ""
                                       << "payto.txt";
        // Nothing exists at this path, so the refusal has to come from the name; comparing with
        // the files that are there would let the output create it.
        QTest::newRow("missing login file") << "data/login.txt"
                                            << ""
                                            << ""
                                            << "login.txt";
        QTest::newRow("missing journal") << "data/check.mdb-journal"
                                         << ""
                                         << ""
                                         << "check.mdb-journal";
        QTest::newRow("missing printing lock") << "data/check.mdb-printing.lock"
                                               << ""
                                               << ""
                                               << "check.mdb-printing.lock";
        QTest::newRow("missing server settings") << "data/database.txt"
                                                 << ""
                                                 << ""
                                                 << "database.txt";
        QTest::newRow("missing amount limit") << "data/amountlimit.txt"
                                              << ""
                                              << ""
                                              << "amountlimit.txt";
        QTest::newRow("symbolic link") << "out.csv"
                                       << "check.mdb"
                                       << ""
                                       << "check.mdb";
        // The link's target does not exist, so QFileInfo::canonicalFilePath would be empty. The
        // link has to be followed all the same, or writing through it would create advertise.txt
        // in the data folder.
        QTest::newRow("dangling link to a missing file") << "out.csv"
                                                         << "advertise.txt"
                                                         << ""
                                                         << "advertise.txt";
        // Nothing in this path leads to the data folder. A hard link shares just the file's
        // identity, its device and inode, with check.mdb.
        QTest::newRow("hard link") << "out.csv"
                                   << ""
                                   << "check.mdb"
                                   << "check.mdb";
        // Here the folder is the link and the file name is plain, so the parent folder has to be
        // resolved as well.
        QTest::newRow("through a linked folder") << "linked/coordinates.dat"
                                                 << ""
                                                 << ""
                                                 << "coordinates.dat";
    }
    void dataFolderFilesAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, linkTo);
        QFETCH(QString, hardLink);
        QFETCH(QString, names);
        // Made for every row, though one row alone goes through it; it lies outside the data
        // folder and so does not show in the lists compared below.
        QVERIFY(QFile::link(data(), outside(QStringLiteral("linked"))));
        const QString path = outside(target);
        if (!linkTo.isEmpty())
            QVERIFY(QFile::link(data(linkTo), path));
        // QFile::link makes symbolic links on this platform, so the hard link needs the system
        // call, which returns 0 on success.
        if (!hardLink.isEmpty())
            QCOMPARE(
                ::link(QFile::encodeName(data(hardLink)).constData(), QFile::encodeName(path).constData()),
                0);
        // Taken after the links are made and before OutputFile is called. entryList sorts by name,
        // so the two lists can be compared directly.
        const QStringList before = QDir(data()).entryList(QDir::Files);
        QHash<QString, QByteArray> bytes;
        for (const QString& name : before)
            bytes.insert(name, fileBytes(data(name)));

        // The refusal can be asked for without opening anything. The attempt to write further down
        // must then fail with the very same text.
        const std::optional<QString> refusal = OutputFile::refusal(path);
        QVERIFY(refusal.has_value());
        QVERIFY2(refusal->contains(names), qPrintable(*refusal));
        QVERIFY2(refusal->contains(QStringLiteral("data folder")), qPrintable(*refusal));
        const Status written = writeWhole(path, "a,b\r\n");
        QVERIFY(!written);
        QCOMPARE(written.error(), *refusal);

        // An equal list shows that no missing file was created, such as login.txt, and that none
        // was removed; the loop then compares the contents.
        QCOMPARE(QDir(data()).entryList(QDir::Files), before);
        for (const QString& name : before)
            QCOMPARE(fileBytes(data(name)), bytes.value(name));
    }

    // The printing lock beside a client database file outside the data folder is refused as the data
    // folder's own lock is; a held lock stays as it was, none is made. A name that holds the lock's
    // ending before more text is an ordinary file.
    void printingLocksAreRefusedAnywhere_data()
    {
        QTest::addColumn<QString>("target");    // relative to the temporary folder
        QTest::addColumn<QString>("linkTo");    // made as a symbolic link to this file when set
        QTest::addColumn<bool>("held");         // the lock "sub/clients.db-printing.lock" exists
        QTest::addColumn<QString>("refusedAs"); // empty: written
        QTest::newRow("missing lock") << "sub/clients.db-printing.lock"
                                      << "" << false << "clients.db-printing.lock";
        QTest::newRow("held lock") << "sub/clients.db-printing.lock"
                                   << "" << true << "clients.db-printing.lock";
        // The message repeats the spelling of the path here, while the data folder's files are
        // reported under their own names.
        QTest::newRow("other letter case") << "sub/Clients.DB-Printing.LOCK"
                                           << "" << false << "Clients.DB-Printing.LOCK";
        // The path itself looks like an ordinary PDF; the name that counts, and that the message
        // gives, is the link target's.
        QTest::newRow("link to a held lock")
            << "out.pdf"
            << "sub/clients.db-printing.lock" << true << "clients.db-printing.lock";
        // The ending counts only at the end of the name: with .pdf after it, the file is written
        // like any other.
        QTest::newRow("lock ending inside the name") << "sub/clients.db-printing.lock.pdf"
                                                     << "" << false << "";
    }
    void printingLocksAreRefusedAnywhere()
    {
        QFETCH(QString, target);
        QFETCH(QString, linkTo);
        QFETCH(bool, held);
        QFETCH(QString, refusedAs);
        const QString lock = outside(QStringLiteral("sub/clients.db-printing.lock"));
        // Without this the lock is missing, and the row checks that a refused write does not
        // create it.
        if (held)
            writeTestFile(lock, "4242\nchecks\n");
        const QString path = outside(target);
        if (!linkTo.isEmpty())
            QVERIFY(QFile::link(outside(linkTo), path));

        const Status written = writeWhole(path, "%PDF-");
        // An empty refusedAs marks the row that must succeed, so it ends here and the refusal
        // checks below are skipped.
        if (refusedAs.isEmpty()) {
            QVERIFY2(written, qPrintable(written.error()));
            QCOMPARE(fileBytes(path), QByteArray("%PDF-"));
            return;
        }
        QVERIFY(!written);
        QCOMPARE(written.error(), QStringLiteral("it is %1, the lock kept beside a client database while "
                                                 "checks are printed from it, which an output never "
                                                 "replaces. Choose another file.")
                                      .arg(refusedAs));
        // Holds for both cases: a held lock is still there, and a missing one was not made under
        // its usual spelling.
        QCOMPARE(QFileInfo::exists(lock), held);
        // With no lock held, the path itself is checked too, since Clients.DB-Printing.LOCK may be
        // a different file from the lock's usual spelling.
        if (held)
            QCOMPARE(fileBytes(lock), QByteArray("4242\nchecks\n"));
        else
            QVERIFY(!QFileInfo::exists(path));
    }

    // Other files are written whole: in the data folder too, through a link (the link stays, its
    // target gets the output), and over an earlier file.
    void otherFilesAreWrittenWhole()
    {
        // The data folder is not closed to output as a whole; export.csv is none of the program's
        // own files there, so it may be created and then replaced.
        QVERIFY(writeWhole(data(QStringLiteral("export.csv")), "one"));
        QCOMPARE(fileBytes(data(QStringLiteral("export.csv"))), QByteArray("one"));
        QVERIFY(writeWhole(data(QStringLiteral("export.csv")), "two"));
        QCOMPARE(fileBytes(data(QStringLiteral("export.csv"))), QByteArray("two"));

        const QString target = outside(QStringLiteral("sub/target.csv"));
        writeTestFile(target, "old");
        const QString link = outside(QStringLiteral("link.csv"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(writeWhole(link, "new"));
        // Putting a finished file in the link's place would leave a regular file here and "old" in
        // the target; both checks together rule that out.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), QByteArray("new"));
    }

    // A file given up on keeps what it held.
    void aCancelledFileStaysAsItWas()
    {
        const QString path = outside(QStringLiteral("kept.csv"));
        writeTestFile(path, "kept");
        OutputFile out(path);
        QVERIFY(out.open());
        // The bytes are handed over before the cancel, so the test covers an output already begun
        // and not just one that was opened.
        out.device().write("half");
        out.cancel();
        QCOMPARE(fileBytes(path), QByteArray("kept"));
        // The pattern with QDir::Hidden also finds a leftover temporary file whose name starts
        // with kept.csv, so the cancel has to clean up as well.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("kept.csv*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kept.csv")});
    }

    // A pipe is written in place: the reader at its other end gets the output, and it stays a pipe.
    void aPipeIsWrittenInPlace()
    {
        const QString fifo = outside(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess reader;
        // Opening a pipe for writing normally waits until a reader has it open, so cat is started
        // before the output is written.
        reader.start(QStringLiteral("cat"), {fifo});
        QVERIFY(reader.waitForStarted());
        QVERIFY(writeWhole(fifo, "through the pipe"));
        // cat ends when the write end is closed, so this would time out after ten seconds if the
        // output were still open once writeWhole returned.
        QVERIFY(reader.waitForFinished(10000));
        QCOMPARE(reader.readAllStandardOutput(), QByteArray("through the pipe"));
        QVERIFY(isFifo(fifo));
    }

    // Character devices are written in place: /dev/null takes everything, /dev/full refuses with the
    // system's reason; both stay devices.
    void aCharacterDeviceIsWrittenInPlace()
    {
        QVERIFY(writeWhole(QStringLiteral("/dev/null"), "nothing"));
        // /dev/full fails each write with the system's "No space left on device", and that reason
        // has to come through to the caller.
        const Status full = writeWhole(QStringLiteral("/dev/full"), QByteArray(100000, 'x'));
        QVERIFY(!full);
        QVERIFY2(full.error().contains(QStringLiteral("No space left")), qPrintable(full.error()));
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
        // isFile is true for regular files alone, so this fails if the device was replaced by an
        // ordinary file.
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
    }

    // Asks for the refusal alone and writes nothing; sub is the folder that init made.
    void foldersAreRefused()
    {
        const std::optional<QString> refusal = OutputFile::refusal(outside(QStringLiteral("sub")));
        QVERIFY(refusal.has_value());
        QVERIFY2(refusal->contains(QStringLiteral("folder")), qPrintable(*refusal));
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "test_outputfile.moc"

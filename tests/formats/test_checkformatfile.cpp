/*
 * Checks the check format file byte by byte: fixed records of 448 bytes, 56 fields of eight
 * Windows-1252 characters each, numbered from 1. The tests put a file in place, either a copy of
 * the fixture or one built from numbered() records, call CheckFormatFile, and compare the raw
 * bytes as well as what is read back. Bytes after the last whole record do not count as a record.
 * Each test works in its own temporary folder, so the tests share no state and may run in any
 * order.
 */
#include "formats/checkformatfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The tests change copies of this file and compare against the original, so it must stay
// untouched.
const QString kFixture = QStringLiteral(CHECKWRIGHT_TEST_DATA "/formats/two_formats_900.dat");

// An unreadable file and an empty one both give an empty array; a size of 0 alone does not tell
// them apart.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A failed check in here is recorded for the running test but returns from this helper alone; the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Field k holds the prefix and k, so "a" gives "a0" to "a55". A record or field that lands in the
// wrong place therefore shows in the comparison.
CheckFormat numbered(const QString& prefix)
{
    CheckFormat format;
    for (int k = 0; k < CheckFormat::FieldCount; ++k)
        format.fields[k] = CheckFormatFile::fitted(prefix + QString::number(k));
    return format;
}
} // namespace

class TestCheckFormatFile : public QObject
{
    Q_OBJECT

private slots:
    void missingFileIsCreatedEmpty()
    {
        QTemporaryDir dir;
        const CheckFormatFile file(dir.filePath(QStringLiteral("coordinates.dat")));
        // A missing file is an error for count(), not a count of 0.
        QVERIFY(!file.count().ok());
        QVERIFY(file.create().ok());
        QVERIFY(QFile::exists(file.path()));
        QCOMPARE(file.count().value(), 0);
        // A second create keeps what the file holds.
        QVERIFY(file.append(numbered(QStringLiteral("a"))).ok());
        QVERIFY(file.create().ok());
        QCOMPARE(file.count().value(), 1);
    }

    // Fields come back at their full width of eight, blanks included; nothing is trimmed on
    // reading.
    void existingFileReadsExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("coordinates.dat"));
        QVERIFY(QFile::copy(kFixture, path));
        const CheckFormatFile file(path);
        QCOMPARE(file.count().value(), 2); // 900 bytes: two records and 4 bytes never read

        const CheckFormat first = file.read(1).value();
        QCOMPARE(first[CheckFormat::branch_x], QStringLiteral("0.00    "));
        QCOMPARE(first[CheckFormat::checkno_x], QStringLiteral("0.20    "));
        QCOMPARE(first[CheckFormat::memo2_y], QStringLiteral("5.20    "));
        // In Windows-1252 é and € take one byte each, so these six characters and two blanks fill
        // the field exactly. In UTF-8 they would need nine bytes before any blank.
        QCOMPARE(first[CheckFormat::format_name], QStringLiteral("Café €  "));
        const CheckFormat second = file.read(2).value();
        QCOMPARE(second[CheckFormat::branch_x], QStringLiteral(" 0      "));
        QCOMPARE(second[CheckFormat::payto_x], QStringLiteral(" 39     "));
        QCOMPARE(second[CheckFormat::format_name], QStringLiteral("Second  "));

        // Writing back what was read changes no byte, the unfinished tail included.
        QVERIFY(file.write(1, first).ok());
        QVERIFY(file.write(2, second).ok());
        QCOMPARE(bytesOf(path), bytesOf(kFixture));
    }

    // The content is all 'x', so any byte that leaked out of an unfinished or neighbouring record
    // would show against the blank one.
    void recordBeyondTheEndReadsBlank_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("record");
        QTest::newRow("empty file, record 1") << QByteArray() << 1;
        // One byte short of a record: the 447 bytes must be ignored, not padded to a record.
        QTest::newRow("unfinished record 1") << QByteArray(447, 'x') << 1;
        QTest::newRow("one record, record 2") << QByteArray(448, 'x') << 2;
        QTest::newRow("far beyond") << QByteArray(448, 'x') << 1000;
    }
    void recordBeyondTheEndReadsBlank()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, record);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("coordinates.dat"));
        writeBytes(path, content);
        const Result<CheckFormat> read = CheckFormatFile::readRecord(path, record);
        // Reading past the end succeeds with a blank record; it is an error only when the file
        // itself cannot be read.
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QCOMPARE(read->fields, CheckFormat::blank().fields);
    }

    void valueIsFittedIntoItsField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("readBack");
        // Nine characters go in and the ninth, the 8, is dropped without rounding.
        QTest::newRow("longer value cut")
            << QStringLiteral("12.345678") << QByteArray("12.34567") << QStringLiteral("12.34567");
        QTest::newRow("empty value") << QString() << QByteArray("        ") << QStringLiteral("        ");
        QTest::newRow("short value") << QStringLiteral("1.5") << QByteArray("1.5     ")
                                     << QStringLiteral("1.5     ");
        QTest::newRow("inner blanks kept")
            << QStringLiteral(" 1 2") << QByteArray(" 1 2    ") << QStringLiteral(" 1 2    ");
        QTest::newRow("Windows-1252 letters")
            << QStringLiteral("é€") << QByteArray("\xE9\x80      ") << QStringLiteral("é€      ");
        // A letter without a Windows-1252 code becomes one question mark, so the field keeps its
        // width and the 1 stays in second place.
        QTest::newRow("outside Windows-1252")
            << QStringLiteral("Ω1") << QByteArray("?1      ") << QStringLiteral("?1      ");
    }
    void valueIsFittedIntoItsField()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, stored);
        QFETCH(QString, readBack);
        QTemporaryDir dir;
        const CheckFormatFile file(dir.filePath(QStringLiteral("coordinates.dat")));
        QVERIFY(file.create().ok());
        // All other fields start blank, so a value that spilled over its eight bytes would show in
        // the checks on both sides of the field.
        CheckFormat format = CheckFormat::blank();
        format[CheckFormat::payee_x] = value; // field 41, bytes 328..335
        // The file is still empty here; record 1 is the next free one, and write() accepts that
        // number as well as existing ones.
        QVERIFY(file.write(1, format).ok());
        const QByteArray bytes = bytesOf(file.path());
        QCOMPARE(bytes.size(), 448);
        QCOMPARE(bytes.mid(328, 8), stored);
        QCOMPARE(bytes.left(328), QByteArray(328, ' '));
        QCOMPARE(bytes.mid(336), QByteArray(448 - 336, ' '));
        QCOMPARE(file.read(1).value()[CheckFormat::payee_x], readBack);
    }

    void appendingRaisesTheCount()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("coordinates.dat"));
        QVERIFY(QFile::copy(kFixture, path));
        // A copy may take over the fixture's permissions, so the owner's read and write rights are
        // set before the append.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const CheckFormatFile file(path);
        const Result<int> appended = file.append(numbered(QStringLiteral("n")));
        QVERIFY2(appended.ok(), qPrintable(appended.error()));
        QCOMPARE(appended.value(), 3);
        QCOMPARE(file.count().value(), 3);
        // The new record starts right after the second one, over the unfinished tail.
        const QByteArray bytes = bytesOf(path);
        // 900 bytes become 1344: the 4 bytes of the tail are overwritten, not kept in front of the
        // new record, which would shift it off the 448 grid.
        QCOMPARE(bytes.size(), 3 * 448);
        QCOMPARE(bytes.left(896), bytesOf(kFixture).left(896));
        QCOMPARE(bytes.mid(896, 16), QByteArray("n0      n1      "));
        QCOMPARE(file.read(3).value()[CheckFormat::format_name], QStringLiteral("n55     "));
    }

    void writingPastTheNextRecordIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("coordinates.dat"));
        QVERIFY(QFile::copy(kFixture, path));
        const CheckFormatFile file(path);
        // With two records, 3 is the highest number that may be written. Record 4 would leave a
        // gap where record 3 belongs.
        const Status written = file.write(4, numbered(QStringLiteral("x")));
        QVERIFY(!written.ok());
        QVERIFY(written.error().contains(QStringLiteral("coordinates.dat")));
        // Numbers start at 1, so 0 is refused too.
        QVERIFY(!file.write(0, numbered(QStringLiteral("x"))).ok());
        QCOMPARE(bytesOf(path), bytesOf(kFixture));
    }

    void removeMovesLaterRecordsUp_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 1 << QStringList{QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("middle") << 2 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::newRow("last") << 3 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }
    void removeMovesLaterRecordsUp()
    {
        QFETCH(int, removed);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        const CheckFormatFile file(dir.filePath(QStringLiteral("coordinates.dat")));
        QVERIFY(file.create().ok());
        for (const QString& prefix : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            QVERIFY(file.append(numbered(prefix)).ok());
        // Removing 2 from a, b, c moves c from byte 896 to byte 448 and shortens the file from
        // 1344 to 896 bytes.
        QVERIFY(file.remove(removed).ok());
        QCOMPARE(file.count().value(), 2);
        QByteArray expected;
        for (const QString& prefix : left)
            expected += CheckFormatFile::toBytes(numbered(prefix));
        // Comparing the whole file also shows that no remains of the old last record stay behind
        // the moved ones.
        QCOMPARE(bytesOf(file.path()), expected);
        // Three was valid before the removal; the range follows the present count.
        QVERIFY(!file.remove(3).ok());
        // The record that moved up is now number 1 itself, so removing 1 twice empties the file.
        QVERIFY(file.remove(1).ok());
        QVERIFY(file.remove(1).ok());
        QCOMPARE(bytesOf(file.path()).size(), 0);
        QVERIFY(!file.remove(1).ok());
    }

    void failuresNameTheFileAndTheReason()
    {
        QTemporaryDir dir;
        // A folder that does not exist: the file cannot be created.
        const QString inMissingFolder = dir.filePath(QStringLiteral("no-folder/coordinates.dat"));
        const Status created = CheckFormatFile(inMissingFolder).create();
        QVERIFY(!created.ok());
        QVERIFY2(created.error().contains(QDir::toNativeSeparators(inMissingFolder)),
                 qPrintable(created.error()));
        QVERIFY2(created.error().contains(QStringLiteral("No such file or directory")),
                 qPrintable(created.error()));

        // A folder where the file should be.
        const QString folder = dir.filePath(QStringLiteral("folder.dat"));
        QVERIFY(QDir().mkdir(folder));
        // Something that cannot be read as a file must give an error here, not the blank record
        // that a short file gives.
        const Result<CheckFormat> read = CheckFormatFile::readRecord(folder, 1);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains(QDir::toNativeSeparators(folder)), qPrintable(read.error()));

        const Result<CheckFormat> missing = CheckFormatFile::readRecord(inMissingFolder, 1);
        QVERIFY(!missing.ok());
        QVERIFY2(missing.error().contains(QStringLiteral("No such file or directory")),
                 qPrintable(missing.error()));
    }

    void failedWriteLeavesTheFileAsItWas()
    {
        // The new file is written beside the old one and then takes its place. A name so long that no
        // file can be created beside it lets the write fail here even for a user who may write anywhere.
        QTemporaryDir dir;
        // Many file systems allow 255 bytes for a name. The 250 characters fit, but a longer name
        // derived from them for the neighbouring file does not.
        const QString path = dir.filePath(QString(250, u'c'));
        QVERIFY(QFile::copy(kFixture, path));
        const CheckFormatFile file(path);
        const Status written = file.write(1, numbered(QStringLiteral("w")));
        QVERIFY(!written.ok());
        QVERIFY2(written.error().contains(QDir::toNativeSeparators(path)), qPrintable(written.error()));
        QVERIFY(!file.append(numbered(QStringLiteral("w"))).ok());
        QVERIFY(!file.remove(1).ok());
        QCOMPARE(bytesOf(path), bytesOf(kFixture));
        // The failed attempts must not leave a second file in the folder's listing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
};

// No widgets are used, so the main function without a GUI is enough. The class with Q_OBJECT is
// declared in this source file, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(TestCheckFormatFile)
#include "test_checkformatfile.moc"

/*
 * Checks how TextLineReader::readAllLines splits a file into lines, decodes its bytes and reports
 * a file it will not read. Rows of raw bytes go through write into one file in a directory shared
 * by the whole class and come back through readAll as a list of lines. The tests for refused files
 * call the reader directly, because they need its error text.
 */
#include "common/textlinereader.h"

#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestTextLineReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Each call overwrites the same f.txt, so a path returned earlier holds the newest bytes.
    // writeTestFile hands the path back for the reader.
    QString write(const QByteArray& bytes)
    {
        return writeTestFile(m_dir.filePath(QStringLiteral("f.txt")), bytes);
    }

    QStringList readAll(const QByteArray& bytes)
    {
        const auto lines = TextLineReader::readAllLines(write(bytes));
        // An error becomes a line that no row expects, so the comparison fails visibly and value
        // is not called on a failed result.
        return lines ? lines.value() : QStringList{QStringLiteral("<error>")};
    }

private slots:
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // A file without bytes has no lines at all, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList();
        // A line end closes a line and does not open another, so the last CRLF adds no empty line.
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("lone lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("last line without end") << QByteArray("a\r\nlast") << QStringList{"a", "last"};
        QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        // Only CR followed by LF is a pair. Here LF ends "a", and the CR after it ends an empty
        // line.
        QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("spaces and tabs kept") << QByteArray(" a\t \r\n") << QStringList{" a\t "};
        QTest::newRow("utf-8 bom dropped") << QByteArray("\xEF\xBB\xBFlogin=x\r\n") << QStringList{"login=x"};
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(readAll(bytes), lines);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("utf-8") << QByteArray("Jos\xC3\xA9 \xE2\x82\xAC") << QStringLiteral("José €");
        // \xE9 followed by a space is not valid UTF-8, so the bytes are read as Windows-1252,
        // where each byte is one character.
        QTest::newRow("windows-1252") << QByteArray("Jos\xE9 \x80 \x93q\x94") << QStringLiteral("José € “q”");
        // Windows-1252 assigns no character to 0x81; it becomes the code point of the same value,
        // and the text around it is kept.
        QTest::newRow("unassigned 1252 byte") << QByteArray("a\x81z") << QStringLiteral("a\u0081z");
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QCOMPARE(readAll(bytes), QStringList{line});
    }

    // A CRLF split across the reader's internal chunks still ends one line, not two.
    void crlfAcrossChunkBoundary()
    {
        // With 65535 bytes of x, the CR is the last byte of the first 64 KiB and the LF the first
        // byte of the next. Taken apart, they would give an empty line between the two and three
        // lines in all.
        QByteArray bytes(64 * 1024 - 1, 'x');
        bytes += "\r\nnext\r\n";
        const QStringList lines = readAll(bytes);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).size(), 64 * 1024 - 1);
        QCOMPARE(lines.at(1), QStringLiteral("next"));
    }

    // A settings file is read whole and bounded: a folder, a device, a pipe without a writer or a
    // huge file is refused at once with its reason, never read for ever.
    void settingsFilesAreRegularAndSmall_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pipe") << "pipe"
                              << "a device or a pipe";
        // /dev/zero never ends, so reading it whole would not stop. The path is a link, so the
        // check has to look at its target.
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "a device or a pipe";
        QTest::newRow("folder") << "folder"
                                << "a folder";
        QTest::newRow("too large") << "large"
                                   << "more than a settings file can";
        // The limit itself is still allowed: kSettingsMaxBytes bytes are read, and one byte more
        // is refused.
        QTest::newRow("at the limit") << "limit"
                                      << "";
    }
    void settingsFilesAreRegularAndSmall()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // A new folder for each row, because mkfifo, the link and mkdir all fail when the path
        // already exists.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("database.txt"));
        // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test
        // instead of failing it.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else
            writeTestFile(
                path, QByteArray(TextLineReader::kSettingsMaxBytes + (kind == QLatin1String("large") ? 1 : 0),
                                 'x'));
        const Result<QStringList> lines = TextLineReader::readAllLines(path);
        if (reason.isEmpty()) {
            QVERIFY2(lines, qPrintable(lines.error()));
            // The file is one long run of x without a line end, and that still counts as one line.
            QCOMPARE(lines.value().size(), 1);
            return;
        }
        QVERIFY(!lines);
        QVERIFY2(lines.error().contains(reason), qPrintable(lines.error()));
        // The message has to name the file as well as the reason, so a user can tell which
        // settings file to mend.
        QVERIFY2(lines.error().contains(QStringLiteral("database.txt")), qPrintable(lines.error()));
    }

    void missingFileNamesFileAndReason()
    {
        // No test writes none.txt in the shared folder, so opening it has to fail.
        const auto lines = TextLineReader::readAllLines(m_dir.filePath(QStringLiteral("none.txt")));
        QVERIFY(!lines);
        QVERIFY(lines.error().contains(QStringLiteral("none.txt")));
    }
};

QTEST_GUILESS_MAIN(TestTextLineReader)
#include "test_textlinereader.moc"

/*
 * Checks the readers of the web option and sponsor files, and the test for web links, against
 * small files given byte by byte. Each data function fills a table and the function of the same
 * name runs once per row, writing the row's bytes, loading them and comparing both the values and
 * the LoadEnd. LoadEnd tells a file read to its end from one where reading stopped early or that
 * was missing, and what was read before a stop is kept.
 */
#include "app/weboptions.h"

#include "support/testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Makes the enum known to Qt's meta type system, so that it can be a column of the data tables and
// be fetched again.
Q_DECLARE_METATYPE(WebSettings::LoadEnd)

class TestWebSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Hands back the path, so that a test can write and load in one expression. Rows reuse the
    // same file name, one after the other.
    QString write(const QByteArray& bytes)
    {
        return writeTestFile(m_dir.filePath(QStringLiteral("settings.txt")), bytes);
    }

private slots:
    void webOptions_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("secure");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("home");
        QTest::addColumn<WebSettings::LoadEnd>("end");
        using E = WebSettings::LoadEnd;
        // The blanks around a value are cut: " Safe! " is expected as "Safe!".
        QTest::newRow("all keys") << QByteArray(
                                         "secure=1\r\nsecure_notice= Safe! \r\ncheckorderurl=https://a/o\r\n"
                                         "homepage= http://h/ \r\n")
                                  << 1 << "Safe!"
                                  << "https://a/o"
                                  << "http://h/" << E::Complete;
        // The flag is the single character after the equals sign, so "12" gives 1 and the rest of
        // the line doesn't matter.
        QTest::newRow("one character of the flag") << QByteArray("secure=12\r\n") << 1 << ""
                                                   << ""
                                                   << "" << E::Complete;
        // Covers three things at once: key names in capitals, a last line without a line end, and
        // a flag that is a digit rather than just on or off.
        QTest::newRow("flag 2") << QByteArray("SECURE=2") << 2 << ""
                                << ""
                                << "" << E::Complete;
        QTest::newRow("later lines win") << QByteArray("homepage=a\r\nHomePage=b\r\n") << 0 << ""
                                         << ""
                                         << "b" << E::Complete;
        // The x ends the reading at line two, so homepage keeps "a" and the "b" below is never
        // reached.
        QTest::newRow("bad flag stops the reading")
            << QByteArray("homepage=a\r\nsecure=x\r\nhomepage=b\r\n") << 0 << ""
            << ""
            << "a" << E::Stopped;
        // An empty flag counts as a bad one, whereas the text keys have no such rule here.
        QTest::newRow("flag line ends at the equals sign")
            << QByteArray("secure=\r\nhomepage=b\r\n") << 0 << ""
            << ""
            << "" << E::Stopped;
        // Blanks are cut from values but not from keys: " homepage" matches no key, and an unknown
        // line is passed over without ending the reading.
        QTest::newRow("leading space ignored") << QByteArray(" homepage=a\r\n") << 0 << ""
                                               << ""
                                               << "" << E::Complete;
    }
    void webOptions()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, secure);
        QFETCH(QString, notice);
        QFETCH(QString, order);
        QFETCH(QString, home);
        QFETCH(WebSettings::LoadEnd, end);
        // New for each row, so the 0 and the empty strings in the table are the defaults of keys
        // the file doesn't set.
        WebOptions options;
        QCOMPARE(WebSettings::loadWebOptions(write(file), options), end);
        QCOMPARE(options.secure, secure);
        QCOMPARE(options.secureNotice, notice);
        QCOMPARE(options.checkOrderUrl, order);
        QCOMPARE(options.homepage, home);
    }

    void valuesOfAnEarlierLoadStay()
    {
        WebOptions options;
        options.homepage = QStringLiteral("http://earlier/");
        options.secure = 1;
        // The loader writes only the keys it finds, so a caller can load over existing options. A
        // missing file changes nothing either, as the last check shows.
        QCOMPARE(WebSettings::loadWebOptions(write("checkorderurl=x\r\n"), options),
                 WebSettings::LoadEnd::Complete);
        QCOMPARE(options.homepage, QStringLiteral("http://earlier/"));
        QCOMPARE(options.secure, qint16(1));
        QCOMPARE(WebSettings::loadWebOptions(m_dir.filePath(QStringLiteral("none.txt")), options),
                 WebSettings::LoadEnd::Missing);
        QCOMPARE(options.checkOrderUrl, QStringLiteral("x"));
    }

    void sponsors_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<WebSettings::LoadEnd>("end");
        using E = WebSettings::LoadEnd;
        QTest::newRow("three pairs") << QByteArray("name=A\r\nurl=http://a\r\nNAME= B \r\nURL= http://b \r\n"
                                                   "junk\r\nname=C\r\nurl=https://c\r\n")
                                     << QStringList{"A", "B", "C"}
                                     << QStringList{"http://a", "http://b", "https://c"} << E::Complete;
        // The line after a name line is its link line even when it is itself a name line.
        QTest::newRow("failed link drops the pair")
            << QByteArray("name=A\r\nname=B\r\nurl=http://b\r\n"
                          "name=C\r\nurl=http://c\r\n")
            << QStringList{"C"} << QStringList{"http://c"} << E::Complete;
        // B has no line after it for a link, which ends the reading as Stopped, but the finished
        // pair A stays in the list.
        QTest::newRow("name line at the end") << QByteArray("name=A\r\nurl=http://a\r\nname=B")
                                              << QStringList{"A"} << QStringList{"http://a"} << E::Stopped;
        // No sponsors at all is still a complete reading, not a failure.
        QTest::newRow("none") << QByteArray("nothing here\r\n") << QStringList{} << QStringList{}
                              << E::Complete;
    }
    void sponsors()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, links);
        QFETCH(WebSettings::LoadEnd, end);
        QList<Sponsor> sponsors;
        QCOMPARE(WebSettings::readSponsors(write(file), sponsors), end);
        QStringList gotNames, gotLinks;
        for (const Sponsor& s : sponsors) {
            gotNames << s.name;
            gotLinks << s.link;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotLinks, links);
    }

    void webLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("web");
        QTest::newRow("http") << "http://example.com/x" << true;
        QTest::newRow("https") << "https://example.com" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        // The drive letter reads like a URL scheme, so having some scheme is not enough: it has to
        // be http or https.
        QTest::newRow("windows program") << "C:\\Windows\\system32\\cmd.exe" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        // The right scheme without a host is refused as well.
        QTest::newRow("no host") << "http://" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, web);
        QCOMPARE(WebSettings::isWebLink(link), web);
    }
};

QTEST_GUILESS_MAIN(TestWebSettings)
#include "test_websettings.moc"

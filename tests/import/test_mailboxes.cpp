#include "records/clientrecord.h"
#include "support/peakmemory.h"
#include "support/storedrecords.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

} // namespace

// Mail folders as mail programs write them (Python's email and mailbox modules, mutt, GNU mailutils,
// formail; made by make_mailbox_fixtures.sh), imported by "checkwright import": one client record per
// message, each equal in every stored field to the same order imported from a plain text file.
class TestMailboxes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QMap<QString, ClientRecord> m_textOrders; // by check number: each order imported from its text file
    int m_folders = 0;

    QString fixture(const QString& name) const { return m_dir.filePath(QStringLiteral("fixtures/") + name); }

    struct Run
    {
        int exitCode = -1;
        QString errors;
        QList<ClientRecord> stored;
    };

    // "checkwright import FILE..." into a data folder of its own.
    Run import(const QStringList& files)
    {
        const QString data = m_dir.filePath(QStringLiteral("data%1").arg(++m_folders));
        QDir().mkpath(data);
        QFile payto(QDir(data).filePath(QStringLiteral("payto.txt")));
        if (!payto.open(QIODevice::WriteOnly) || payto.write("payto=Sample Merchant Inc.\r\n") <= 0)
            qFatal("cannot write payto.txt");
        payto.close();
        QProcess process;
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      QStringList{QStringLiteral("--data-dir"), data, QStringLiteral("import")} + files);
        if (!process.waitForFinished(120000))
            qFatal("checkwright did not end");
        Run run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = QString::fromUtf8(process.readAllStandardError());
        run.stored = storedRecordsOf(QDir(data).filePath(QStringLiteral("check.mdb")));
        return run;
    }

    // The peak memory of the largest child process so far, after the program has started and ended
    // once more with nothing to do.
    static long startUpPeak()
    {
        QProcess process;
        process.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE), {QStringLiteral("--version")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qFatal("checkwright --version did not end well");
        return PeakMemory::ofChildren();
    }

    // A file of one message whose headers hold `lines` lines of four bytes, then an order.
    QString manyHeaderLines(const QString& name, const QByteArray& start, int lines)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(start + "MIME-Version: 1.0\nContent-Type: text/plain\n");
        const QByteArray chunk = QByteArray("a:b\n").repeated(100000);
        for (int written = 0; written < lines; written += 100000)
            file.write(chunk);
        file.write("\n" + m_orderText + "\n");
        return path;
    }

    QByteArray m_orderText;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcess script;
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(CHECKWRIGHT_TEST_DATA "/../import/make_mailbox_fixtures.sh"),
                      m_dir.filePath(QStringLiteral("fixtures"))});
        QVERIFY(script.waitForFinished(120000));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());

        for (const char* number : {"1001", "1002"}) {
            const Run run = import({fixture(QStringLiteral("orders/%1.txt").arg(QLatin1String(number)))});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.stored.size(), 1);
            m_textOrders.insert(QLatin1String(number), run.stored.first());
        }
        QCOMPARE(m_textOrders.value("1001")[ClientRecord::address1], QStringLiteral("José Núñez"));
        QCOMPARE(m_textOrders.value("1001")[ClientRecord::bank1], QStringLiteral("Crédit Müller Bank"));
        QCOMPARE(m_textOrders.value("1002")[ClientRecord::address2],
                 QStringLiteral("Bâtiment Ö, 12 rue Lafayette"));
        QFile order(fixture(QStringLiteral("orders/1001.txt")));
        QVERIFY(order.open(QIODevice::ReadOnly));
        m_orderText = order.readAll();
    }

    void eachMessageIsStoredAsItsTextOrder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("orders"); // the check numbers of the stored records, in order
        const QStringList both{"1001", "1002"};
        QTest::newRow("mboxo, Python") << "python.mbox" << both;
        QTest::newRow("mboxrd") << "mboxrd.mbox" << both;
        QTest::newRow("mboxcl2, From line in the body") << "mboxcl2.mbox" << both;
        QTest::newRow("mbox with Content-Length, mutt") << "mutt.mbox" << both;
        QTest::newRow("mbox, mailutils' copy") << "mailutils.mbox" << both;
        QTest::newRow("mbox, formail") << "formail.mbox" << both;
        QTest::newRow("mbox, CR LF") << "crlf.mbox" << both;
        QTest::newRow("MMDF, Python") << "python.mmdf" << both;
        QTest::newRow("MMDF, mutt") << "mutt.mmdf" << both;
        QTest::newRow("Babyl, Python") << "python.babyl" << both;
        QTest::newRow("Maildir, Python") << "python-maildir" << both;
        QTest::newRow("Maildir, mutt") << "mutt-maildir" << both;
        QTest::newRow("MH, Python") << "python-mh" << both;
        QTest::newRow("MH, mutt") << "mutt-mh" << both;
        QTest::newRow("forwarded as message/rfc822") << "forwarded.eml" << QStringList{"1001"};
        QTest::newRow("HTML behind a stub text part") << "stub-text.eml" << QStringList{"1002"};
        QTest::newRow("forwarded and stub in an mbox") << "forwarded-and-stub.mbox" << both;
    }
    void eachMessageIsStoredAsItsTextOrder()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, orders);
        const Run run = import({fixture(file)});
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.stored.size(), orders.size());
        for (qsizetype i = 0; i < orders.size(); ++i) {
            const ClientRecord& expected = m_textOrders.value(orders.at(i));
            for (const ClientRecord::Field field : ClientRecord::kAllFields)
                QCOMPARE(run.stored.at(i)[field], expected[field]);
        }
    }

    // Millions of header lines are refused before the parser sees them, naming the limit, in bounded
    // memory; the orders beside them are still stored.
    void manyHeaderLinesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("source");
        QTest::newRow(".eml") << "headers.eml" << QByteArray() << "%1";
        QTest::newRow("mbox") << "headers.mbox" << QByteArray("From a@b Tue Mar  4 10:15:00 2025\n")
                              << "%1, message 1";
    }
    void manyHeaderLinesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(QString, source);
        const QString path = manyHeaderLines(name, start, 7800000);
        QVERIFY(QFileInfo(path).size() > 31000000);
        QStringList files{path, fixture(QStringLiteral("orders/1001.txt"))};
        if (!start.isEmpty()) {
            // A second message, the order, behind the refused one.
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("\nFrom a@b Tue Mar  4 10:15:00 2025\nMIME-Version: 1.0\n\n" + m_orderText);
            files.removeLast();
        }
        // What the program takes to start, in this build (far more under AddressSanitizer), run as a
        // child before the import: the import's peak is judged by what it adds to that.
        const long startUp = startUpPeak();
        const Run run = import(files);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.startsWith(source.arg(path) +
                                       QStringLiteral(": The message has more than 10,000 header lines; it "
                                                      "was not read.")),
                 qPrintable(run.errors));
        QCOMPARE(run.stored.size(), 1);
        for (const ClientRecord::Field field : ClientRecord::kAllFields)
            QCOMPARE(run.stored.at(0)[field], m_textOrders.value("1001")[field]);
        // The largest child so far: the import, unless it took no more than the start-up did.
        const long peak = PeakMemory::ofChildren();
        qInfo("peak memory of the import: %ld KB, %ld KB above the program's start-up", peak, peak - startUp);
        QVERIFY2(peak - startUp < 64 * 1024, qPrintable(QString::number(peak - startUp)));
        QFile::remove(path);
    }
};

QTEST_GUILESS_MAIN(TestMailboxes)
#include "test_mailboxes.moc"

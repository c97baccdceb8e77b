/*
 * Exercises sending deposit lists from end to end: each test records printed checks through one
 * store connection, has a DepositSender write the list to a PDF, then compares the PDF's text with
 * the register. The register is read back over a fresh connection, so the states compared are
 * those that reached the database. Every test starts from its own temporary folder and an empty
 * register, which is why expected check and list numbers can be written as constants. The last
 * test runs the real executable in two processes instead of calling the sender.
 */
#include "common/datafolder.h"
#include "deposit/depositsender.h"
#include "print/checkoutput.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/pdfreadback.h"
#include "support/testfiles.h"
#include "support/testserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// Sending deposit lists and marking their checks, once on check.mdb and once on a database of the
// private PostgreSQL test server: the list read back from its PDF and the register's states after it,
// a second list with nothing left, lists that are cancelled or fail and mark nothing, checks another
// program took meanwhile, and two real programs depositing at once.
class TestDepositSender : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestServerDatabase> m_server;
    StoreLocation m_location;
    // Declared after the folder and the server database, so it is also destroyed before them if
    // cleanup() has not reset it.
    std::unique_ptr<ClientStore> m_store;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Opens one more connection to the same database, independent of m_store. A failure is logged
    // and gives null, which callers must check.
    std::unique_ptr<ClientStore> openStore() const
    {
        auto opened = ClientStore::open(m_location, ClientStore::Options());
        if (!opened)
            qWarning("%s", qPrintable(opened.error()));
        return opened ? std::move(opened.value()) : nullptr;
    }

    DepositSender::Settings settings() const { return {path(QStringLiteral("payto.txt")), 5000}; }

    // n checks printed, oldest first.
    void printChecks(int n)
    {
        QList<PrintRegister::Entry> entries;
        // Every field follows from i, and the tests work out their expectations from that: i = 3
        // gives check 1003 of Client 3 for $3.50 on account 44550003.
        for (int i = 1; i <= n; ++i) {
            PrintRegister::Entry entry;
            // One second apart, so sorting by print time gives the order of i.
            entry.printedAt = QDateTime(QDate(2026, 12, 16), QTime(8, 0)).addSecs(i);
            entry.client = QStringLiteral("Client %1").arg(i);
            entry.checknumber = QString::number(1000 + i);
            entry.amount = QStringLiteral("%1.50").arg(i);
            entry.transit = QStringLiteral("021000021");
            entry.account = QString::number(44550000 + i);
            entry.payee = QStringLiteral("Sample Merchant Supplies");
            entry.destination = QStringLiteral("CheckPDF");
            entries.append(entry);
        }
        // A failing QVERIFY returns only from this helper; the test that called it runs on,
        // already marked as failed.
        QVERIFY(PrintRegister(*m_store).record(entries).ok());
    }

    // Reads over a connection of its own and gives an empty list if that cannot be opened, so a
    // comparison with expected states then fails. Void checks must be included, as the tests
    // compare their states too.
    QList<PrintRegister::Entry> everyEntry() const
    {
        auto store = openStore();
        return store ? PrintRegister(*store).entries({}, true).value() : QList<PrintRegister::Entry>();
    }

    // The states of the register, one letter an entry: p printed, v void, dN deposited on list N.
    QStringList states() const
    {
        QStringList listed;
        // Each string is the entry's full state text, such as "printed", "void" or "deposited 2".
        for (const PrintRegister::Entry& entry : everyEntry())
            listed.append(entry.stateText());
        return listed;
    }

    static QStringList repeated(const QString& text, int n) { return QStringList(n, text); }

private slots:
    // The rows are global data: each test function, with each of its own data rows, runs once per
    // engine, and QFETCH_GLOBAL reads the current one.
    void initTestCase_data() { TestServerDatabase::addEngineRows(); }

    void init()
    {
        QFETCH_GLOBAL(bool, server);
        m_dir = std::make_unique<QTemporaryDir>();
        // Makes the temporary folder the data folder, so the payto.txt written next is one of the
        // data folder's own files, as one row of aListNotSentMarksNothing needs.
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        writeTestFile(path(QStringLiteral("payto.txt")), "payto=Sample Merchant Supplies\n");
        // Fills m_location, and m_server for the server engine. A returned text says why there is
        // no server, and the test then fails instead of being skipped.
        const std::optional<QString> noServer = TestServerDatabase::engineLocation(
            server, QStringLiteral("deposit"), path(QStringLiteral("check.mdb")), m_server, m_location);
        QVERIFY2(!noServer, qPrintable(noServer.value_or(QString())));
        m_store = openStore();
        QVERIFY(m_store);
    }

    void cleanup()
    {
        // Reverse order of init(): the connection closes before the database and the folder it
        // uses go away.
        m_store.reset();
        m_server.reset();
        m_dir.reset();
    }

    // The list read back from its PDF: its lines with the account's last four digits only, count and
    // total; then the register holds every check deposited on list 1, and a second list has nothing.
    void aSentListMarksItsChecks()
    {
        printChecks(3);
        DepositSender sender(*m_store, settings());
        const QString first = path(QStringLiteral("deposit-1.pdf"));
        PdfCheckOutput output(first, {}, DepositList::documentKind());
        // nullopt names no particular checks, so the sender takes every one still depositable,
        // here all three.
        const Result<DepositSender::Sent> sent = sender.send(std::nullopt, output);
        QVERIFY2(sent, qPrintable(sent.error()));
        QCOMPARE(sent->list.heading().number, 1);
        QCOMPARE(sent->list.count(), 3);
        // The total is 1.50 + 2.50 + 3.50 = 7.50.
        QCOMPARE(DepositSender::sentMessage(sent->list, sent->placeText),
                 QStringLiteral("Deposit list 1 (3 checks, total $7.50) was saved into %1; its checks are "
                                "marked deposited.")
                     .arg(first));

        const QString text = PdfReadback::text(first);
        QVERIFY(text.contains(QStringLiteral("Sample Merchant Supplies")));
        QVERIFY(text.contains(QStringLiteral("Deposit number: 1")));
        QVERIFY(text.contains(QStringLiteral("Checks: 3")));
        QVERIFY(text.contains(QStringLiteral("Total: $7.50")));
        for (int i = 1; i <= 3; ++i) {
            // The second arg() fills every %2 at once. For i = 2 the pattern wants 1002, Client 2,
            // the transit number, ****0002 and $2.50; the fixed 000 before %2 is right only while
            // i has one digit.
            QVERIFY(text.contains(QRegularExpression(
                QStringLiteral("%1\\s+Client %2\\s+021000021\\s+\\*\\*\\*\\*000%2\\s+\\$%2\\.50")
                    .arg(1000 + i)
                    .arg(i))));
            // The full account number must not appear anywhere in the text, not just be masked in
            // its column.
            QVERIFY(!text.contains(QString::number(44550000 + i)));
        }
        QCOMPARE(states(), repeated(QStringLiteral("deposited 1"), 3));
        for (const PrintRegister::Entry& entry : everyEntry()) {
            QCOMPARE(entry.depositNumber, 1);
            QVERIFY(entry.depositedAt.isValid());
        }

        const QString second = path(QStringLiteral("deposit-2.pdf"));
        PdfCheckOutput again(second, {}, DepositList::documentKind());
        // Having nothing to deposit is a success with an empty list, not an error, and the output
        // file is never created.
        const Result<DepositSender::Sent> nothing = sender.send(std::nullopt, again);
        QVERIFY(nothing);
        QCOMPARE(nothing->list.count(), 0);
        QVERIFY(!QFile::exists(second));
        QCOMPARE(sender.depositable()->size(), 0);
    }

    // A list cancelled while its pages are painted, or one whose file cannot be written, marks nothing
    // and leaves no file.
    void aListNotSentMarksNothing_data()
    {
        // The file is relative to the temporary folder, so "." is that folder itself, which cannot
        // be written as a file.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << "deposit.pdf" << true;
        QTest::newRow("folder missing") << "no-such-folder/deposit.pdf" << false;
        QTest::newRow("a folder") << "." << false;
        QTest::newRow("the data folder's own file") << "payto.txt" << false;
    }
    void aListNotSentMarksNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, cancel);
        // Enough lines for two pages, so a cancel at the first progress report comes before the
        // list is complete.
        printChecks(2 * DepositList::kLinesPerPage);
        // Taken before sending, to show at the end that a list aimed at this file left its bytes
        // alone.
        const QByteArray payTo = [&] {
            QFile f(path(QStringLiteral("payto.txt")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        DepositSender sender(*m_store, settings());
        PdfCheckOutput output(path(file), {}, DepositList::documentKind());
        DepositSender::Hooks hooks;
        int painted = 0;
        // Returning false cancels the list; painted keeps the last count reported.
        hooks.progress = [&](int done, int) {
            painted = done;
            return !cancel;
        };
        const Result<DepositSender::Sent> sent = sender.send(std::nullopt, output, hooks);
        QVERIFY(!sent);
        // The cancelled row stops at the first report, with 1 done. The other rows fail before any
        // progress is reported, so painted stays 0.
        QCOMPARE(painted, cancel ? 1 : 0);
        QCOMPARE(states(), repeated(QStringLiteral("printed"), 2 * DepositList::kLinesPerPage));
        // These two targets exist before the list is sent, so their existence proves nothing.
        if (file != u"." && file != u"payto.txt")
            QVERIFY(!QFile::exists(path(file)));
        QFile kept(path(QStringLiteral("payto.txt")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), payTo);
    }

    // Chosen checks that another program voids or deposits before the list is sent are left out and
    // named first: answered no, nothing is sent; answered yes, the list holds only the others.
    void checksTakenMeanwhileAreLeftOutAndNamedFirst()
    {
        printChecks(4);
        DepositSender sender(*m_store, settings());
        // The ids are collected while all four checks are still depositable; the changes below
        // make the choice out of date.
        QList<qint64> chosen;
        const Result<QList<PrintRegister::Entry>> depositable = sender.depositable();
        for (const PrintRegister::Entry& entry : depositable.value())
            chosen.append(entry.id);
        QCOMPARE(chosen.size(), 4);
        {
            // Plays the other program on its own connection, which closes at the end of this
            // block. It voids check 1001 and puts 1002 on list 1.
            auto other = openStore();
            PrintRegister otherRegister(*other);
            QVERIFY(otherRegister.voidEntry(chosen.at(0), QStringLiteral("torn")).ok());
            const Result<int> deposited = otherRegister.recordDeposit({chosen.at(1)});
            QVERIFY(deposited);
            QCOMPARE(deposited.value(), 1);
        }

        // The order matters: answering no leaves checks 1003 and 1004 printed, so the same ids can
        // be sent again, while a yes first would leave nothing to deposit.
        for (const bool goOn : {false, true}) {
            const QString file = path(goOn ? QStringLiteral("yes.pdf") : QStringLiteral("no.pdf"));
            PdfCheckOutput output(file, {}, DepositList::documentKind());
            QList<DepositSender::LeftOut> told;
            int restCount = 0;
            DepositSender::Hooks hooks;
            hooks.goOnWithout = [&](const QList<DepositSender::LeftOut>& leftOut, const DepositList& rest) {
                told = leftOut;
                restCount = rest.count();
                return goOn;
            };
            const Result<DepositSender::Sent> sent = sender.send(chosen, output, hooks);
            // Answering no is still a successful result, told apart by gaveUp, whereas cancelling
            // through the progress hook gives an error.
            QVERIFY2(sent, qPrintable(sent.error()));
            QCOMPARE(told.size(), 2);
            QCOMPARE(told.at(0).reason, QStringLiteral("Check 1001 of Client 1 for $1.50 was voided."));
            QCOMPARE(told.at(1).reason,
                     QStringLiteral("Check 1002 of Client 2 for $2.50 is on deposit list 1."));
            QCOMPARE(restCount, 2);
            QCOMPARE(sent->gaveUp, !goOn);
            QCOMPARE(QFile::exists(file), goOn);
            // The yes round gets list 2, right after the other program's list 1, so the declined
            // round used up no number.
            QCOMPARE(states(),
                     QStringList({QStringLiteral("void"), QStringLiteral("deposited 1"),
                                  goOn ? QStringLiteral("deposited 2") : QStringLiteral("printed"),
                                  goOn ? QStringLiteral("deposited 2") : QStringLiteral("printed")}));
        }
    }

    // Two programs started together, each depositing every check it finds: each check lands on one list
    // and every check on some list; the program that finds nothing left writes no file.
    void twoProgramsDepositingAtOnce()
    {
        QFETCH_GLOBAL(bool, server);
        // Gives numbers 1001 to 1400, all of four digits, as the pattern that reads the PDF lines
        // requires.
        constexpr int kChecks = 400;
        printChecks(kChecks);
        QStringList common{QStringLiteral("--data-dir"), m_dir->path()};
        // Without this option the programs work on the check.mdb in the data folder.
        if (server)
            common << QStringLiteral("--database") << m_server->url();
        QList<std::shared_ptr<QProcess>> programs;
        const QStringList files{path(QStringLiteral("a.pdf")), path(QStringLiteral("b.pdf"))};
        // Both programs are started before either is waited for; waiting inside this loop would
        // run them one after the other.
        for (const QString& file : files) {
            auto program = std::make_shared<QProcess>();
            program->start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                           common + QStringList{QStringLiteral("deposit"), QStringLiteral("--pdf"), file});
            programs.append(program);
        }
        for (const auto& program : programs) {
            QVERIFY(program->waitForFinished(120000));
            // Exit code 0 is expected even from a program that found nothing left to deposit.
            QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
        }

        QHash<QString, int> listOf; // check number -> the list whose PDF shows it
        for (const QString& file : files) {
            // A missing file is a valid outcome: that program found every check already taken.
            if (!QFile::exists(file))
                continue;
            const QString text = PdfReadback::text(file);
            const QRegularExpressionMatch number =
                QRegularExpression(QStringLiteral("Deposit number: (\\d+)")).match(text);
            QVERIFY(number.hasMatch());
            // MultilineOption lets ^ match at each line, so a line starting "1001  Client" gives
            // 1001 and heading lines are passed over.
            static const QRegularExpression line(QStringLiteral("^\\s*(\\d{4})\\s+Client"),
                                                 QRegularExpression::MultilineOption);
            for (auto it = line.globalMatch(text); it.hasNext();) {
                const QString checknumber = it.next().captured(1);
                // Fails if a check appears twice, on both lists or within one. Together with the
                // count of 400 below, this puts each check on exactly one list.
                QVERIFY2(!listOf.contains(checknumber), qPrintable(checknumber));
                listOf.insert(checknumber, number.captured(1).toInt());
            }
        }
        QCOMPARE(listOf.size(), kChecks);
        for (const PrintRegister::Entry& entry : everyEntry()) {
            QCOMPARE(entry.state(), PrintRegister::Entry::State::Deposited);
            // The register must name the same list as the PDF. A check absent from both PDFs would
            // give 0 here.
            QCOMPARE(entry.depositNumber, listOf.value(entry.checknumber));
        }
    }
};

// Creates a GUI application object, which painting text into a PDF needs; QTEST_GUILESS_MAIN would
// not provide one.
QTEST_MAIN(TestDepositSender)
#include "test_depositsender.moc"

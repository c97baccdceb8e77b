#include "amount/amountlimit.h"
#include "common/datafolder.h"
#include "print/checksender.h"
#include "page/micrfont.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "store/printinglock.h"
#include "support/pdfreadback.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
using Concern = SendQuestions::Concern;

// A way of sending that answers from a script and remembers what it was asked and told.
class ScriptedQuestions : public SendQuestions
{
public:
    bool yes = false; // the answer to every concern
    bool offPageYes = true;
    QList<Concern> asked;
    QStringList reasons; // of every question and every check left out
    QList<Concern> leftOutConcerns;
    int offPageAsked = 0;

    bool sendAnyway(Concern concern, const CheckToSend&, const QString& reason) override
    {
        asked.append(concern);
        reasons.append(reason);
        return yes;
    }
    bool sendOffPage(const QList<PageBounds::Finding>&) override
    {
        ++offPageAsked;
        return offPageYes;
    }
    void leftOut(Concern concern, const CheckToSend&, const QString& reason, bool answeredNo) override
    {
        leftOutConcerns.append(concern);
        if (!answeredNo)
            reasons.append(reason);
    }
};

ClientRecord wholeCheck(const QString& checknumber)
{
    ClientRecord record;
    record[ClientRecord::address1] = QStringLiteral("Jane Doe");
    record[ClientRecord::bank1] = QStringLiteral("First Example Bank");
    record[ClientRecord::checknumber] = checknumber;
    record[ClientRecord::transit] = QStringLiteral("021000021");
    record[ClientRecord::account] = QStringLiteral("123456789");
    record[ClientRecord::amount] = QStringLiteral("105.50");
    record[ClientRecord::payee] = QStringLiteral("Acme Supplies Inc.");
    return record;
}
} // namespace

// The one path that sends checks, on a real check.mdb and real PDF files: every concern asked of the
// way of sending, what is left out and why, the register consulted under the printing lock and able to
// take every check before one is sent.
class TestCheckSender : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ClientStore> m_store;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    CheckSender sender(ScriptedQuestions& questions) const
    {
        return CheckSender(*m_store, questions, {path(QStringLiteral("coordinates.dat")), 0});
    }
    CheckToSend stored(const ClientRecord& record) const
    {
        const qint64 key = m_store->insert(record).value();
        return CheckToSend::stored(int(key), key);
    }
    QList<PrintRegister::Entry> registered() const
    {
        return PrintRegister(*m_store).entries({}, true).value();
    }

private slots:
    void initTestCase() { QVERIFY(MicrFont::registerFont()); }

    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"), path("coordinates.dat")));
        auto opened = ClientStore::open(path(QStringLiteral("check.mdb")));
        QVERIFY2(opened, qPrintable(opened.error()));
        m_store = std::move(opened.value());
    }
    void cleanup()
    {
        m_store.reset();
        m_dir.reset();
    }

    // Each concern: asked (or refused outright), left out on No with its reason, sent on Yes.
    void eachConcern_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("concern");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty amount") << "amount"
                                      << "" << int(Concern::NoAmount) << false
                                      << "The check has no amount: enter its amount in the Amount box first.";
        QTest::newRow("blank amount") << "amount"
                                      << "  " << int(Concern::NoAmount) << false << "no amount";
        QTest::newRow("amount below the limit")
            << "amount"
            << "0.50" << int(Concern::AmountRefused) << false << "atleast $1.00";
        QTest::newRow("no bank") << "bank1"
                                 << "" << int(Concern::Incomplete) << true
                                 << "The check is not complete: it has no bank name (bank line 1).";
        QTest::newRow("no name") << "address1"
                                 << " " << int(Concern::Incomplete) << true
                                 << "it has no client name (account line 1).";
        QTest::newRow("no transit number")
            << "transit"
            << "" << int(Concern::Incomplete) << true << "it has no transit number.";
        QTest::newRow("wrong check digit")
            << "transit"
            << "021000012" << int(Concern::BankNumbers) << true
            << "A bank's reader would refuse this check: The transit number 021000012 fails";
    }
    void eachConcern()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, concern);
        QFETCH(bool, asked);
        QFETCH(QString, reason);
        ClientRecord record = wholeCheck(QStringLiteral("1041"));
        const int column = int(ClientRecord::columnNames().indexOf(field));
        QVERIFY(column >= 0);
        record[ClientRecord::Field(column)] = value;
        const CheckToSend check = stored(record);

        for (const bool yes : {false, true}) {
            ScriptedQuestions questions;
            questions.yes = yes;
            CheckSender paths = sender(questions);
            PdfCheckOutput pdf(path(QStringLiteral("check.pdf")));
            const Result<CheckSender::Sent> sent = paths.send({check}, pdf);
            QVERIFY2(sent, qPrintable(sent.error()));
            QCOMPARE(questions.asked, asked ? QList<Concern>{Concern(concern)} : QList<Concern>{});
            QVERIFY2(questions.reasons.value(0).contains(reason), qPrintable(questions.reasons.join(u'\n')));
            const bool sends = asked && yes;
            QCOMPARE(sent->count, sends ? 1 : 0);
            QCOMPARE(QFile::exists(pdf.path()), sends);
            QCOMPARE(registered().size(), sends ? 1 : 0);
            if (!sends)
                QCOMPARE(sent->composed.leftOut.value(0).concern, Concern(concern));
        }
    }

    // A whole check goes out without a question, once; sending it again asks, naming what the register
    // holds for the earlier print (not what the record holds now), and the MICR line decides what is the
    // same check.
    void printedBeforeNamesTheEarlierPrint()
    {
        ClientRecord record = wholeCheck(QStringLiteral("1041D"));
        record[ClientRecord::amount] = QStringLiteral("1.00");
        const CheckToSend check = stored(record);
        ScriptedQuestions questions;
        CheckSender paths = sender(questions);
        PdfCheckOutput first(path(QStringLiteral("first.pdf")));
        const Result<CheckSender::Sent> sent = paths.send({check}, first);
        QVERIFY2(sent && sent->count == 1, qPrintable(sent.error()));
        QVERIFY(questions.asked.isEmpty());
        QCOMPARE(PdfReadback::pageCount(first.path()), 1);
        const QList<PrintRegister::Entry> entries = registered();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().amount, QStringLiteral("1.00"));
        QCOMPARE(entries.first().destination, QDir::toNativeSeparators(first.path()));

        // The amount changed since, and the dash is now the symbol itself.
        record[ClientRecord::checknumber] = QStringLiteral("1041") + QChar(0x2449);
        record[ClientRecord::amount] = QStringLiteral("105.50");
        const CheckToSend changed = stored(record);
        PdfCheckOutput second(path(QStringLiteral("second.pdf")));
        QCOMPARE(paths.send({changed}, second).value().count, 0);
        QCOMPARE(questions.asked, QList<Concern>{Concern::PrintedBefore});
        QCOMPARE(questions.reasons.first(),
                 QStringLiteral("Check 1041D of Jane Doe for $1.00 was printed on %1 to %2.")
                     .arg(QLocale().toString(QDate::currentDate(), QStringLiteral("M/d/yyyy")),
                          QDir::toNativeSeparators(first.path())));
        QVERIFY(!QFile::exists(second.path()));
    }

    // A long run asks the register about its checks a block at a time: earlier prints are found in
    // every block, a void print no longer counts, and a record changed after its block was asked
    // about is asked about again.
    void earlierPrintsAcrossALongRun()
    {
        constexpr int kRecords = 2500;
        int made = 0;
        QVERIFY(m_store->insertAll([&made](ClientRecord& record) {
            if (made == kRecords)
                return Result<bool>::success(false);
            record = wholeCheck(QString::number(5000 + made++));
            return Result<bool>::success(true);
        }));
        const QList<qint64> keys = m_store->keys().value();
        QCOMPARE(keys.size(), kRecords);
        const auto printedEntry = [](int index) {
            PrintRegister::Entry entry;
            entry.client = QStringLiteral("Jane Doe");
            entry.checknumber = QString::number(5000 + index);
            entry.amount = QStringLiteral("105.50");
            entry.transit = QStringLiteral("021000021");
            entry.account = QStringLiteral("123456789");
            entry.payee = QStringLiteral("Acme Supplies Inc.");
            entry.destination = QStringLiteral("earlier.pdf");
            return entry;
        };
        PrintRegister printRegister(*m_store);
        QVERIFY(printRegister.prepare());
        QVERIFY(printRegister.record({printedEntry(10), printedEntry(1500), printedEntry(2400)}));
        const QList<PrintRegister::Entry> earlier = registered();
        QVERIFY(printRegister.recordDeposit({earlier.at(1).id}));
        QVERIFY(printRegister.voidEntry(earlier.at(2).id, QStringLiteral("torn")));

        QList<CheckToSend> checks;
        for (int i = 0; i < kRecords; ++i)
            checks.append(CheckToSend::stored(i + 1, keys.at(i)));
        // Record 1201 takes check 5010's number once the block holding it has been asked about.
        bool changed = false;
        const auto changeOnce = [&](int done, int) {
            if (done == 1100 && !changed)
                changed = bool(
                    m_store->update(keys.at(1200), {{ClientRecord::checknumber, QStringLiteral("5010")}}));
            return true;
        };
        ScriptedQuestions questions;
        QList<int> ready;
        const Result<CheckSender::Composed> counted = sender(questions).countReady(
            CheckSource::of(checks), changeOnce, [&ready](int number) { ready.append(number); });
        QVERIFY2(counted, qPrintable(counted.error()));
        QVERIFY(changed);
        QCOMPARE(questions.asked,
                 (QList<Concern>{Concern::PrintedBefore, Concern::PrintedBefore, Concern::Deposited}));
        QCOMPARE(counted->readyCount, kRecords - 3);
        QVERIFY(!ready.contains(11) && !ready.contains(1201) && !ready.contains(1501));
        QVERIFY(ready.contains(2401));
    }

    // Two records of one run that are the same check: the second is asked about.
    void sameCheckTwiceInOneRun()
    {
        const CheckToSend one = stored(wholeCheck(QStringLiteral("1041")));
        const CheckToSend two = stored(wholeCheck(QStringLiteral(" 10 41 ")));
        const CheckToSend other = stored(wholeCheck(QStringLiteral("1042")));
        ScriptedQuestions questions;
        CheckSender paths = sender(questions);
        PdfCheckOutput pdf(path(QStringLiteral("run.pdf")));
        const Result<CheckSender::Sent> sent = paths.send({one, two, other}, pdf);
        QVERIFY2(sent, qPrintable(sent.error()));
        QCOMPARE(sent->count, 2);
        QCOMPARE(questions.asked, QList<Concern>{Concern::SameInThisRun});
        QCOMPARE(questions.reasons.first(),
                 QStringLiteral("It is the same check (transit, account and check number) as record %1.")
                     .arg(one.number));
        QCOMPARE(PdfReadback::pageCount(pdf.path()), 2);
        QCOMPARE(registered().size(), 2);
    }

    // The limit of amountlimit.txt in the data folder holds on the sending path: under a limit of
    // 25000.00 a check of 12,345.67 is printed with its words and one a cent over the limit is left out
    // with the limit's message. Without the file the written limit of 999.99 refuses both.
    void followsTheAmountLimit_data()
    {
        QTest::addColumn<QByteArray>("limitFile"); // empty: no file
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("reason");
        QTest::newRow("25000.00") << QByteArray("25000.00\n") << 1 << "Limited value of 25,000.00 or less.";
        QTest::newRow("no file") << QByteArray() << 0 << "Limited value of 999.99 or less in this version.";
    }
    void followsTheAmountLimit()
    {
        QFETCH(QByteArray, limitFile);
        QFETCH(int, sent);
        QFETCH(QString, reason);
        if (!limitFile.isEmpty()) {
            QFile file(path(QStringLiteral("amountlimit.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(limitFile);
        }
        ClientRecord within = wholeCheck(QStringLiteral("1041"));
        within[ClientRecord::amount] = QStringLiteral("12345.67");
        ClientRecord over = wholeCheck(QStringLiteral("1042"));
        over[ClientRecord::amount] = QStringLiteral("25000.01");
        const CheckToSend checks[] = {stored(within), stored(over)};

        ScriptedQuestions questions;
        CheckSender paths = sender(questions);
        PdfCheckOutput pdf(path(QStringLiteral("limit.pdf")));
        const Result<CheckSender::Sent> result = paths.send({checks[0], checks[1]}, pdf);
        QVERIFY2(result, qPrintable(result.error()));
        QCOMPARE(result->count, sent);
        QCOMPARE(result->composed.leftOut.size(), 2 - sent);
        for (const CheckSender::LeftOut& left : result->composed.leftOut)
            QCOMPARE(left.concern, Concern::AmountRefused);
        QCOMPARE(result->composed.leftOut.last().reason, reason);
        QCOMPARE(result->composed.leftOut.last().check.number, checks[1].number);
        if (sent == 0) {
            QVERIFY(!QFile::exists(pdf.path()));
            return;
        }
        const QString printed = PdfReadback::text(pdf.path()).simplified();
        QVERIFY2(printed.contains(QStringLiteral("$12,345.67")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Twelve Thousand Three Hundred Forty Five and 67/100")),
                 qPrintable(printed));
        QCOMPARE(registered().size(), 1);
        QCOMPARE(registered().first().amount, QStringLiteral("12345.67"));
    }

    // Each page is made again from its record as it is painted: a record changed after it was judged
    // ends the run before anything is written, and nothing is recorded.
    void aRecordChangedWhilePaintingSendsNothing()
    {
        ScriptedQuestions questions;
        CheckSender paths = sender(questions);
        const CheckToSend first = stored(wholeCheck(QStringLiteral("1041")));
        const CheckToSend second = stored(wholeCheck(QStringLiteral("1042")));
        PdfCheckOutput pdf(path(QStringLiteral("changed.pdf")));
        CheckSender::Progress progress;
        progress.sending = [&](int done, int) {
            if (done == 1)
                m_store->update(second.key, {{ClientRecord::amount, QStringLiteral("200.00")}});
            return true;
        };
        const Result<CheckSender::Sent> result = paths.send({first, second}, pdf, progress);
        QVERIFY(!result);
        QCOMPARE(result.error(), CheckSender::changedMessage(second.number));
        QVERIFY(!QFile::exists(pdf.path()));
        QVERIFY(registered().isEmpty());
    }

    // The longest amount and its words fit the sample check: the words are drawn smaller, all of them
    // before " DOLLARS", and the figures before the amount underline's end.
    void longestAmountFitsTheCheck()
    {
        QVERIFY(AmountLimit::store(path(QStringLiteral("amountlimit.txt")), AmountLimit::kHighestCents));
        ClientRecord record = wholeCheck(QStringLiteral("1041"));
        record[ClientRecord::amount] = QStringLiteral("99999987.65");
        ScriptedQuestions questions;
        CheckSender paths = sender(questions);
        // The words as the path composes them; the sending keeps no check's texts.
        const Result<CheckSender::Composed> composed = paths.compose({stored(record)});
        QVERIFY2(composed && composed->ready.size() == 1, qPrintable(composed ? QString() : composed.error()));
        const QString words = composed->ready.first().check.texts.longhand;
        PdfCheckOutput pdf(path(QStringLiteral("longest.pdf")));
        const Result<CheckSender::Sent> result = paths.send({stored(record)}, pdf);
        QVERIFY2(result && result->count == 1, qPrintable(result ? QString() : result.error()));
        QCOMPARE(words,
                 QStringLiteral("Ninety  Nine  Million Nine Hundred Ninety  Nine Thousand Nine Hundred "
                                "Eighty  Seven and 65/100"));
        QVERIFY(questions.offPageAsked == 0);

        const PdfReadback::Document document = PdfReadback::read(pdf.path());
        const QStringList expected = words.split(u' ', Qt::SkipEmptyParts);
        double dollarsLeft = -1;
        double wordsRight = -1;
        QStringList found;
        for (const PdfReadback::Word& word : document.words) {
            if (word.text == QLatin1String("DOLLARS"))
                dollarsLeft = word.xMin;
        }
        // The longhand's words, in their order, on the line of "and".
        for (qsizetype i = 0; i < document.words.size(); ++i) {
            if (document.words[i].text != QLatin1String("Ninety") ||
                document.words.value(i + 1).text != QLatin1String("Nine"))
                continue;
            for (qsizetype j = i; j < document.words.size() && found.size() < expected.size(); ++j) {
                found.append(document.words[j].text);
                wordsRight = std::max(wordsRight, document.words[j].xMax);
            }
            break;
        }
        QCOMPARE(found, expected);
        QVERIFY(dollarsLeft > 0);
        QVERIFY2(wordsRight < dollarsLeft,
                 qPrintable(QStringLiteral("%1 %2").arg(wordsRight).arg(dollarsLeft)));
        const QString printed = PdfReadback::text(pdf.path()).simplified();
        QVERIFY2(printed.contains(QStringLiteral("$99,999,987.65")), qPrintable(printed));
    }

    // A register table that cannot take the row: nothing is sent, nothing recorded, the reason named.
    void registerThatCannotTakeTheCheckSendsNothing()
    {
        const CheckToSend check = stored(wholeCheck(QStringLiteral("1041")));
        QVERIFY(PrintRegister(*m_store).prepare().ok());
        QSqlQuery alter = m_store->query();
        // A column added since, which must be filled in and which the program does not know of.
        QVERIFY2(alter.exec("ALTER TABLE printregister ADD COLUMN approvedby TEXT NOT NULL DEFAULT 'x' "
                            "CHECK (approvedby <> 'x')"),
                 qPrintable(alter.lastError().text()));
        ScriptedQuestions questions;
        CheckSender paths = sender(questions);
        PdfCheckOutput pdf(path(QStringLiteral("check.pdf")));
        const Result<CheckSender::Sent> sent = paths.send({check}, pdf);
        QVERIFY(!sent);
        QVERIFY2(sent.error().startsWith(QStringLiteral("Nothing was printed: The print register in")),
                 qPrintable(sent.error()));
        QVERIFY(!QFile::exists(pdf.path()));
    }

    // Outputs never land on the printing lock; the answer "no" to the paper question or to the file
    // chooser sends nothing.
    void refusedOutputsAndGivingUp()
    {
        const CheckToSend check = stored(wholeCheck(QStringLiteral("1041")));
        ScriptedQuestions questions;
        CheckSender paths = sender(questions);
        PdfCheckOutput onLock(path(QStringLiteral("check.mdb-printing.lock")));
        const Result<CheckSender::Sent> refused = paths.send({check}, onLock);
        QVERIFY(!refused);
        QVERIFY2(refused.error().contains(QStringLiteral("check.mdb-printing.lock")),
                 qPrintable(refused.error()));
        QVERIFY(registered().isEmpty());

        PdfCheckOutput chosenLater{QString()};
        int chooserAsked = 0;
        chosenLater.setPathChooser([&] {
            ++chooserAsked;
            return QString();
        });
        const Result<CheckSender::Sent> gaveUp = paths.send({check}, chosenLater);
        QVERIFY2(gaveUp, qPrintable(gaveUp.error()));
        QVERIFY(gaveUp->gaveUp);
        QCOMPARE(chooserAsked, 1);
        QVERIFY(registered().isEmpty());
    }

    // The printing lock belongs to the database file, whichever link or hard link leads to it, and is
    // had again once let go; nothing is created beside the file for it.
    void printingLockFollowsTheFile_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("linked folder") << false;
        QTest::newRow("hard link") << true;
    }
    void printingLockFollowsTheFile()
    {
        QFETCH(bool, hardLink);
        QString otherPath;
        if (hardLink) {
            otherPath = path(QStringLiteral("other.mdb"));
            QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("check.mdb"))).constData(),
                            QFile::encodeName(otherPath).constData()),
                     0);
        } else {
            const QString linked = path(QStringLiteral("linked"));
            QVERIFY(QFile::link(m_dir->path(), linked));
            otherPath = QDir(linked).filePath(QStringLiteral("check.mdb"));
        }
        auto other = ClientStore::open(otherPath);
        QVERIFY2(other, qPrintable(other.error()));
        const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        {
            const Result<std::shared_ptr<void>> held = PrintingLock::take(*m_store, 0);
            QVERIFY2(held, qPrintable(held.error()));
            const Result<std::shared_ptr<void>> second = PrintingLock::take(*other.value(), 0);
            QVERIFY(!second);
            QVERIFY2(second.error().contains(QStringLiteral("is printing checks")),
                     qPrintable(second.error()));
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        }
        const Result<std::shared_ptr<void>> again = PrintingLock::take(*other.value(), 0);
        QVERIFY2(again, qPrintable(again.error()));
        const Result<std::shared_ptr<void>> held = PrintingLock::take(*m_store, 0);
        QVERIFY(!held);

        // While it is held, the other way in sends nothing.
        ScriptedQuestions questions;
        CheckSender waiting(*m_store, questions, {path(QStringLiteral("coordinates.dat")), 0});
        PdfCheckOutput pdf(path(QStringLiteral("check.pdf")));
        QVERIFY(!waiting.send({stored(wholeCheck(QStringLiteral("1041")))}, pdf));
        QVERIFY(!QFile::exists(pdf.path()));
    }
};

QTEST_MAIN(TestCheckSender)
#include "test_checksender.moc"

/*
 * Puts a fixed table of six clients into a store in a temporary folder and checks the ACH bytes
 * AchSender makes of them. init() builds the folder, the amount limit and the store anew, and the
 * tests that send write ach.txt themselves before they ask for a sender. The output function
 * handed to send() catches the bytes in memory, and NachaReader splits them into named fields,
 * which are compared with the table and with sums taken from the entries read. The banking-day
 * test and the entry hash test go by static functions and need no client from the store.
 */
#include "ach/achsender.h"
#include "ach/nachafile.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "nachareader.h"
#include "store/clientstore.h"
#include "support/testfiles.h"
#include "achfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// ACH files made from a table of clients through the one path that writes them, read back by the
// record layouts NACHA publishes: every field at its place, counts, entry hashes and totals that
// reconcile, the blocking of 10 records, the left-out clients named, the file ID modifier of a second
// file of the day; and the entry hash cut to its last 10 digits.
class TestAchFile : public QObject
{
    Q_OBJECT

    struct Client
    {
        QString name;
        // Nine digits, the check digit last; the file carries them as two fields, rdfi and
        // checkDigit, which the test joins again to compare.
        QString transit;
        QString account;
        // Dollars as text, the form it is stored in; cents() turns it into the whole cents that
        // the entry carries.
        QString amount;
        QString checknumber;
        QString expectedName;    // the entry's name field, trimmed; empty: the client is left out
        QString expectedAccount; // the entry's account field, trimmed
        QString leftOutBecause;  // a part of the reason it is left out
    };

    // Three clients that are debited, then three that are left out. The order matters: the
    // read-back test walks this table and the entries side by side. Another client that can be
    // debited also changes the counts of 3 and 4, the offset's trace number and the debit sum in
    // the tests below.
    static QList<Client> clients()
    {
        // The amounts straddle the limit of 25000.00 by a cent: 25000.00 is taken, 25000.01 is
        // not. The accounts lose what is no digit, so "12D345678" becomes 12345678. The long name
        // is cut to 22 characters, the last of them the blank after ANGSTROM, so 21 remain once
        // trimmed. Routing number 021000022 fails because its weighted sum (weights 3, 7, 1) is
        // 31, no multiple of 10; 021000021 gives 30.
        return {
            {QStringLiteral("Zoë Núñez"),
             QStringLiteral("091000019"),
             QStringLiteral("44001122"),
             QStringLiteral("0.01"),
             QStringLiteral("3001"),
             QStringLiteral("ZOE NUNEZ"),
             QStringLiteral("44001122"),
             {}},
            {QStringLiteral("Renée Dubois-Ångström de la Fuente"),
             QStringLiteral("011000138"),
             QStringLiteral("9876 5432 1"),
             QStringLiteral("25000.00"),
             QStringLiteral("2044"),
             QStringLiteral("RENEE DUBOIS-ANGSTROM"),
             QStringLiteral("987654321"),
             {}},
            {QStringLiteral("Jürgen Groß"),
             QStringLiteral("021000021"),
             QStringLiteral("12D345678"),
             QStringLiteral("349.99"),
             QStringLiteral("1001"),
             QStringLiteral("JURGEN GROSS"),
             QStringLiteral("12345678"),
             {}},
            {QStringLiteral("Marcus Lee"),
             QStringLiteral("021000022"),
             QStringLiteral("55501234"),
             QStringLiteral("42.75"),
             QStringLiteral("501"),
             {},
             {},
             QStringLiteral("check digit")},
            {QStringLiteral("Over Limit"),
             QStringLiteral("021000021"),
             QStringLiteral("55501235"),
             QStringLiteral("25000.01"),
             QStringLiteral("502"),
             {},
             {},
             QStringLiteral("over the limit")},
            {QStringLiteral("李小龍"),
             QStringLiteral("021000021"),
             QStringLiteral("55501236"),
             QStringLiteral("10.00"),
             QStringLiteral("503"),
             {},
             {},
             QStringLiteral("cannot carry")},
        };
    }

    // Declared before the store, so that it is destroyed after it: the store's file lies in this
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ClientStore> m_store;
    // What is handed to send() and draft(): the position in the table, counted from 1, and the key
    // the store gave on insert.
    QList<AchSender::Client> m_clients;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Makes a new sender at every call, so a modifier that moves on from one file to the next
    // cannot come from something a sender object remembered. Needs init() to have run, as it
    // dereferences the store.
    AchSender sender() const
    {
        AchSender::Settings settings;
        settings.achSettingsPath = path(QStringLiteral("ach.txt"));
        settings.amountLimitPath = path(QStringLiteral("amountlimit.txt"));
        settings.lockWaitMs = 5000;
        return AchSender(*m_store, settings);
    }

    // Rounds, since a decimal amount times 100 may land just beside the whole cent in a double,
    // and cutting it would lose a cent: "349.99" gives 34999. Text that is no number gives 0.
    static qint64 cents(const QString& amount) { return qRound64(amount.toDouble() * 100); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with a new store and its first file is the first of the day.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        // The limit that the table's 25000.00 and 25000.01 are chosen around.
        writeTestFile(path(QStringLiteral("amountlimit.txt")), "25000.00\n");
        auto opened = ClientStore::open(path(QStringLiteral("check.mdb")));
        // A failure here ends init(), and Qt Test then skips the test itself, so no test runs on a
        // null store.
        QVERIFY2(opened, qPrintable(opened.error()));
        m_store = std::move(opened.value());
        // One test object serves all the tests, so the keys of the store before must go.
        m_clients.clear();
        int number = 0;
        for (const Client& client : clients()) {
            ClientRecord record;
            // The name is stored in address1; it comes back as the entry's name field or, for a
            // client left out, in the list of reasons.
            record[ClientRecord::address1] = client.name;
            record[ClientRecord::transit] = client.transit;
            record[ClientRecord::account] = client.account;
            record[ClientRecord::amount] = client.amount;
            record[ClientRecord::checknumber] = client.checknumber;
            const Result<qint64> key = m_store->insert(record);
            QVERIFY2(key, qPrintable(key.error()));
            m_clients.append({++number, key.value()});
        }
    }
    // The store goes first, because Windows does not delete a file that is still open and the
    // folder could then not be removed.
    void cleanup()
    {
        m_store.reset();
        m_dir.reset();
    }

    // Each SEC code is sent with and without an offset. TEL and WEB also get one single and one
    // recurring row each; PPD needs no such pair, as its payment type is expected blank.
    void aFileReadsBackByTheLayouts_data()
    {
        QTest::addColumn<QString>("sec");
        QTest::addColumn<bool>("offset");
        QTest::addColumn<bool>("recurring");
        QTest::newRow("TEL") << QStringLiteral("TEL") << false << false;
        QTest::newRow("TEL offset recurring") << QStringLiteral("TEL") << true << true;
        QTest::newRow("WEB") << QStringLiteral("WEB") << false << true;
        QTest::newRow("WEB offset") << QStringLiteral("WEB") << true << false;
        QTest::newRow("PPD") << QStringLiteral("PPD") << false << false;
        QTest::newRow("PPD offset") << QStringLiteral("PPD") << true << false;
    }
    // Checks the file from the outside in: clients left out, blocking, file header, batch header,
    // entries, then the two control records. Hash and debit total are added up from the entries as
    // read, so the control records are held against the file's own content.
    void aFileReadsBackByTheLayouts()
    {
        QFETCH(QString, sec);
        QFETCH(bool, offset);
        QFETCH(bool, recurring);
        writeTestFile(path(QStringLiteral("ach.txt")), sampleAchSettings(offset));
        AchSender::Choice choice;
        // Dereferenced at once, so a data row must name a code that secFromText() knows.
        choice.sec = *NachaFile::secFromText(sec);
        choice.effective = QDate(2031, 3, 4);
        choice.paymentType = recurring ? NachaFile::PaymentType::Recurring : NachaFile::PaymentType::Single;
        QByteArray bytes;
        // Taken before the file is made, as the lower bound for the creation date checked below.
        const QDateTime before = QDateTime::currentDateTime();
        const Result<AchSender::Written> written = sender().send(
            m_clients, choice, QStringLiteral("ACH file test.ach"), [&bytes](const QByteArray& made) {
                // Keeps a copy outside the lambda and reports success, so that send() completes
                // without a file being written to disk.
                bytes = made;
                return succeeded();
            });
        QVERIFY2(written, qPrintable(written.error()));

        // The clients that cannot be debited are named with their reasons.
        QStringList leftOut;
        // Joined as "name:reason", so that one search can tie a reason to its client.
        for (const AchSender::LeftOut& out : written->prepared.leftOut)
            leftOut.append(out.name + u':' + out.reason);
        int expectedLeftOut = 0;
        for (const Client& client : clients()) {
            if (client.expectedName.isEmpty()) {
                ++expectedLeftOut;
                // The first filter finds the client, with the colon marking the end of the name,
                // and the second the reason; exactly one line must pass both.
                QVERIFY2(leftOut.filter(client.name + u':').filter(client.leftOutBecause).size() == 1,
                         qPrintable(leftOut.join(u'\n')));
            }
        }
        // Together with the search above this shows that nobody else was left out.
        QCOMPARE(leftOut.size(), expectedLeftOut);

        // Blocking: records of 94 characters, a whole number of blocks of 10, filled with nines.
        QVERIFY(bytes.endsWith("\r\n"));
        const NachaReader::File file = NachaReader::readFile(bytes);
        // Checked before any field is looked at, since the comparisons below mean something only
        // if the records could be split.
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        // Without an offset there are 2 headers, 3 entries and 2 controls, 7 records and 3
        // fillers; with one, 8 records and 2 fillers. Both make one block of 10.
        QCOMPARE(file.records % 10, 0);
        // Ten or more fillers would be a whole block of nothing but padding.
        QVERIFY(file.fillers < 10);

        const NachaReader::Record& header = file.header;
        QCOMPARE(header["priority"], QStringLiteral("01"));
        // The field is 10 wide, so the 9-digit routing number stands behind a blank.
        QCOMPARE(header["immediateDestination"], QStringLiteral(" 091000019"));
        QCOMPARE(header["immediateOrigin"], QStringLiteral("1234567890"));
        // The field holds a two-digit year, which Qt would place in the 1900s; the "20" in front
        // makes it a full one.
        const QDate created =
            QDate::fromString(QStringLiteral("20") + header["creationDate"], QStringLiteral("yyyyMMdd"));
        // A range and not one date, so the test also holds when midnight passes while it runs.
        QVERIFY(created >= before.date() && created <= QDate::currentDate());
        QVERIFY(QTime::fromString(header["creationTime"], QStringLiteral("HHmm")).isValid());
        // The store is new for this row, so no earlier file of the day has taken a letter.
        QCOMPARE(header["fileIdModifier"], QStringLiteral("A"));
        QCOMPARE(header["recordSize"], QStringLiteral("094"));
        QCOMPARE(header["blockingFactor"], QStringLiteral("10"));
        QCOMPARE(header["formatCode"], QStringLiteral("1"));
        QCOMPARE(header["destinationName"], QStringLiteral("FIRST BANK").leftJustified(23));
        QCOMPARE(header["originName"], QStringLiteral("SAMPLE MERCHANT").leftJustified(23));

        QCOMPARE(file.batches.size(), 1);
        const NachaReader::Batch& batch = file.batches.first();
        // 200 marks a batch of debits and credits mixed, 225 one of debits alone; the offset is
        // the credit that makes the difference.
        const QString serviceClass = offset ? QStringLiteral("200") : QStringLiteral("225");
        QCOMPARE(batch.header["serviceClass"], serviceClass);
        // The name has 15 letters and blanks, padded to the field's 16.
        QCOMPARE(batch.header["companyName"], QStringLiteral("SAMPLE MERCHANT "));
        QCOMPARE(batch.header["companyId"], QStringLiteral("1234567890"));
        QCOMPARE(batch.header["sec"], sec);
        QCOMPARE(batch.header["entryDescription"], QStringLiteral("PURCHASE  "));
        // The date as yyMMdd: 4 March 2031 gives 310304.
        QCOMPARE(batch.header["effectiveDate"], QStringLiteral("310304"));
        // Left blank by the sender, because the ACH operator fills it in.
        QCOMPARE(batch.header["settlementDate"], QStringLiteral("   "));
        QCOMPARE(batch.header["originatorStatus"], QStringLiteral("1"));
        QCOMPARE(batch.header["odfi"], QStringLiteral("09100001"));
        QCOMPARE(batch.header["batchNumber"], QStringLiteral("0000001"));

        // One debit per client that can be debited, in table order, then the offset.
        const QString paymentType = sec == u"PPD" ? QStringLiteral("  ")
                                    : recurring   ? QStringLiteral("R ")
                                                  : QStringLiteral("S ");
        // Sums the 8-digit rdfi fields, without check digits: 9100001 + 1100013 + 2100002 =
        // 12300016, and 21400017 once the offset's 9100001 is added.
        qint64 hash = 0;
        qint64 debits = 0;
        int sequence = 0;
        QStringList traces;
        for (const Client& client : clients()) {
            if (client.expectedName.isEmpty())
                continue;
            // Stops at a missing entry here, before at() is called with an index past the end.
            QVERIFY(sequence < batch.entries.size());
            // The increment comes after the read, so from here on sequence counts from 1 as the
            // trace numbers do: the first entry ends in 0000001.
            const NachaReader::Record& entry = batch.entries.at(sequence++);
            // 27 is a debit to a checking account; the offset further down has 22, a credit to
            // one.
            QCOMPARE(entry["transactionCode"], QStringLiteral("27"));
            QCOMPARE(entry["rdfi"] + entry["checkDigit"], client.transit);
            QCOMPARE(entry["account"], client.expectedAccount.leftJustified(17));
            QCOMPARE(entry["amount"].toLongLong(), cents(client.amount));
            // The number alone would not show lost leading zeros: one cent must be written
            // 0000000001.
            QCOMPARE(entry["amount"].size(), 10);
            QCOMPARE(entry["identification"], client.checknumber.leftJustified(15));
            QCOMPARE(entry["name"], client.expectedName.leftJustified(22));
            QCOMPARE(entry["paymentType"], paymentType);
            QCOMPARE(entry["addenda"], QStringLiteral("0"));
            QCOMPARE(entry["trace"],
                     QStringLiteral("09100001") + QString::number(sequence).rightJustified(7, u'0'));
            // Debits only; the offset's trace is left out here on purpose for the last comparison
            // of this test.
            traces.append(entry["trace"]);
            hash += entry["rdfi"].toLongLong();
            debits += entry["amount"].toLongLong();
        }
        QCOMPARE(sequence, 3);
        if (offset) {
            // The offset follows the three debits as the fourth entry and takes the next trace
            // number.
            QCOMPARE(batch.entries.size(), 4);
            const NachaReader::Record& credit = batch.entries.last();
            QCOMPARE(credit["transactionCode"], QStringLiteral("22"));
            QCOMPARE(credit["rdfi"] + credit["checkDigit"], QStringLiteral("091000019"));
            QCOMPARE(credit["account"], QStringLiteral("123456789").leftJustified(17));
            // One credit for the sum of the debits, so debits and credits of the batch balance.
            QCOMPARE(credit["amount"].toLongLong(), debits);
            QCOMPARE(credit["trace"], QStringLiteral("091000010000004"));
            // The hash covers credits as well as debits.
            hash += credit["rdfi"].toLongLong();
        } else {
            QCOMPARE(batch.entries.size(), 3);
        }
        const qint64 credits = offset ? debits : 0;
        // Worked from the table and not from the entries: 1 + 2500000 + 34999 = 2535000 cents. It
        // would catch a debit that is missing from both the entries and the control records.
        QCOMPARE(debits, cents(QStringLiteral("0.01")) + cents(QStringLiteral("25000.00")) +
                             cents(QStringLiteral("349.99")));

        QCOMPARE(batch.control["serviceClass"], serviceClass);
        QCOMPARE(batch.control["entryCount"].toInt(), batch.entries.size());
        // With sums this small the remainder changes nothing; theEntryHashKeepsItsLastTenDigits()
        // covers the cut.
        QCOMPARE(batch.control["entryHash"].toLongLong(), hash % 10000000000LL);
        QCOMPARE(batch.control["debitTotal"].toLongLong(), debits);
        QCOMPARE(batch.control["creditTotal"].toLongLong(), credits);
        QCOMPARE(batch.control["companyId"], QStringLiteral("1234567890"));
        QCOMPARE(batch.control["authentication"], QString(19, u' '));
        QCOMPARE(batch.control["odfi"], QStringLiteral("09100001"));
        QCOMPARE(batch.control["batchNumber"], QStringLiteral("0000001"));

        QCOMPARE(file.control["batchCount"].toInt(), 1);
        // The fillers count too: 10 records make 1 block.
        QCOMPARE(file.control["blockCount"].toInt(), file.records / 10);
        QCOMPARE(file.control["entryCount"].toInt(), batch.entries.size());
        // There is one batch, so the file's control record repeats that batch's hash and totals.
        QCOMPARE(file.control["entryHash"].toLongLong(), hash % 10000000000LL);
        QCOMPARE(file.control["debitTotal"].toLongLong(), debits);
        QCOMPARE(file.control["creditTotal"].toLongLong(), credits);
        QCOMPARE(file.control["reserved"], QString(39, u' '));
        // One list per batch, with the three debits' traces alone even when the file has an
        // offset.
        QCOMPARE(written->file.traceNumbers, QList<QStringList>{traces});
    }

    // A second file the same day gets the next file ID modifier; a dry run reserves none.
    void aSecondFileOfTheDayGetsTheNextModifier()
    {
        writeTestFile(path(QStringLiteral("ach.txt")), sampleAchSettings(false));
        AchSender::Choice choice;
        choice.effective = QDate(2031, 3, 4);
        QStringList modifiers;
        for (int run = 0; run < 3; ++run) {
            // From the second run on the clients have already been debited, so the choice has to
            // allow them again.
            choice.reprint = run > 0;
            // Drafted before each send: had the draft reserved a letter, the file sent after it
            // would carry the following one and the comparison below would fail.
            const Result<AchSender::Written> drafted = sender().draft(m_clients, choice);
            QVERIFY2(drafted, qPrintable(drafted.error()));
            QByteArray bytes;
            const Result<AchSender::Written> written =
                sender().send(m_clients, choice, QStringLiteral("ACH file %1.ach").arg(run),
                              [&bytes](const QByteArray& made) {
                                  bytes = made;
                                  return succeeded();
                              });
            QVERIFY2(written, qPrintable(written.error()));
            QCOMPARE(drafted->modifier, written->modifier);
            // Taken from the bytes, so the letter in the file itself is checked as well as the one
            // reported.
            modifiers.append(NachaReader::readFile(bytes).header["fileIdModifier"]);
        }
        QCOMPARE(modifiers, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }

    // An output that fails leaves no entry in the register: the next file takes the same clients.
    void aFailedOutputRecordsNothing()
    {
        writeTestFile(path(QStringLiteral("ach.txt")), sampleAchSettings(true));
        AchSender::Choice choice;
        choice.effective = QDate(2031, 3, 4);
        const Result<AchSender::Written> refused =
            sender().send(m_clients, choice, QStringLiteral("ACH file x.ach"), [](const QByteArray&) {
                // Stands for an output that cannot be written; send() has to hand this text back
                // unchanged.
                return failed(QStringLiteral("Cannot write x.ach: disk full"));
            });
        QVERIFY(!refused);
        QCOMPARE(refused.error(), QStringLiteral("Cannot write x.ach: disk full"));
        // Uses the same choice, without reprint set, so clients recorded by the failed send would
        // be missing from ready. The letter has to be A still, as the failed file used none up.
        const Result<AchSender::Written> again = sender().draft(m_clients, choice);
        QVERIFY2(again, qPrintable(again.error()));
        QCOMPARE(again->prepared.ready.size(), 3);
        QCOMPARE(again->modifier, u'A');
    }

    // The default effective date is the next banking day: weekends and the Federal Reserve's holidays
    // skipped, a Sunday holiday kept on the Monday, a Saturday one closing no day.
    void theNextBankingDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("next");
        // Friday 1 January is the holiday and the weekend follows, so Thursday 31 December leads
        // to Monday 4 January.
        QTest::newRow("new year's day, a friday") << QDate(2026, 12, 31) << QDate(2027, 1, 4);
        QTest::newRow("christmas, a friday") << QDate(2026, 12, 24) << QDate(2026, 12, 28);
        // 4 July 2027 is a Sunday, so Monday the 5th is closed and Friday the 2nd leads to Tuesday
        // the 6th.
        QTest::newRow("independence day on a sunday") << QDate(2027, 7, 2) << QDate(2027, 7, 6);
        // 19 June 2027 is a Saturday; the Friday before it stays a banking day.
        QTest::newRow("juneteenth on a saturday") << QDate(2027, 6, 17) << QDate(2027, 6, 18);
        QTest::newRow("thanksgiving") << QDate(2027, 11, 24) << QDate(2027, 11, 26);
        QTest::newRow("martin luther king day") << QDate(2027, 1, 15) << QDate(2027, 1, 19);
        QTest::newRow("labor day") << QDate(2026, 9, 4) << QDate(2026, 9, 8);
        // The day that is named is the result: Monday 1 March leads to Tuesday 2 March.
        QTest::newRow("an ordinary tuesday") << QDate(2027, 3, 1) << QDate(2027, 3, 2);
    }
    // Ties the two functions together: the day that nextBankingDay() gives must be accepted as an
    // effective date, and every day it passed over must be refused.
    void theNextBankingDay()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, next);
        QCOMPARE(AchSender::nextBankingDay(day), next);
        QVERIFY(!AchSender::effectiveDateProblem(next, day));
        // For New Year's row this tries 1, 2 and 3 January; where the next day is already a
        // banking day the loop does not run.
        for (QDate between = day.addDays(1); between < next; between = between.addDays(1))
            QVERIFY2(AchSender::effectiveDateProblem(between, day),
                     qPrintable(between.toString(Qt::ISODate)));
    }

    // Entry hashes beyond 10 digits keep their last 10.
    void theEntryHashKeepsItsLastTenDigits()
    {
        // Starts from settings read from a path that does not exist and fills in the values
        // needed. The problems read() reports for the file are not looked at; valueProblems()
        // below judges the values alone.
        AchSettings settings = AchSettings::read(QStringLiteral("/nonexistent"));
        settings.immediateDestination = QStringLiteral("091000019");
        settings.immediateOrigin = QStringLiteral("1234567890");
        settings.companyName = QStringLiteral("SAMPLE");
        settings.companyId = QStringLiteral("1234567890");
        settings.originatingDfi = QStringLiteral("09100001");
        settings.entryDescription = QStringLiteral("PURCHASE");
        QVERIFY(settings.valueProblems().isEmpty());
        NachaFile::Batch batch;
        batch.effective = QDate(2031, 3, 4);
        // The largest 8-digit number, so that few entries are needed to pass 10 digits. Its check
        // digit is 2: 9 times the weights' sum of 32 is 288, and 290 is the next multiple of 10.
        const QString routing = QStringLiteral("99999999") +
                                QString::number(*AchSettings::checkDigit(QStringLiteral("99999999")));
        // 100 entries would give 9,999,999,900, which still fits in 10 digits; from 101 on the sum
        // is too long.
        for (int i = 0; i < 200; ++i)
            batch.debits.append(
                {QStringLiteral("CLIENT"), routing, QStringLiteral("1"), 100, QString::number(i)});
        // Calls the writer directly, with no store, client checks or register in between.
        const NachaFile::Written written =
            NachaFile::write(settings, QDateTime::currentDateTime(), u'A', {batch});
        const NachaReader::File file = NachaReader::readFile(written.bytes);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        // 200 * 99,999,999 = 19,999,999,800
        QCOMPARE(file.batches.first().control["entryHash"], QStringLiteral("9999999800"));
        // The file's control record is cut in the same way: the leading 1 is dropped, not the last
        // digit.
        QCOMPARE(file.control["entryHash"], QStringLiteral("9999999800"));
        // 200 entries and 4 header and control records make 204, so 6 fillers complete the 21st
        // block.
        QCOMPARE(file.records, 210);
        QCOMPARE(file.control["blockCount"].toInt(), 21);
        QCOMPARE(file.fillers, 6);
    }
};

// No widget is used, so the test runs without a GUI application. The .moc include belongs to a
// Q_OBJECT class declared in a source file.
QTEST_GUILESS_MAIN(TestAchFile)
#include "test_achfile.moc"

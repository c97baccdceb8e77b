#include "amount/amountcheck.h"
#include "amount/amountlimit.h"
#include "amount/longhand.h"
#include "common/datafolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kWrittenMessage = QStringLiteral("Limited value of 999.99 or less in this version.");
const QString kAbsent = QStringLiteral("<no file>");
} // namespace

Q_DECLARE_METATYPE(AmountCheck::Verdict)

// amountlimit.txt: the limit it sets for the amount check, read bounded and strictly; a damaged file
// named with its line while the written limit of 999.99 holds.
class TestAmountLimit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path() const { return QDir(m_dir->path()).filePath(AmountLimit::fileName()); }
    void write(const QByteArray& bytes) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Each limit with an amount at it, below it and above it: the verdict, the amount box after the
    // check and the message of an amount over the limit. Without the file, or with 999.99 in it, the
    // written message and box text hold exactly.
    void amountAgainstTheLimit_data()
    {
        using V = AmountCheck::Verdict;
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<AmountCheck::Verdict>("verdict");
        QTest::addColumn<QString>("amountBox");
        QTest::addColumn<QString>("message");

        const QString at25000 = QStringLiteral("Limited value of 25,000.00 or less.");
        const QString atHighest = QStringLiteral("Limited value of 99,999,999.99 or less.");
        struct Limit
        {
            const char* name;
            QString file;
            QString at, below, above, box, message;
            QString atShown, belowShown;
        };
        const Limit limits[] = {
            {"absent", kAbsent, "999.99", "999.98", "999.991", "$999.99", kWrittenMessage, "$999.99",
             "$999.98"},
            {"999.99", "999.99\n", "999.99", "1.00", "1000.00", "$999.99", kWrittenMessage, "$999.99",
             "$1.00"},
            {"25000.00", "25000.00\n", "25000.00", "24999.99", "25000.01", "$25,000.00", at25000,
             "$25,000.00", "$24,999.99"},
            {"99999999.99", "99999999.99", "99999999.99", "12345.67", "100000000.00", "$99,999,999.99",
             atHighest, "$99,999,999.99", "$12,345.67"},
        };
        for (const Limit& limit : limits) {
            QTest::addRow("%s: at", limit.name)
                << limit.file << limit.at << V::Accepted << limit.atShown << QString();
            QTest::addRow("%s: below", limit.name)
                << limit.file << limit.below << V::Accepted << limit.belowShown << QString();
            QTest::addRow("%s: above", limit.name)
                << limit.file << limit.above << V::OverLimit << limit.box << limit.message;
        }
        // The box's own currency form of an amount over the limit is over it too, not an invalid text.
        QTest::newRow("25000.00: shown form above")
            << "25000.00"
            << "$25,000.50" << V::OverLimit << "$25,000.00" << at25000;
        QTest::newRow("25000.00: typed with grouping above")
            << "25000.00"
            << "99,999,999.99" << V::OverLimit << "$25,000.00" << at25000;
        QTest::newRow("99999999.99: far above")
            << "99999999.99"
            << "123456789012345678901234567890" << V::OverLimit << "$99,999,999.99" << atHighest;
        // A lower limit of the merchant's own has the new form of the message.
        QTest::newRow("500.00: above") << "500.00"
                                       << "500.01" << V::OverLimit << "$500.00"
                                       << "Limited value of 500.00 or less.";
    }
    void amountAgainstTheLimit()
    {
        QFETCH(QString, file);
        QFETCH(QString, typed);
        QFETCH(AmountCheck::Verdict, verdict);
        QFETCH(QString, amountBox);
        QFETCH(QString, message);
        if (file != kAbsent)
            write(file.toLatin1());

        const AmountLimit limit = AmountLimit::read(path());
        QVERIFY2(limit.problem().isEmpty(), qPrintable(limit.problem()));
        AmountCheck check(limit);
        const AmountCheck::Outcome outcome = check.check(typed);
        QCOMPARE(outcome.verdict, verdict);
        QCOMPARE(outcome.amountText.value_or(typed), amountBox);
        QCOMPARE(outcome.message ? outcome.message->text : QString(), message);
        if (verdict == AmountCheck::Verdict::Accepted) {
            QCOMPARE(*outcome.longhand, Longhand::words(outcome.cents));
            QVERIFY(!outcome.longhand->isEmpty());
            // What the box shows after the check passes it again unchanged.
            QCOMPARE(check.check(*outcome.amountText).amountText, outcome.amountText);
        } else {
            // The words follow the limit the box is cut to, at once.
            QCOMPARE(outcome.longhand, Longhand::words(limit.cents()));
            QVERIFY(outcome.focusBack);
            // The text the box is set to passes the next check.
            QCOMPARE(check.check(*outcome.amountText).verdict, AmountCheck::Verdict::Accepted);
        }
    }

    // A damaged file: the message names the file and the line, and the written limit holds until it is
    // corrected or removed; an amount over 999.99 is refused with the written message and the reason.
    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("grouped") << QByteArray("25,000.00\n")
                                 << R"(line 1 ("25,000.00"): it is not an amount written with digits)";
        QTest::newRow("letters") << QByteArray("lots\n") << R"(line 1 ("lots"): it is not an amount)";
        QTest::newRow("dollar sign") << QByteArray("$25000.00") << R"(line 1 ("$25000.00"): it is not)";
        QTest::newRow("three decimals")
            << QByteArray("25000.001\n") << R"(line 1 ("25000.001"): an amount has at most two decimals.)";
        QTest::newRow("negative") << QByteArray("-25000.00\n")
                                  << R"(line 1 ("-25000.00"): a limit cannot be negative.)";
        QTest::newRow("over the maximum")
            << QByteArray("100000000.00\n")
            << R"(line 1 ("100000000.00"): the limit is at most 99,999,999.99.)";
        QTest::newRow("far over the maximum")
            << QByteArray("000123456789012345678901234567890") << "the limit is at most 99,999,999.99.";
        QTest::newRow("below a dollar") << QByteArray("0.99") << "a check is drawn for 1.00 at least.";
        QTest::newRow("second line")
            << QByteArray("25000.00\r\n\r\n5000.00\r\n")
            << R"(line 3 ("5000.00") is more than the one line with the amount (line 1).)";
        QTest::newRow("empty") << QByteArray() << "is damaged: it holds no amount.";
        QTest::newRow("blank lines only") << QByteArray(" \n\n") << "is damaged: it holds no amount.";
        QTest::newRow("point without decimals") << QByteArray("25000.") << R"(line 1 ("25000."): it is not)";
        QTest::newRow("too large") << QByteArray(5000, '1')
                                   << "it is larger than an amount limit file can be.";
    }
    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        write(bytes);

        const Result<qint64> read = AmountLimit::readFile(path());
        QVERIFY(!read);
        QVERIFY2(read.error().contains(reason), qPrintable(read.error()));
        QVERIFY2(read.error().startsWith(
                     QStringLiteral("The amount limit file %1 ").arg(QDir::toNativeSeparators(path()))),
                 qPrintable(read.error()));
        QVERIFY(read.error().endsWith(
            QStringLiteral("Until it is corrected or removed, checks are limited to 999.99.")));

        const AmountLimit limit = AmountLimit::read(path());
        QCOMPARE(limit.cents(), AmountLimit::kWrittenCents);
        QCOMPARE(limit.problem(), read.error());
        AmountCheck check(limit);
        QCOMPARE(check.check(QStringLiteral("999.99")).verdict, AmountCheck::Verdict::Accepted);
        const AmountCheck::Outcome over = check.check(QStringLiteral("1000.00"));
        QCOMPARE(over.verdict, AmountCheck::Verdict::OverLimit);
        QCOMPARE(over.message->text, kWrittenMessage + QStringLiteral("\n\n") + read.error());
        QCOMPARE(*over.amountText, QStringLiteral("$999.99"));
        // Reading never changes the file.
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void folderInPlaceOfTheFile()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(AmountLimit::fileName()));
        const AmountLimit limit = AmountLimit::read(path());
        QCOMPARE(limit.cents(), AmountLimit::kWrittenCents);
        QVERIFY2(limit.problem().contains(QStringLiteral("it is not a regular file.")),
                 qPrintable(limit.problem()));
    }

    // Forms the file may hold: blanks around the amount, blank lines, one decimal or none, any line end.
    void readableForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("no line end") << QByteArray("25000.00") << qint64(2500000);
        QTest::newRow("blanks and CRLF") << QByteArray("\r\n  25000.5 \r\n\r\n") << qint64(2500050);
        QTest::newRow("whole dollars, CR") << QByteArray("1500\r") << qint64(150000);
        QTest::newRow("leading zeros") << QByteArray("0001.00\n") << qint64(100);
        QTest::newRow("highest") << QByteArray("99999999.99\n") << AmountLimit::kHighestCents;
    }
    void readableForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, cents);
        write(bytes);
        const Result<qint64> read = AmountLimit::readFile(path());
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(read.value(), cents);
    }

    void missingFileIsTheWrittenLimit()
    {
        const Result<qint64> read = AmountLimit::readFile(path());
        QVERIFY(read);
        QCOMPARE(read.value(), qint64(99999));
        const AmountLimit limit = AmountLimit::read(path());
        QCOMPARE(limit.overLimitMessage(), kWrittenMessage);
        QCOMPARE(limit.boxText(), QStringLiteral("$999.99"));
        QVERIFY(limit.problem().isEmpty());
    }

    // The file is written whole, in the form it is read in; a limit out of range writes nothing.
    void storeWritesTheWholeFile()
    {
        write("12.00\n");
        QVERIFY(AmountLimit::store(path(), 2500000));
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("25000.00\n"));
        file.close();
        QCOMPARE(AmountLimit::read(path()).cents(), qint64(2500000));

        const Status tooHigh = AmountLimit::store(path(), AmountLimit::kHighestCents + 1);
        QVERIFY(!tooHigh);
        QCOMPARE(tooHigh.error(), QStringLiteral("The amount limit lies between 1.00 and 99,999,999.99."));
        QVERIFY(!AmountLimit::store(path(), 99));
        QCOMPARE(AmountLimit::read(path()).cents(), qint64(2500000));

        const Status intoNowhere =
            AmountLimit::store(QDir(m_dir->path()).filePath(QStringLiteral("missing/amountlimit.txt")), 100);
        QVERIFY(!intoNowhere);
        QVERIFY(intoNowhere.error().startsWith(QStringLiteral("The amount limit cannot be saved in ")));
    }

    // No output of a command may write over it.
    void isOneOfTheDataFoldersOwnFiles()
    {
        QVERIFY(DataFolder::ownFileNames().contains(AmountLimit::fileName()));
        QVERIFY(DataFolder::use(m_dir->path()));
        QCOMPARE(AmountLimit::pathInDataFolder(), path());
    }
};

QTEST_GUILESS_MAIN(TestAmountLimit)
#include "test_amountlimit.moc"

/*
 * Writes small ach.txt files into a temporary folder, reads them with AchSettings::read() and
 * compares the values and the exact wording of the problems. The damaged files are made from one
 * good text by replacing a single piece, so each data row shows one fault and the one message it
 * must give. The folder is shared by all tests of the class, so a test that reads ach.txt writes
 * it first. The folding of names is tested on strings alone, without a file.
 */
#include "ach/achsettings.h"
#include "support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// ach.txt: read with keys in any case and values trimmed, every value checked as the bank checks it,
// a damaged line named with its number, missing keys named, a file saved whole and read back the same.
class TestAchSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The same file for every test; what an earlier test or row left there is overwritten.
    QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("ach.txt")); }

    static QByteArray good()
    {
        // Capitals in the key and blanks around the value, to show that neither reaches the
        // setting.
        return "Immediate Destination:   091000019  \r\n"
               "destination name: First Bank\r\n"
               "# the merchant's own\r\n"
               "immediate origin: 1234567890\r\n"
               "origin name: Sample Merchant\r\n"
               "\r\n"
               "company name: Sample Merchant\r\n"
               "company id: 1234567890\r\n"
               "originating dfi: 09100001\r\n"
               "entry description: PURCHASE\r\n"
               "offset account:\r\n";
    }

private slots:
    void aGoodFileIsRead()
    {
        writeTestFile(path(), good());
        const AchSettings settings = AchSettings::read(path());
        // problems holds what read() found wrong in the file; valueProblems() checks the values of
        // the object itself, wherever they came from.
        QVERIFY2(settings.problems.isEmpty(), qPrintable(settings.problems.join(u'\n')));
        QVERIFY(settings.valueProblems().isEmpty());
        QCOMPARE(settings.immediateDestination, QStringLiteral("091000019"));
        QCOMPARE(settings.destinationName, QStringLiteral("First Bank"));
        QCOMPARE(settings.companyName, QStringLiteral("Sample Merchant"));
        QCOMPARE(settings.originatingDfi, QStringLiteral("09100001"));
        // The 8 digits with their check digit worked out: 7*9 + 1*1 + 7*1 = 71, so 9 completes the
        // multiple of 10.
        QCOMPARE(settings.originatingRoutingNumber(), QStringLiteral("091000019"));
        // The key has to be there but its value may be empty, which means no offset.
        QVERIFY(settings.offsetAccount.isEmpty());

        // Saved whole and read back the same, the damaged-free file replaced.
        AchSettings changed = settings;
        // Differs from the file on disk in this one value, so the comparison below fails if
        // store() leaves the old file in place.
        changed.offsetAccount = QStringLiteral("123456789");
        QVERIFY(changed.store(path()).ok());
        QCOMPARE(AchSettings::read(path()), changed);
        QVERIFY(AchSettings::read(path()).problems.isEmpty());
    }

    // Each row gives the piece of good() to replace, what to put there, and a part of the message
    // expected.
    void aDamagedLineIsNamed_data()
    {
        QTest::addColumn<QByteArray>("replaced");
        QTest::addColumn<QByteArray>("by");
        QTest::addColumn<QString>("problem");
        // The two blanks after the number are replaced with it, so the quoted line ends at the
        // digit. 091000018 has the weighted sum 79, where 091000019 has 80.
        QTest::newRow("check digit")
            << QByteArray("091000019  ") << QByteArray("091000018")
            << QStringLiteral("line 1 (\"Immediate Destination:   091000018\") The immediate "
                              "destination \"091000018\" fails the routing number's check digit.");
        QTest::newRow("eight digits") << QByteArray("091000019  ") << QByteArray("09100001")
                                      << QStringLiteral("is no routing number: it has 9 digits.");
        // The 9-digit routing number is refused here, as this field takes it without the check
        // digit.
        QTest::newRow("odfi nine digits")
            << QByteArray("dfi: 09100001") << QByteArray("dfi: 091000019")
            << QStringLiteral("line 9 (\"originating dfi: 091000019\") The originating dfi "
                              "\"091000019\" has 8 digits");
        // 15 characters of "Sample Merchant", a blank and 8 more make the 24 in the message.
        QTest::newRow("company name long")
            << QByteArray("company name: Sample Merchant")
            << QByteArray("company name: Sample Merchant Supplies")
            << QStringLiteral("line 7 (\"company name: Sample Merchant Supplies\") The "
                              "company name \"Sample Merchant Supplies\" has 24 "
                              "characters; the bank takes at most 16.");
        QTest::newRow("description long") << QByteArray("PURCHASE") << QByteArray("PURCHASES OF")
                                          << QStringLiteral("has 12 characters; the bank takes at most 10.");
        // The three bytes are the UTF-8 form of U+674E, a character with no ASCII form to fold to.
        QTest::newRow("name not ascii")
            << QByteArray("First Bank") << QByteArray("Bank \xe6\x9d\x8e")
            << QStringLiteral("line 2 (\"destination name: Bank \u674e\") The destination name "
                              "\"Bank \u674e\" holds characters an ACH file cannot carry");
        // The prefix "id:" matters: the immediate origin has the same ten digits and would be
        // replaced as well.
        QTest::newRow("company id short") << QByteArray("id: 1234567890") << QByteArray("id: 12345")
                                          << QStringLiteral("The company id \"12345\" has 10 characters");
        QTest::newRow("offset letters")
            << QByteArray("offset account:") << QByteArray("offset account: 12AB")
            << QStringLiteral("line 11 (\"offset account: 12AB\") The offset account \"12AB\" is no "
                              "account number of 1 to 17 digits.");
        // Renaming the key also takes the origin name away, yet one problem is expected: the
        // unknown line is named and the missing key is not reported on top of it.
        QTest::newRow("unknown key") << QByteArray("origin name:") << QByteArray("originator:")
                                     << QStringLiteral(
                                            "line 5 (\"originator: Sample Merchant\") is no ACH setting");
        // Here the offset account's line is lost to the second company id, and again the repeated
        // line alone is reported, with the number of the line that came first.
        QTest::newRow("twice") << QByteArray("offset account:") << QByteArray("company id: 1234567890")
                               << QStringLiteral(
                                      "line 11 (\"company id: 1234567890\") gives the company id again "
                                      "(line 8 gave it).");
        // Leaves an empty line behind, so there is no line to quote and the message names the key
        // instead.
        QTest::newRow("missing key") << QByteArray("entry description: PURCHASE") << QByteArray()
                                     << QStringLiteral("has no line \"entry description:\".");
    }
    void aDamagedLineIsNamed()
    {
        QFETCH(QByteArray, replaced);
        QFETCH(QByteArray, by);
        QFETCH(QString, problem);
        QByteArray text = good();
        // Guards the row itself: if good() changes and no longer holds the piece, the test fails
        // here and not with a puzzling count of problems.
        QVERIFY(text.contains(replaced));
        // Replaces every occurrence, so the piece must be found once in good() for a row to damage
        // one line.
        text.replace(replaced, by);
        writeTestFile(path(), text);
        const AchSettings settings = AchSettings::read(path());
        // Exactly one, so a single fault brings no follow-up messages; it also makes first() valid
        // below.
        QCOMPARE(settings.problems.size(), 1);
        QVERIFY2(settings.problems.first().contains(problem), qPrintable(settings.problems.first()));
        QVERIFY(settings.problems.first().contains(QDir::toNativeSeparators(path())));
    }

    void aMissingFileSaysWhereToFillThemIn()
    {
        // A name that no test writes, so the result does not depend on which tests ran before.
        const AchSettings settings =
            AchSettings::read(QDir(m_dir.path()).filePath(QStringLiteral("none.txt")));
        QCOMPARE(settings.problems.size(), 1);
        QVERIFY(settings.problems.first().contains(QStringLiteral("ACH Settings...")));
    }

    void namesFoldToUpperCaseAscii_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents") << QStringLiteral("Zoë Núñez") << QStringLiteral("ZOE NUNEZ");
        // ß, Æ, ø and Ł do not break up into a letter and an accent in Unicode, so dropping
        // accents is not enough: they need spellings of their own, such as SS and AE.
        QTest::newRow("letters spelt out")
            << QStringLiteral("Groß Ærø Łódź") << QStringLiteral("GROSS AERO LODZ");
        // Outer blanks go, the two tabs become one blank, and the curly apostrophe becomes the
        // plain one.
        QTest::newRow("blanks") << QStringLiteral("  Ann\t\tO\u2019Neil ") << QStringLiteral("ANN O'NEIL");
        // What has no ASCII form is kept as it is and not dropped, so that isAlphanumeric() can
        // refuse it afterwards.
        QTest::newRow("no ascii form") << QStringLiteral("李") << QStringLiteral("李");
    }
    void namesFoldToUpperCaseAscii()
    {
        QFETCH(QString, given);
        QFETCH(QString, folded);
        QCOMPARE(AchSettings::foldedAscii(given), folded);
        // The first character decides what is expected, which works because a row's folded text is
        // either ASCII throughout or not at all. It must not be empty, as at(0) needs a character.
        QCOMPARE(AchSettings::isAlphanumeric(folded), folded.at(0).unicode() < 0x80);
    }
};

QTEST_GUILESS_MAIN(TestAchSettings)
#include "test_achsettings.moc"

/*
 * Checks the rules for a check's transit, account and check numbers, mostly through tables that
 * pair a typed text with a piece of the reason expected for it, or with an empty text where no
 * reason may come back. Qt Test runs a _data function first and then calls the test of the same
 * name once per row. The other tests cover the bare check-digit rule and the list of problems for
 * a whole check. The last table is about the filter for the MICR line, which drops what it cannot
 * print instead of reporting it.
 */
#include "records/banknumbers.h"

#include <QtTest>

// The bank numbers of a check as a bank's reader takes them: the routing number's ABA check digit, the
// characters an account or check number may hold, and what of them reaches the MICR line.
class TestBankNumbers : public QObject
{
    Q_OBJECT

private slots:
    // The check digit is right when three times digits 1, 4 and 7, plus seven times digits 2, 5
    // and 8, plus digits 3, 6 and 9 gives a multiple of 10. For 021000021 that is 3*0 + 7*4 + 2 =
    // 30.
    void transitNumbers_data()
    {
        QTest::addColumn<QString>("transit");
        QTest::addColumn<QString>("reasonPart"); // empty: the number is right
        // Routing numbers that banks publish on their own sites and sample checks.
        QTest::newRow("JPMorgan Chase, New York") << "021000021"
                                                  << "";
        QTest::newRow("Federal Reserve Bank of Boston") << "011000015"
                                                        << "";
        QTest::newRow("Bank of America, California") << "121000358"
                                                     << "";
        QTest::newRow("Bank of America, New York") << "026009593"
                                                   << "";
        QTest::newRow("Bank of America, Texas") << "111000025"
                                                << "";
        QTest::newRow("Chase, California") << "322271627"
                                           << "";
        QTest::newRow("Chase, Illinois") << "071000013"
                                         << "";
        QTest::newRow("Wells Fargo, California") << "121042882"
                                                 << "";
        QTest::newRow("Wells Fargo, Minnesota") << "091000019"
                                                << "";
        // Blanks at the ends are forgiven, while a blank between the digits is refused further
        // down.
        QTest::newRow("blanks around, as typed") << "  021000021 "
                                                 << "";
        QTest::newRow("empty: not filled in yet") << ""
                                                  << "";
        // One digit mistyped: the check digit catches every such slip.
        QTest::newRow("typo in the first digit") << "121000021"
                                                 << "check digit";
        // The fifth digit weighs 7, so a 4 in place of the 0 lifts the sum from 30 to 58.
        QTest::newRow("typo in the fifth digit") << "021040021"
                                                 << "check digit";
        QTest::newRow("typo in the check digit") << "021000022"
                                                 << "check digit";
        QTest::newRow("typo, Wells Fargo") << "121042883"
                                           << "check digit";
        // Two neighbours swapped.
        QTest::newRow("first pair swapped") << "201000021"
                                            << "check digit";
        QTest::newRow("last pair swapped") << "021000012"
                                           << "check digit";
        // Made from 121000358, whose sum is 70; with digits 6 and 7 swapped it is 64. Neighbouring
        // weights differ by an even number, so swapping two digits that differ by 5 keeps the sum
        // a multiple of 10. A new row here needs digits with another difference.
        QTest::newRow("middle pair swapped") << "121003058"
                                             << "check digit";
        QTest::newRow("swapped, Chase Illinois") << "017000013"
                                                 << "check digit";
        // Wrong length and foreign characters.
        QTest::newRow("8 digits") << "02100002"
                                  << "must be 9 digits; it has 8";
        // Both length rows hold plain digits, so the length is the one thing to complain of.
        QTest::newRow("10 digits") << "0210000210"
                                   << "must be 9 digits; it has 10";
        QTest::newRow("a letter O for a zero") << "O21000021"
                                               << "\"O\" is not one";
        QTest::newRow("a letter at the end") << "02100002A"
                                             << "\"A\" is not one";
        // Ten characters long as well as holding a dash: the reason must still name the dash, not
        // just the length.
        QTest::newRow("a dash inside") << "0210-00021"
                                       << "\"-\" is not one";
        QTest::newRow("a blank inside") << "021 000021"
                                        << "\" \" is not one";
        // Unicode counts these as digits, but a routing number takes 0 to 9 alone. There are also
        // just three of them, and still the character is what the reason speaks of.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0660\u0662\u0661") << "is not one";
    }
    void transitNumbers()
    {
        QFETCH(QString, transit);
        QFETCH(QString, reasonPart);
        const std::optional<QString> reason = BankNumbers::problem(BankNumbers::Kind::Transit, transit);
        if (reasonPart.isEmpty()) {
            // A row that passes has no reason, so value_or() supplies an empty text for the
            // failure message.
            QVERIFY2(!reason, qPrintable(reason.value_or(QString())));
        } else {
            // Ends the test when there is no reason, so the dereference below has a value.
            QVERIFY(reason);
            QVERIFY2(reason->contains(reasonPart), qPrintable(*reason));
            QVERIFY(reason->startsWith(QStringLiteral("The transit number")));
        }
    }

    // Unlike problem(), isRoutingNumber() takes the text exactly as it stands: the leading blank
    // that problem() passes over makes it false here.
    void routingNumberRule()
    {
        QVERIFY(BankNumbers::isRoutingNumber(QStringLiteral("021000021")));
        QVERIFY(!BankNumbers::isRoutingNumber(QStringLiteral(" 021000021")));
        // Nine digits, but their sum is 1: the right length is not enough.
        QVERIFY(!BankNumbers::isRoutingNumber(QStringLiteral("000000001")));
        QVERIFY(BankNumbers::isRoutingNumber(QStringLiteral("000000000"))); // the sum alone says nothing more
    }

    // These rows are about the characters allowed; numbers of different lengths pass. The kind
    // goes through the table as an int and is cast back in the test.
    void accountAndCheckNumbers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reasonPart");
        const int account = int(BankNumbers::Kind::Account);
        const int check = int(BankNumbers::Kind::CheckNumber);
        QTest::newRow("account digits") << account << "654321"
                                        << "";
        QTest::newRow("account with blanks") << account << "12 345 678"
                                             << "";
        // The capital D stands for the MICR dash. The rows for C and for a small d show how narrow
        // this exception is.
        QTest::newRow("account with the dash typed as D") << account << "123D456"
                                                          << "";
        QTest::newRow("account with the dash symbol") << account << QString::fromUtf8("123\u2449456") << "";
        // A hyphen is refused like a letter, but its reason also says what to type instead.
        QTest::newRow("account with a hyphen") << account << "123-456"
                                               << "type D for the MICR dash";
        QTest::newRow("account with a letter") << account << "12A456"
                                               << "\"A\" is not allowed";
        QTest::newRow("account with the on-us letter") << account << "123456C"
                                                       << "\"C\" is not allowed";
        QTest::newRow("account with a small d") << account << "123d456"
                                                << "\"d\" is not allowed";
        QTest::newRow("account with the transit symbol")
            << account << QString::fromUtf8("12\u2446") << "not allowed";
        // A tab has no visible form to quote, so the reason gives its code point.
        QTest::newRow("account with a tab") << account << "12\t34"
                                            << "U+0009 is not allowed";
        QTest::newRow("check number digits") << check << "1001"
                                             << "";
        QTest::newRow("check number with a letter O") << check << "10O1"
                                                      << "\"O\" is not allowed";
        QTest::newRow("check number with a hash") << check << "#1001"
                                                  << "\"#\" is not allowed";
    }
    void accountAndCheckNumbers()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, reasonPart);
        const std::optional<QString> reason = BankNumbers::problem(BankNumbers::Kind(kind), value);
        if (reasonPart.isEmpty()) {
            QVERIFY2(!reason, qPrintable(reason.value_or(QString())));
        } else {
            QVERIFY(reason);
            QVERIFY2(reason->contains(reasonPart), qPrintable(*reason));
            // One test serves both kinds, so the expected field name comes from name() and not
            // from a literal.
            QVERIFY(reason->contains(BankNumbers::name(BankNumbers::Kind(kind))));
        }
    }

    // The transit number's problem comes before the account's, and a number without a problem is
    // left out: the good 1001 adds no entry.
    void problemsOfACheckInOrder()
    {
        const QList<BankNumbers::Problem> problems = BankNumbers::problems(
            QStringLiteral(" 02100002 "), QStringLiteral("12-34"), QStringLiteral("1001"));
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems[0].kind, BankNumbers::Kind::Transit);
        // The value is reported without the blanks typed around it.
        QCOMPARE(problems[0].value, QStringLiteral("02100002"));
        QCOMPARE(problems[1].kind, BankNumbers::Kind::Account);
        // One reason to a line, with no line break after the last.
        QCOMPARE(BankNumbers::describe(problems), problems[0].reason + u'\n' + problems[1].reason);
        // An empty check number counts as not filled in, not as a problem.
        QVERIFY(BankNumbers::problems(QStringLiteral("021000021"), QStringLiteral("654321"), QString())
                    .isEmpty());
    }

    // Only the 14 E-13B characters (and the blank) reach the MICR line: the font draws nothing else.
    void micrCharacters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits and blanks") << "12 34"
                                           << "12 34";
        QTest::newRow("dash typed as D") << "12D34"
                                         << "12D34";
        QTest::newRow("dash symbol") << QString::fromUtf8("12\u244934") << "12D34";
        // C is kept here although problem() refuses it in an account number: the filter asks
        // whether a character can be printed, not whether it belongs in that number.
        QTest::newRow("symbol letters stay symbols") << "A12B34C"
                                                     << "A12B34C";
        // The hyphen is dropped, not turned into D.
        QTest::newRow("hyphen and other letters") << "12-3xE4"
                                                  << "1234";
        // Small letters are dropped as well, not raised to the capitals that stand for symbols.
        QTest::newRow("small letters") << "a1b2c3d"
                                       << "123";
        // U+2446, U+2447 and U+2448 become A, B and C, so the symbol and its letter give the same
        // output.
        QTest::newRow("symbols of the OCR block") << QString::fromUtf8("\u24461\u24472\u24483") << "A1B2C3";
        // The accented letter, the Arabic-Indic digit and the tab go; 12 and 3 remain.
        QTest::newRow("other characters") << QString::fromUtf8("\u00e912\u06613\t") << "123";
        QTest::newRow("nothing left") << "xyz"
                                      << "";
    }
    void micrCharacters()
    {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        QCOMPARE(BankNumbers::micrCharacters(value), kept);
    }
};

// No window is made, so a core application is enough.
QTEST_GUILESS_MAIN(TestBankNumbers)
#include "test_banknumbers.moc"

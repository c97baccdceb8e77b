/*
 * Checks how dollar amounts and dates are turned into text and read back, mostly while the
 * program's default locale varies. Many tests take their rows from a paired data function, set the
 * default locale, then call static functions of Money or Clock and compare the results. Amounts
 * are whole cents in a qint64, and a missing amount is an empty optional, which the tables write
 * as -1. The default locale and the clock's idea of today are shared by the whole process, so
 * tests that change them rely on a reset before or after.
 */
#include "common/clock.h"
#include "common/money.h"

#include <QTest>

// The locales a merchant may run the program in: comma and point decimals, and none at all.
QList<QLocale> locales()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates),
            QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German, QLocale::Germany),
            QLocale(QLocale::French, QLocale::France), QLocale::c()};
}

// Qt Test runs each private slot as a test, except init and the slots ending in _data. Such a slot
// fills the table for the test of the same name without the suffix, so the two must be renamed
// together.
class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test row. A failing QCOMPARE returns from the test at once, so without
    // this the locale a loop had reached would leak into the next row.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void currencyText_data()
    {
        // The stream operators check each value's type against its column when the test runs, so a
        // bare int such as 2500 would not match. That is why the cents are wrapped in qint64.
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(2500) << QStringLiteral("$25.00");
        QTest::newRow("cents") << qint64(725) << QStringLiteral("$7.25");
        QTest::newRow("check amount") << qint64(34999) << QStringLiteral("$349.99");
        QTest::newRow("grouping") << qint64(123456789) << QStringLiteral("$1,234,567.89");
        QTest::newRow("thousand") << qint64(100000) << QStringLiteral("$1,000.00");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("$0.00");
        QTest::newRow("negative") << qint64(-550) << QStringLiteral("($5.50)");
    }
    // Dollars are shown the same way whatever the user's locale, and read back as the same amount.
    void currencyText()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        for (const QLocale& locale : locales()) {
            QLocale::setDefault(locale);
            QCOMPARE(Money::currencyText(cents), text);
            // The two decimals make the round trip work where the comma is a decimal sign:
            // "$1,000.00" can only be one thousand, while a bare "$1,000" would read two ways in
            // German or French.
            QCOMPARE(Money::centsFromBoxText(text), std::optional<qint64>(cents));
        }
    }

    void storedText_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("cents") << qint64(12550) << QStringLiteral("125.50");
        // Stored text must have no thousands separators, because a record column refuses
        // "1,234.50" as an amount.
        QTest::newRow("no grouping") << qint64(123450) << QStringLiteral("1234.50");
        // Five cents must be padded to two decimals: "0.05", not "0.5".
        QTest::newRow("small") << qint64(5) << QStringLiteral("0.05");
        QTest::newRow("negative") << qint64(-500) << QStringLiteral("-5.00");
    }
    void storedText()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        for (const QLocale& locale : locales()) {
            QLocale::setDefault(locale);
            QCOMPARE(Money::storedText(cents), text);
            QCOMPARE(Money::centsFromStored(text), std::optional<qint64>(cents));
            // Ties the stored form to the shown one: 12550 cents is stored as "125.50" and must
            // show just as currencyText writes it, "$125.50". For a negative amount the minus sign
            // gives way to parentheses.
            QCOMPARE(Money::shownAmount(text), Money::currencyText(cents));
        }
    }

    void centsFromDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: not a number
        QTest::newRow("plain") << "12.50" << qint64(1250);
        QTest::newRow("no point") << "25" << qint64(2500);
        QTest::newRow("one decimal") << "12.5" << qint64(1250);
        // Rounding has to work on the decimal digits. As a binary double 1.005 lies slightly below
        // its written value, so multiplying by 100 and rounding could give 100 instead of 101.
        QTest::newRow("half rounds up") << "1.005" << qint64(101);
        QTest::newRow("below half") << "1.0049999" << qint64(100);
        // The carry runs through every digit: 999.995 rounds up to 1000.00, which is 100000 cents.
        QTest::newRow("nines carry") << "999.995" << qint64(100000);
        QTest::newRow("leading point") << ".99" << qint64(99);
        QTest::newRow("trailing point") << "7." << qint64(700);
        // A point may lack digits on one side, as in ".99" and "7.", but not on both.
        QTest::newRow("lone point") << "." << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letter") << "12a.50" << qint64(-1);
        QTest::newRow("two points") << "1.2.3" << qint64(-1);
        // The limit here is on length, not on overflow: these sixteen digits times 100 would still
        // fit in a qint64.
        QTest::newRow("too long") << "1234567890123456" << qint64(-1);
    }
    void centsFromDecimal()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const auto result = Money::centsFromDecimal(text, u'.');
        // An empty optional becomes the table's -1, so a row cannot expect an amount of minus one
        // cent.
        QCOMPARE(result.value_or(-1), cents);
    }

    // The amount column is read without the locale: only a plain decimal with "." is an amount, and the
    // box shows it as dollars; any other text is shown as it is.
    void shownAmount_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cents") << "125.50"
                               << "$125.50";
        QTest::newRow("whole") << "25"
                               << "$25.00";
        QTest::newRow("one decimal, over a thousand") << "1234.5"
                                                      << "$1,234.50";
        // Blanks around the number are dropped once it reads as an amount.
        QTest::newRow("blanks") << " 7.25 "
                                << "$7.25";
        QTest::newRow("decimal comma stays") << "12,50"
                                             << "12,50";
        QTest::newRow("grouped stays") << "1,234.5"
                                       << "1,234.5";
        // Text that already has the dollar sign is not a plain decimal, so it passes through
        // unchanged.
        QTest::newRow("currency form stays") << "$25.00"
                                             << "$25.00";
        QTest::newRow("not a number") << "abc"
                                      << "abc";
        QTest::newRow("empty") << ""
                               << "";
    }
    void shownAmount()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        for (const QLocale& locale : locales()) {
            QLocale::setDefault(locale);
            QCOMPARE(Money::shownAmount(stored), shown);
        }
    }

    // The amount rule, in the three locales a merchant types amounts in. Each row: the text, then what
    // it reads as in en_US, de_DE and fr_FR: an amount in cents, none, or two amounts (the separator
    // read between the thousands, then as the decimal point).
    void readAmount_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");       // -1: no single amount
        QTest::addColumn<qint64>("asThousands"); // -1: the text does not read two ways
        QTest::addColumn<qint64>("asDecimalPoint");
        // What one text should give in one locale. With all three fields left at -1 the text is
        // refused outright; cents is set for a single reading, the other two for a double one.
        struct Reads
        {
            qint64 cents = -1;
            qint64 asThousands = -1;
            qint64 asDecimalPoint = -1;
        };
        const auto amount = [](qint64 cents) { return Reads{cents, -1, -1}; };
        const Reads none;
        const auto two = [](qint64 thousands, qint64 point) { return Reads{-1, thousands, point}; };
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale french(QLocale::French, QLocale::France);
        // Adds three table rows for one text, one per locale, tagged for example "de_DE 1.234" so
        // that a failure names both.
        const auto row = [&](const QString& text, Reads inUs, Reads inGerman, Reads inFrench) {
            const std::pair<const char*, std::pair<QLocale, Reads>> cases[] = {
                {"en_US", {us, inUs}}, {"de_DE", {german, inGerman}}, {"fr_FR", {french, inFrench}}};
            // The binding called locale is itself a pair: first is the QLocale, second the
            // expected Reads.
            for (const auto& [name, locale] : cases) {
                QTest::addRow("%s %s", name, qPrintable(text))
                    << locale.first << text << locale.second.cents << locale.second.asThousands
                    << locale.second.asDecimalPoint;
            }
        };
        // US grouping in every locale.
        row("12,345.67", amount(1234567), amount(1234567), amount(1234567));
        row("$12,345.67", amount(1234567), amount(1234567), amount(1234567));
        row(" $ 12,345.67 ", amount(1234567), amount(1234567), amount(1234567));
        row("1,234.5", amount(123450), amount(123450), amount(123450));
        row("1,234,567", amount(123456700), amount(123456700), amount(123456700));
        row("$1,234,567.89", amount(123456789), amount(123456789), amount(123456789));
        // German grouping with "." and decimals with ",".
        row("12.345,67", none, amount(1234567), none);
        row("1.234,00", none, amount(123400), none);
        // A separator that occurs twice can only stand between thousands, so there is no second
        // reading.
        row("1.234.567", none, amount(123456700), none);
        row("$1.234,50", none, amount(123450), none);
        // French grouping with blanks and decimals with ",".
        row("12 345,67", none, none, amount(1234567));
        row(QStringLiteral("12\u202f345,67"), none, none, amount(1234567));
        row(QStringLiteral("12\u00a0345,67"), none, none, amount(1234567));
        row("1 234", none, none, amount(123400));
        row("12 345.67", none, none, amount(1234567));
        // Read two ways: a thousand times apart, so refused with both readings.
        row("1.234", amount(123), two(123400, 123), amount(123));
        // Read with a decimal point the third decimal is rounded: 123.456 becomes 12346 cents.
        // Read as thousands it is 123456 dollars, 12345600 cents.
        row("123.456", amount(12346), two(12345600, 12346), amount(12346));
        row("1,234", amount(123400), two(123400, 123), two(123400, 123));
        row("$1,234", amount(123400), two(123400, 123), two(123400, 123));
        row("1,000", amount(100000), two(100000, 100), two(100000, 100));
        // The sign applies to both readings.
        row("-1.234", amount(-123), two(-123400, -123), amount(-123));
        // One way only, or both ways the same amount.
        row("125.50", amount(12550), amount(12550), amount(12550));
        row("12.50", amount(1250), amount(1250), amount(1250));
        // Four digits after the point are no thousands group, so even in German this is 1.2345,
        // rounded to 123 cents.
        row("1.2345", amount(123), amount(123), amount(123));
        row("125,50", none, amount(12550), amount(12550));
        row("12,5", none, amount(1250), amount(1250));
        row("$1,50", none, amount(150), amount(150));
        row("1234", amount(123400), amount(123400), amount(123400));
        // Four digits before the comma rule out grouping, which leaves 1234.567, rounded to 123457
        // cents.
        row("1234,567", none, amount(123457), amount(123457));
        row("($5.50)", amount(-550), amount(-550), amount(-550));
        row("-$5,5", none, amount(-550), amount(-550));
        row(" +$ 7.25 ", amount(725), amount(725), amount(725));
        // No amount in any of them.
        row("12,34.50", none, none, none);
        // Grouped digits may not start with a zero.
        row("$0,999.00", none, none, none);
        row("1.2.3", none, none, none);
        row("1,234.567,8", none, none, none);
        row("1 2.00", none, none, none);
        // In German and French the comma can only be the decimal sign here, as four digits follow
        // it: 12.3456 rounds to 1235 cents.
        row("12,3456", none, amount(1235), amount(1235));
        // Parentheses mean a negative amount only together with the dollar sign, as in "($5.50)".
        row("(5.50)", none, none, none);
        row(QStringLiteral("12,50\u00a0€"), none, none, none);
        row("1e2", none, none, none);
        row("", none, none, none);
    }
    void readAmount()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QFETCH(qint64, asThousands);
        QFETCH(qint64, asDecimalPoint);
        QLocale::setDefault(locale);
        const Money::AmountReading reading = Money::readAmount(text);
        // For a text with two readings cents is -1, so this also checks that centsFromBoxText
        // picks neither of them.
        QCOMPARE(Money::centsFromBoxText(text).value_or(-1), cents);
        QCOMPARE(reading.twoWays.has_value(), asThousands != -1);
        if (reading.twoWays) {
            QCOMPARE(reading.twoWays->centsAsThousands, asThousands);
            QCOMPARE(reading.twoWays->centsAsDecimalPoint, asDecimalPoint);
            // The message names both amounts.
            const QString message = Money::twoReadingsMessage(text, *reading.twoWays);
            QVERIFY2(message.contains(Money::currencyText(asThousands)), qPrintable(message));
            QVERIFY2(message.contains(Money::currencyText(asDecimalPoint)), qPrintable(message));
            // Never stored as one of its readings.
            QCOMPARE(Money::centsFromStored(Money::storedAmount(text)), std::nullopt);
            QCOMPARE(Money::centsFromRecord(Money::storedAmount(text)), std::nullopt);
        } else {
            // A single reading is stored normalised, so German "12.345,67" becomes "12345.67".
            // Text that is no amount is kept exactly as typed.
            QCOMPARE(Money::storedAmount(text), cents == -1 ? text : Money::storedText(cents));
        }
    }

    void twoReadingsMessage()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto reading = Money::readAmount(QStringLiteral("1.234"));
        QVERIFY(reading.twoWays);
        // The blanks around the typed text are left out of the message, and the amounts keep their
        // US form under the German locale.
        QCOMPARE(
            Money::twoReadingsMessage(QStringLiteral(" 1.234 "), *reading.twoWays),
            QStringLiteral("The amount \"1.234\" can be read two ways: $1,234.00, with \".\" between the "
                           "thousands, or $1.23, with \".\" as the decimal point. Please enter the amount so "
                           "that it reads one way only, such as $1,234.00 or $1.23."));
    }

    // A record's amount column is read in its own forms whatever the locale: its plain decimal, or the
    // currency form exactly as the program writes it; any other text there is no amount.
    void centsFromRecord_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("cents"); // -1: no amount
        QTest::newRow("plain") << "1234.50" << qint64(123450);
        QTest::newRow("three decimals") << "1.234" << qint64(123);
        QTest::newRow("whole") << "25" << qint64(2500);
        QTest::newRow("currency form") << "$1,234.50" << qint64(123450);
        QTest::newRow("negative currency form") << "($5.50)" << qint64(-550);
        // This form must not be taken for 1.23: currency text counts only with exactly two
        // decimals, as currencyText writes it.
        QTest::newRow("kept after a dollar sign") << "$1.234" << qint64(-1);
        QTest::newRow("grouped without dollar sign") << "1,234.50" << qint64(-1);
        QTest::newRow("decimal comma") << "12,50" << qint64(-1);
        QTest::newRow("german grouping") << "1.234,50" << qint64(-1);
        QTest::newRow("one decimal in currency form") << "$12.5" << qint64(-1);
        QTest::newRow("not a number") << "abc" << qint64(-1);
    }
    void centsFromRecord()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, cents);
        for (const QLocale& locale : locales()) {
            QLocale::setDefault(locale);
            QCOMPARE(Money::centsFromRecord(stored).value_or(-1), cents);
        }
    }

    void shortDateHasFourDigitYear()
    {
        // Month and day are not padded here, unlike in checkDate, which writes "12/05/2026" for
        // the same day.
        QCOMPARE(Clock::shortDate(QDate(2026, 12, 5)), QStringLiteral("12/5/2026"));
        Clock::setToday(QDate(2001, 2, 3));
        QCOMPARE(Clock::todayShortDate(), QStringLiteral("2/3/2001"));
        // A null date ends the override, so today() follows the system date again.
        Clock::setToday(QDate());
        QCOMPARE(Clock::today(), QDate::currentDate());
    }

    void checkDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("US, one-digit month and day") << us << QDate(2026, 12, 5) << "12/05/2026";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QDate(2026, 3, 9)
                                << "03/09/2026";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << QDate(2026, 3, 9)
                                << "03/09/2026";
        // This locale writes numbers with Arabic-Indic digits, so the row fails if the date is
        // formatted through the default locale.
        QTest::newRow("Arabic digits")
            << QLocale(QLocale::Arabic, QLocale::Egypt) << QDate(2026, 3, 9) << "03/09/2026";
    }
    void checkDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        QCOMPARE(Clock::checkDate(date), text);
        // Fixing today makes todayCheckDate predictable. The override is lifted at the end because
        // it would otherwise last into later rows.
        Clock::setToday(date);
        QCOMPARE(Clock::todayCheckDate(), text);
        Clock::setToday(QDate());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// after the class because Q_OBJECT is used in a .cpp file and that code needs the full class
// definition.
QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"

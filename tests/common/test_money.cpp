/*
 * Checks how Money turns cents into text and back, and how Clock writes dates, under several
 * default locales. Amounts are whole cents in a qint64, with one text form shown in dollars and
 * another, a plain decimal, for storage; typed amounts and order totals have looser rules for
 * reading. Data functions supply the rows, and tests that depend on the locale set QLocale's
 * process-wide default first, because the calls themselves take no locale. Clock's day is shared
 * state as well, so tests that set it clear it again with a null date.
 */
#include "common/clock.h"
#include "common/money.h"

#include <QTest>

// The locales a merchant may run the program in: comma and point decimals, and none at all.
QList<QLocale> locales()
{
    // German and French write a decimal comma, so a conversion that followed the default locale
    // would give 7,25 where the rows expect 7.25.
    return {QLocale(QLocale::English, QLocale::UnitedStates),
            QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German, QLocale::Germany),
            QLocale(QLocale::French, QLocale::France), QLocale::c()};
}

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each data row, not just once per function, so the locale one row
    // sets does not reach the next.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void currencyText_data()
    {
        // A value streamed into a row must have exactly its column's type, hence the qint64 casts:
        // a plain 2500 is an int and would stop the test.
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(2500) << QStringLiteral("$25.00");
        QTest::newRow("cents") << qint64(725) << QStringLiteral("$7.25");
        QTest::newRow("check amount") << qint64(34999) << QStringLiteral("$349.99");
        QTest::newRow("grouping") << qint64(123456789) << QStringLiteral("$1,234,567.89");
        QTest::newRow("thousand") << qint64(100000) << QStringLiteral("$1,000.00");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("$0.00");
        // Parentheses take the place of the minus sign, and this form has to be read back too:
        // -550 becomes ($5.50) and then -550 again.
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
            // In German the comma is the decimal separator, yet $1,234,567.89 must still give
            // 123456789, so its commas have to count as grouping under that locale too.
            QCOMPARE(Money::centsFromBoxText(text), std::optional<qint64>(cents));
        }
    }

    void storedText_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("cents") << qint64(12550) << QStringLiteral("125.50");
        QTest::newRow("no grouping") << qint64(123450) << QStringLiteral("1234.50");
        // An amount below ten cents needs a zero on both sides of the point: 5 gives 0.05, not
        // 0.5.
        QTest::newRow("small") << qint64(5) << QStringLiteral("0.05");
        // The stored form keeps a minus sign where the shown form has parentheses.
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
            // Ties the two forms together: -5.00 is read as -500 cents and shown as ($5.00).
            QCOMPARE(Money::shownAmount(text), Money::currencyText(cents));
        }
    }

    void centsFromDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: not a number
        // QTest stores a streamed char literal as a QString, so it fits the text column without a
        // cast.
        QTest::newRow("plain") << "12.50" << qint64(1250);
        QTest::newRow("no point") << "25" << qint64(2500);
        QTest::newRow("one decimal") << "12.5" << qint64(1250);
        // Plain double arithmetic would fail here: 1.005 * 100 comes out just under 100.5 and
        // rounds to 100, while the decimal digits call for 101.
        QTest::newRow("half rounds up") << "1.005" << qint64(101);
        // Rounding has to happen in one step. Going to 1.005 first and then to cents would give
        // 101.
        QTest::newRow("below half") << "1.0049999" << qint64(100);
        // The carry runs through the point and adds a digit: 999.995 is 99999.5 cents, which
        // becomes 100000.
        QTest::newRow("nines carry") << "999.995" << qint64(100000);
        // Digits may be missing on one side of the point, as in .99 and 7., but a point alone is
        // no number.
        QTest::newRow("leading point") << ".99" << qint64(99);
        QTest::newRow("trailing point") << "7." << qint64(700);
        QTest::newRow("lone point") << "." << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letter") << "12a.50" << qint64(-1);
        QTest::newRow("two points") << "1.2.3" << qint64(-1);
        // In cents this is about 1.2e17, which a qint64 can still hold, so the refusal comes from
        // a limit set below the type's own range.
        QTest::newRow("too long") << "1234567890123456" << qint64(-1);
    }
    void centsFromDecimal()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        // The decimal separator is an argument, so no locale has to be switched for these rows.
        const auto result = Money::centsFromDecimal(text, u'.');
        // -1 stands for no result, so a row cannot use it for a real amount of minus one cent.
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
        // Blanks around the number do not stop it from being read, and they are gone from the
        // shown text.
        QTest::newRow("blanks") << " 7.25 "
                                << "$7.25";
        QTest::newRow("decimal comma stays") << "12,50"
                                             << "12,50";
        QTest::newRow("grouped stays") << "1,234.5"
                                       << "1,234.5";
        // This text comes out unchanged because it is passed through, not because it was parsed:
        // the dollar sign keeps it from being a plain decimal.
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
            // 12,50 has to stay text even under the German locale, where the comma is the decimal
            // separator.
            QCOMPARE(Money::shownAmount(stored), shown);
        }
    }

    // The amount box as typed or shown: "." and the locale's decimal separator are the point; a group
    // separator is no amount, except in the dollar form the box itself shows.
    void centsFromBoxText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: no amount
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale french(QLocale::French, QLocale::France);
        QTest::newRow("us point") << us << "125.50" << qint64(12550);
        QTest::newRow("us comma") << us << "125,50" << qint64(-1);
        QTest::newRow("us grouped") << us << "1,250.50" << qint64(-1);
        QTest::newRow("german comma") << german << "125,50" << qint64(12550);
        // The point is German's group separator, but here it still marks the decimals, so 125.50
        // does not turn into 12550 dollars.
        QTest::newRow("german point") << german << "125.50" << qint64(12550);
        // Point and comma both count as the decimal separator in German, so this text has two of
        // them and is refused.
        QTest::newRow("german grouped") << german << "1.250,50" << qint64(-1);
        QTest::newRow("french comma") << french << "125,50" << qint64(12550);
        // U+202F is the narrow no-break space that French uses between groups of digits.
        QTest::newRow("french grouped") << french << QStringLiteral("1\u202f250,50") << qint64(-1);
        QTest::newRow("c locale comma") << QLocale::c() << "125,50" << qint64(-1);
        QTest::newRow("dollar form, german") << german << "$1,234.50" << qint64(123450);
        // Two digits after the comma cannot be a group of three, so the comma is the German
        // decimal separator even behind a dollar sign: 150 cents.
        QTest::newRow("dollar and comma, german") << german << "$1,50" << qint64(150);
        // Commas need cents after them to pass as grouping in the box: $1,234.50 is an amount,
        // $1,234 is not.
        QTest::newRow("grouped without cents") << us << "$1,234" << qint64(-1);
        QTest::newRow("grouped first group zero") << us << "$0,999.00" << qint64(-1);
        QTest::newRow("grouped wrongly") << us << "$12,34.50" << qint64(-1);
        QTest::newRow("negative form") << us << "($5.50)" << qint64(-550);
        QTest::newRow("minus and dollar") << german << "-$5,5" << qint64(-550);
        // Parentheses mean a negative amount in the dollar form; without the dollar sign the text
        // is no amount.
        QTest::newRow("parentheses without dollar") << us << "(5.50)" << qint64(-1);
        // Blanks may also stand between the dollar sign and the digits, and a plus sign changes
        // nothing.
        QTest::newRow("blanks and plus") << us << " +$ 7.25 " << qint64(725);
        QTest::newRow("euro sign") << german << QStringLiteral("12,50\u00a0€") << qint64(-1);
        QTest::newRow("empty") << us << "" << qint64(-1);
    }
    void centsFromBoxText()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QLocale::setDefault(locale);
        QCOMPARE(Money::centsFromBoxText(text).value_or(-1), cents);
        // What cannot be read is stored as typed, so nothing the user entered is lost: in German
        // 125,50 becomes 125.50, while 1.250,50 stays as it is.
        QCOMPARE(Money::storedAmount(text), cents == -1 ? text : Money::storedText(cents));
    }

    // An order's total is in dollars: grouped with "," as well.
    void centsFromOrderTotal_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("dollars") << us << "$125.50" << qint64(12550);
        QTest::newRow("dollars, german") << german << "$125.50" << qint64(12550);
        QTest::newRow("point, german") << german << "125.50" << qint64(12550);
        // The amount box refuses a grouped number without a dollar sign; an order's total may have
        // one.
        QTest::newRow("grouped") << us << "1,234.5" << qint64(123450);
        QTest::newRow("grouped, german") << german << "$1,234.50" << qint64(123450);
        // Cents are not needed after the group here: 12,345 is 12345 dollars, or 1234500 cents,
        // and not 12.345.
        QTest::newRow("grouped whole") << us << "12,345" << qint64(1234500);
        QTest::newRow("not a number") << us << "five dollars" << qint64(-1);
    }
    void centsFromOrderTotal()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QLocale::setDefault(locale);
        QCOMPARE(Money::centsFromOrderTotal(text).value_or(-1), cents);
    }

    void shortDateHasFourDigitYear()
    {
        // Month and day have no leading zero in this form, unlike checkDate, which pads both to
        // two digits.
        QCOMPARE(Clock::shortDate(QDate(2026, 12, 5)), QStringLiteral("12/5/2026"));
        Clock::setToday(QDate(2001, 2, 3));
        QCOMPARE(Clock::todayShortDate(), QStringLiteral("2/3/2001"));
        // A null date ends the override, and today follows the system's date again.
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
        // This locale writes dates with Arabic-Indic digits by default, so the row fails if the
        // date is formatted through the default locale.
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
        Clock::setToday(date);
        QCOMPARE(Clock::todayCheckDate(), text);
        // The day that was set outlives this row, so it is cleared for the tests that follow.
        Clock::setToday(QDate());
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"

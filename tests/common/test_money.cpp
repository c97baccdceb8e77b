#include "clock.h"
#include "money.h"

#include <QTest>

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void currencyText_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(2500) << QStringLiteral("$25.00");
        QTest::newRow("cents") << qint64(725) << QStringLiteral("$7.25");
        QTest::newRow("grouping") << qint64(123456789) << QStringLiteral("$1,234,567.89");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("$0.00");
        QTest::newRow("negative") << qint64(-550)
                                  << QStringLiteral("($5.50)"); // the locale's own negative pattern
    }
    void currencyText()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(Money::currencyText(cents), text);
    }

    void germanLocaleKeepsItsPattern()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(Money::currencyText(123450), QStringLiteral("1.234,50\u00a0€"));
        QCOMPARE(Money::centsFromLocaleText(QStringLiteral("1.234,5")), qint64(123450));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void localeWithoutCurrencyFormatsAsUnitedStates()
    {
        QLocale::setDefault(QLocale::c());
        QCOMPARE(Money::currencyText(1050), QStringLiteral("$10.50"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void centsFromDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: not a number
        QTest::newRow("plain") << "12.50" << qint64(1250);
        QTest::newRow("no point") << "25" << qint64(2500);
        QTest::newRow("one decimal") << "12.5" << qint64(1250);
        QTest::newRow("half rounds up") << "1.005" << qint64(101);
        QTest::newRow("below half") << "1.0049999" << qint64(100);
        QTest::newRow("nines carry") << "999.995" << qint64(100000);
        QTest::newRow("leading point") << ".99" << qint64(99);
        QTest::newRow("trailing point") << "7." << qint64(700);
        QTest::newRow("lone point") << "." << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letter") << "12a.50" << qint64(-1);
        QTest::newRow("two points") << "1.2.3" << qint64(-1);
        QTest::newRow("too long") << "1234567890123456" << qint64(-1);
    }
    void centsFromDecimal()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const auto result = Money::centsFromDecimal(text, u'.');
        QCOMPARE(result.value_or(-1), cents);
    }

    void currencyForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::newRow("number") << "25"
                                << "$25.00";
        QTest::newRow("already currency") << "$25.50"
                                          << "$25.50";
        QTest::newRow("grouped") << "1,234.5"
                                 << "$1,234.50";
        QTest::newRow("blanks") << " 7.25 "
                                << "$7.25";
        QTest::newRow("not a number") << "abc"
                                      << "abc";
        QTest::newRow("empty") << ""
                               << "";
    }
    void currencyForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, form);
        QCOMPARE(Money::currencyForm(text), form);
    }

    void shortDateHasFourDigitYear()
    {
        QCOMPARE(Clock::shortDate(QDate(2026, 12, 5)), QStringLiteral("12/5/2026"));
        Clock::setToday(QDate(2001, 2, 3));
        QCOMPARE(Clock::todayShortDate(), QStringLiteral("2/3/2001"));
        Clock::setToday(QDate());
        QCOMPARE(Clock::today(), QDate::currentDate());
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"

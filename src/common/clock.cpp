#include "common/clock.h"

#include <QLocale>
#include <QRegularExpression>

QDate Clock::s_fixed;

QDate Clock::today()
{
    return s_fixed.isValid() ? s_fixed : QDate::currentDate();
}

void Clock::setToday(const QDate& date)
{
    s_fixed = date;
}

QString Clock::shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widen a two-digit year ("yy") to four digits; leave "yyyy" as it is.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(twoDigitYear, QStringLiteral("yyyy"));
}

QString Clock::shortDate(const QDate& date)
{
    return QLocale().toString(date, shortDateFormat());
}

QString Clock::checkDate(const QDate& date)
{
    // The C locale keeps the digits ASCII under locales that write their own digits.
    return QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy"));
}

#include "common/clock.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

QDate Clock::s_fixed;

// The system's date is asked for once a day: asking it looks up the time zone's file each time, and a
// mailbox's thousands of orders each want today's date. The day it gives ends at its local midnight.
QDate Clock::today()
{
    if (s_fixed.isValid())
        return s_fixed;
    thread_local QDate date;
    thread_local qint64 dayEndsMs = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!date.isValid() || now >= dayEndsMs) {
        date = QDate::currentDate();
        dayEndsMs = date.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    return date;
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

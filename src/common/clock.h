#pragma once

#include <QDate>
#include <QString>

// Today's date, which tests can set.
class Clock
{
public:
    static QDate today();
    // An invalid date returns to the system clock.
    static void setToday(const QDate& date);
    // The locale's short date, always with a four-digit year.
    static QString shortDate(const QDate& date);
    // The format of shortDate: the locale's short date format with a four-digit year.
    static QString shortDateFormat();
    static QString todayShortDate() { return shortDate(today()); }
    // A check's date as US checks write it, MM/DD/YYYY with ASCII digits, whatever the locale:
    // the date the program writes for a new client or an imported order.
    static QString checkDate(const QDate& date);
    static QString todayCheckDate() { return checkDate(today()); }

private:
    static QDate s_fixed;
};

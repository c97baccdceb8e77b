#pragma once

#include "common/result.h"

#include <QString>

// A failure that stops a print run, shown as its number, ":" and its description in one box.
struct PrintFailure
{
    enum Number
    {
        CheckNumberPosition = 1, // checkno_x or checkno_y is not a position on a page
        PrinterFailed = 2,       // the printer refused the page or the document
    };
    int number = 0;
    QString description;

    QString message() const { return QString::number(number) + QLatin1Char(':') + description; }

    static Status printerFailed(const QString& description)
    {
        return failed(PrintFailure{PrinterFailed, description}.message());
    }
    static QString cancelledMessage()
    {
        return QStringLiteral("The printing was cancelled; nothing was sent.");
    }
};

/*
 * Supplies the defaults that commands inherit: a synopsis assembled from their options and
 * arguments, and a check that refuses arguments for commands that declare none.
 */
#include "cli/command.h"

#include <QCommandLineParser>

QString Command::synopsis() const
{
    QString text = name();
    for (const QCommandLineOption& option : options()) {
        // The last name is taken as the long one, so options must list it last: names "o" and
        // "output" with the value FILE give " [--output FILE]".
        const QString longName = option.names().constLast();
        text += QStringLiteral(" [--") + longName;
        if (!option.valueName().isEmpty())
            text += QLatin1Char(' ') + option.valueName();
        text += QLatin1Char(']');
    }
    if (!positionalArguments().isEmpty())
        text += QLatin1Char(' ') + positionalArguments();
    return text;
}

std::optional<QString> Command::usageProblem(const QCommandLineParser& parsed) const
{
    if (positionalArguments().isEmpty() && !parsed.positionalArguments().isEmpty())
        return QStringLiteral("Unknown argument \"%1\".").arg(parsed.positionalArguments().first());
    return std::nullopt;
}

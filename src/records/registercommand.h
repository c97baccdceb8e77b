#pragma once

#include <optional>
#include <QDateTime>
#include <QStringList>

class QTextStream;

// "checkwright register [--csv FILE|-] [--since DATE] [--raw]": the print register of check.mdb as
// CSV, under the rules of the client export (formula-like cells guarded unless --raw; FILE written
// whole, never one of the data folder's own files). The database is never changed.
class RegisterCommand
{
public:
    static QString synopsis() { return QStringLiteral("register [--csv FILE|-] [--since DATE] [--raw]"); }
    static QString description();
    // DATE as YYYY-MM-DD (from the start of that day) or YYYY-MM-DDTHH:MM[:SS] (from that moment),
    // both in local time; nothing when the text is neither.
    static std::optional<QDateTime> parseSince(const QString& text);
    // Returns the exit code (0 done, 1 failed, 2 usage error); messages go to errors.
    static int run(const QStringList& arguments, QTextStream& errors);
};

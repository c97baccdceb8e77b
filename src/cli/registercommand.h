#pragma once

#include "cli/command.h"

#include <optional>
#include <QDateTime>

// "register [--csv FILE|-] [--since DATE] [--raw]": the print register as CSV, under the rules of the
// client export; "register --void ID [--reason TEXT]": makes one printed check void.
class RegisterCommand : public Command
{
public:
    explicit RegisterCommand(int lockWaitMs = 10000) : m_lockWaitMs(lockWaitMs) {}
    QString name() const override { return QStringLiteral("register"); }
    QString description() const override;
    QList<QCommandLineOption> options() const override;
    QString synopsis() const override;
    Database database() const override { return Database::ReadOnly; }
    std::optional<QString> usageProblem(const QCommandLineParser& parsed) const override;
    int run(const QCommandLineParser& parsed, CommandContext& context) override;

    // DATE as YYYY-MM-DD (from the start of that day) or YYYY-MM-DDTHH:MM[:SS] (from that moment), both
    // in local time; a moment the clocks skip (the hour a change to summer time leaves out) means the
    // moment they skip to. Nothing when the text is neither.
    static std::optional<QDateTime> parseSince(const QString& text);

private:
    int makeVoid(qint64 id, const QString& reason, CommandContext& context);

    int m_lockWaitMs;
};

#pragma once

#include "cli/command.h"

// "checkwright ach --sec TEL|WEB|PPD [--effective YYYY-MM-DD] [--payment-type S|R] [--record N ... |
// --all | --not-sent] (--out FILE | -) [--dry-run] [--reprint]": the chosen clients' debits written as a
// NACHA file for the merchant's bank (AchSender), the debits recorded in the print register. A client
// that cannot go into an entry is left out and named; so is one the register holds as printed or debited,
// unless --reprint is given (--not-sent chooses only the clients not yet sent). --dry-run says what the
// file would hold and writes nothing.
class AchCommand : public Command
{
public:
    // How long to wait for another program's printing or ACH file from the same database to end.
    explicit AchCommand(int lockWaitMs = 60000) : m_lockWaitMs(lockWaitMs) {}

    QString name() const override { return QStringLiteral("ach"); }
    QString description() const override;
    QList<QCommandLineOption> options() const override;
    QString synopsis() const override;
    Database database() const override { return Database::ReadOnly; }
    std::optional<QString> usageProblem(const QCommandLineParser& parsed) const override;
    int run(const QCommandLineParser& parsed, CommandContext& context) override;

private:
    int m_lockWaitMs;
};

#pragma once

#include "cli/command.h"

// "checkwright deposit [--pdf FILE] [--csv FILE|-] [--dry-run] [--printer NAME]": the deposit list of
// every check printed, neither void nor deposited yet, sent to the default printer, a named printer or a
// PDF file, and then those checks marked deposited under the list's number (DepositSender). --csv also
// writes the list's lines as CSV; --dry-run writes the list (CSV, or PDF with --pdf) and marks nothing.
// With nothing to deposit it says so, writes no file and ends with 0.
class DepositCommand : public Command
{
public:
    // How long to wait for another program's printing or deposit from the same database to end.
    explicit DepositCommand(int lockWaitMs = 60000) : m_lockWaitMs(lockWaitMs) {}

    QString name() const override { return QStringLiteral("deposit"); }
    QString description() const override;
    QList<QCommandLineOption> options() const override;
    QString synopsis() const override;
    Database database() const override { return Database::ReadOnly; }
    bool paints() const override { return true; }
    std::optional<QString> usageProblem(const QCommandLineParser& parsed) const override;
    int run(const QCommandLineParser& parsed, CommandContext& context) override;

private:
    int m_lockWaitMs;
};

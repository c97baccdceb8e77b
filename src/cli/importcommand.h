#pragma once

#include "cli/command.h"

// "import [--outlook] FILE...": reads each order file into a fresh order with the chosen reader, checks
// it as Save Import does and saves it as a new client record. Runs without a window.
class ImportCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("import"); }
    QString description() const override;
    QList<QCommandLineOption> options() const override;
    QString positionalArguments() const override { return QStringLiteral("FILE..."); }
    Database database() const override { return Database::ReadWrite; }
    std::optional<QString> usageProblem(const QCommandLineParser& parsed) const override;
    int run(const QCommandLineParser& parsed, CommandContext& context) override;
};

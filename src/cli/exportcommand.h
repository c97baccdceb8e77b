#pragma once

#include "cli/command.h"

// "export [--csv FILE] [--raw]": every client record as CSV, to FILE or standard output.
class ExportCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("export"); }
    QString description() const override;
    QList<QCommandLineOption> options() const override;
    Database database() const override { return Database::ReadOnly; }
    int run(const QCommandLineParser& parsed, CommandContext& context) override;
};

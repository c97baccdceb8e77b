#pragma once

#include "cli/command.h"

// "set-login NAME": writes login.txt with the name and the password as an argon2id hash.
class SetLoginCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("set-login"); }
    QString description() const override;
    QString positionalArguments() const override { return QStringLiteral("NAME"); }
    std::optional<QString> usageProblem(const QCommandLineParser& parsed) const override;
    int run(const QCommandLineParser& parsed, CommandContext& context) override;
};

#pragma once

#include "cli/command.h"

// "copy-clients --from URL|FILE --to URL|FILE [--append]": copies every client record from one store to
// another (check.mdb and a server database, either way) in table order, all in one transaction on the
// target. A target that already holds records is refused unless --append is given. On a terminal a
// progress line shows how far the copy is.
class CopyClientsCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("copy-clients"); }
    QString description() const override;
    QList<QCommandLineOption> options() const override;
    QString synopsis() const override;
    std::optional<QString> usageProblem(const QCommandLineParser& parsed) const override;
    int run(const QCommandLineParser& parsed, CommandContext& context) override;
};

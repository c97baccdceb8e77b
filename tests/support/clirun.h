#pragma once

#include "cli/commandline.h"

#include <QBuffer>
#include <QStringList>
#include <QTextStream>

// A command line run in this process, as the program runs it: what it wrote and its exit code.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// `arguments` without the program's name; `commandLine` may hold commands set up for a test.
inline CliRun runCommandLine(const QStringList& arguments, const CommandLine& commandLine = CommandLine())
{
    CliRun result;
    const CommandLine::Parsed parsed =
        commandLine.parse(QStringList{QStringLiteral("checkwright")} + arguments);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QTextStream errors(&result.err);
    if (parsed.action == CommandLine::Parsed::Action::RunCommand) {
        result.exitCode = commandLine.run(parsed, output, errors);
    } else if (parsed.action == CommandLine::Parsed::Action::UsageError) {
        errors << parsed.error << "\n";
        result.exitCode = 2;
    }
    errors.flush();
    result.out = QString::fromUtf8(output.data());
    return result;
}

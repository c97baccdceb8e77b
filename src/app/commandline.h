#pragma once

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

// A command of the command line, run without the program's windows.
struct CliCommand
{
    QString name;
    QString synopsis;    // "set-login NAME"
    QString description; // one line for the usage text
    // Runs with the data folder in use; returns the exit code (0 done, 1 failed, 2 usage error).
    std::function<int(const QStringList& arguments)> run;
    // Set for commands that draw (printing): they run with fonts and painting but no window.
    bool needsGui = false;
};

struct CommandLine
{
    enum class Action
    {
        OpenWindows,
        ShowHelp,
        ShowVersion,
        RunCommand,
        UsageError
    };
    Action action = Action::OpenWindows;
    QString dataDir;
    QString database; // --database URL
    const CliCommand* command = nullptr;
    QStringList arguments; // the command's own arguments
    QString error;
};

// Reads "checkwright [--data-dir DIR] [--database URL] [COMMAND [ARGUMENTS...]]".
CommandLine parseCommandLine(const QStringList& arguments, const QList<CliCommand>& commands);
QString usageText(const QList<CliCommand>& commands);
QString versionText();

#pragma once

#include "cli/command.h"

#include <memory>
#include <QStringList>
#include <vector>

class QIODevice;
class QTextStream;

// The command line: "checkwright [--data-dir DIR] [--database URL] [COMMAND [OPTIONS] [ARGUMENTS]]".
// Every usage and help text is built here, from the commands' own names, options and descriptions.
// A command runs in this process on the streams it is given, so tests run it as the program does.
class CommandLine
{
public:
    struct Parsed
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
        Command* command = nullptr;
        QStringList arguments; // the command's own options and arguments
        QString error;
    };

    // Every command of the program.
    CommandLine();
    explicit CommandLine(std::vector<std::unique_ptr<Command>> commands);
    ~CommandLine();

    // Reads the options before the command and picks the command.
    Parsed parse(const QStringList& arguments) const;

    QString usage() const;
    QString commandUsage(const Command& command) const;
    QString commandHelp(const Command& command) const;
    static QString versionText();

    // Runs a parsed command: the data folder and the client store as --data-dir and --database (or
    // database.txt) choose them, the command's options, the client database opened once when the command
    // works on it. Whatever the command writes must reach standard output: a write that fails is a
    // message and exit code 1. Needs a QCoreApplication (a QGuiApplication for a command that paints).
    int run(const Parsed& parsed, QIODevice& standardOutput, QTextStream& errors) const;

    // The data folder and the client store, as the windows use them too; a refusal is written to errors.
    static bool useDataFolder(const QString& given, QTextStream& errors);
    static bool useClientStore(const QString& databaseOption, QTextStream& errors);
    // Flushes `out`: the exit code when everything reached the device, else a message and 1.
    static int afterOutput(QTextStream& out, QIODevice& device, QTextStream& errors, int exitCode);

private:
    std::vector<std::unique_ptr<Command>> m_commands;
};

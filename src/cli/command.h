#pragma once

#include <functional>
#include <optional>
#include <QCommandLineOption>
#include <QList>
#include <QString>

class ClientStore;
class QCommandLineParser;
class QIODevice;
class QTextStream;

// What a command runs with: its streams and, for a command that works on the client database, that
// database, opened once for it from --data-dir and --database (or database.txt).
struct CommandContext
{
    // Standard output as a device, for output written byte for byte (a CSV file); `out` writes to it
    // too, so a command flushes `out` before writing to the device.
    QIODevice& standardOutput;
    QTextStream& out;
    QTextStream& errors;
    ClientStore* store = nullptr;
};

// One command of the command line ("checkwright NAME [OPTIONS] [ARGUMENTS]"): its name, what it does
// and its options, from which the usage and help texts are built, and its work.
class Command
{
public:
    enum class Database
    {
        None,     // works without the client database
        ReadOnly, // reads it; opened so that nothing can be written
        ReadWrite
    };

    virtual ~Command() = default;

    virtual QString name() const = 0;
    // One or two sentences for the help texts.
    virtual QString description() const = 0;
    virtual QList<QCommandLineOption> options() const { return {}; }
    // The arguments after the options in the synopsis ("NAME", "FILE..."); empty when there are none.
    virtual QString positionalArguments() const { return {}; }
    // The synopsis after "checkwright", built from the options unless a command says more than that
    // (options that exclude each other).
    virtual QString synopsis() const;
    virtual Database database() const { return Database::None; }
    // Commands that draw (printing) run with fonts and painting, though no window opens.
    virtual bool paints() const { return false; }

    // What is wrong with the options and arguments, checked before anything is opened; nothing when
    // they are fine. By default a command takes no arguments besides its options.
    virtual std::optional<QString> usageProblem(const QCommandLineParser& parsed) const;

    // Runs with the options checked, the data folder in use and the client database open when the
    // command works on it. Returns the exit code: 0 done, 1 failed.
    virtual int run(const QCommandLineParser& parsed, CommandContext& context) = 0;
};

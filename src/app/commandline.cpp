/*
 * Turns the argument list into a CommandLine that names the action to take, and composes the help
 * and version texts. Parsing prints nothing and ends nothing; an error is handed back as text for
 * the caller. A parse error is settled first, then help, then version, and only then the command
 * word. The help text is written by hand, so an option added in addOptions() needs its own lines
 * in usageText().
 */
#include "app/commandline.h"

#include "common/productinfo.h"

#include <QCommandLineParser>

namespace {
void addOptions(QCommandLineParser& parser)
{
    // Options end at the first positional argument, so a command receives its own: in "--data-dir
    // D run --version" the last word goes to run.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // A single dash before a word is read as a long option, so "-version" means "--version" and
    // not a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(
        {QStringLiteral("data-dir"), QStringLiteral("Keep the data files in DIR."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("database"),
                      QStringLiteral("Keep the client records in the PostgreSQL database at URL."),
                      QStringLiteral("URL")});
    parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")});
    parser.addOption({QStringLiteral("version"), QStringLiteral("Show the version and exit.")});
}
} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QList<CliCommand>& commands)
{
    CommandLine result;
    QCommandLineParser parser;
    addOptions(parser);
    // parse() expects the program's name as the first argument and only reports failure, whereas
    // process() would show the message and exit by itself.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::UsageError;
        result.error = parser.errorText();
        return result;
    }
    // Both values are read before the early returns, so help and version results carry them too.
    // An option not given yields an empty string, and a repeated one its last value.
    result.dataDir = parser.value(QStringLiteral("data-dir"));
    result.database = parser.value(QStringLiteral("database"));
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = CommandLine::Action::ShowHelp;
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.action = CommandLine::Action::ShowVersion;
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return result;
    for (const CliCommand& command : commands) {
        if (command.name == positional.first()) {
            result.action = CommandLine::Action::RunCommand;
            // This points into the caller's list, which must outlive the result and stay
            // unchanged; a temporary list would leave it dangling.
            result.command = &command;
            // The command's own name is dropped: "run a b" leaves "a" and "b", and "run" alone an
            // empty list.
            result.arguments = positional.mid(1);
            return result;
        }
    }
    result.action = CommandLine::Action::UsageError;
    result.error = QStringLiteral("Unknown command: %1").arg(positional.first());
    return result;
}

QString usageText(const QList<CliCommand>& commands)
{
    QString text =
        QStringLiteral("Usage: checkwright [--data-dir DIR] [--database URL] [COMMAND [ARGUMENTS...]]\n\n"
                       "Without a command, opens Checkwright's windows.\n\n"
                       "Options:\n"
                       "  --data-dir DIR  Keep the data files in DIR (else $CHECKWRIGHT_DATA_DIR, else the\n"
                       "                  program's folder when usable, else the per-user data folder).\n"
                       "  --database URL  Keep the client records in the PostgreSQL database at URL\n"
                       "                  (postgresql://user@host:port/dbname?sslmode=...) instead of\n"
                       "                  check.mdb; database.txt in the data folder may name it as well.\n"
                       "                  The password goes into ~/.pgpass, never into the URL.\n"
                       "  -h, --help      Show this help and exit.\n"
                       "  --version       Show the version and exit.\n");
    // With no commands the heading is left out as well.
    if (!commands.isEmpty()) {
        text += QStringLiteral("\nCommands:\n");
        for (const CliCommand& command : commands)
            text += QStringLiteral("  %1\n      %2\n").arg(command.synopsis, command.description);
    }
    return text;
}

QString versionText()
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(ProductInfo::name),
                                       QString::fromLatin1(ProductInfo::fullVersion));
}

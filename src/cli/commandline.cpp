/*
 * Splits a command line at the command word and carries the command out. parse reads the options
 * before that word, finds the command and looks into the rest just for the global options; run
 * takes the result, parses the rest in full, and opens the data folder and then the client store
 * before it hands over to the command. Both build the command's parser with addCommandOptions, so
 * they agree on what is an option and what is a value. Usage errors give exit code 2, failures 1,
 * and otherwise the command's own code stands unless its output could not be written.
 */
#include "cli/commandline.h"

#include "common/datafolder.h"
#include "common/productinfo.h"
#include "store/clientstore.h"
#include "store/storelocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>

namespace {
// Also stands in as the first list element for QCommandLineParser::parse, which skips that element
// as the program's name.
const QString kProgram = QStringLiteral("checkwright");

// The first line of every usage text: the options before the command, then `rest`.
QString usageLine(const QString& rest)
{
    return QStringLiteral("Usage: checkwright [--data-dir DIR] [--database URL] ") + rest;
}

// Text broken into lines of at most `width` characters, each after `indent` blanks.
QString wrapped(const QString& text, int indent, int width = 100)
{
    QString result;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The indent counts towards the width. With indent 6 and width 100, a line of 90
        // characters still takes a word of 3 (6 + 90 + 1 + 3 = 100), while a word of 4 starts a
        // new line. A word longer than the width is not cut; it gets a line to itself.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            result += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The last line ends in a newline like the others, but a text without words gives an empty
    // string and no newline.
    if (!line.isEmpty())
        result += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    return result;
}

// An installed program (prefix/bin beside prefix/share/metainfo with our entry) keeps its data in the
// per-user folder, never beside the executable, even where that folder is writable.
bool runsFromInstallation(const QString& executableFolder)
{
    // The test looks for the installed entry file relative to the executable, so it follows the
    // installation to whatever prefix it has.
    return QFileInfo::exists(
        QDir(executableFolder)
            .filePath(QStringLiteral("../share/metainfo/org.checkwright.Checkwright.metainfo.xml")));
}

} // namespace

CommandLine::CommandLine(std::vector<std::unique_ptr<Command>> commands) : m_commands(std::move(commands)) {}

CommandLine::~CommandLine() = default;

namespace {
// The options that choose the data folder and the client store: read before the command word and
// after it alike, and shown in every command's help.
const QCommandLineOption& dataDirOption()
{
    // A static local is built once and lives on, so the parsers and help texts share one
    // definition and commandHelp may take its address.
    static const QCommandLineOption option(
        QStringLiteral("data-dir"),
        QStringLiteral("Keep the data files in DIR (else $CHECKWRIGHT_DATA_DIR, else the program's folder "
                       "when usable, else the per-user data folder)."),
        QStringLiteral("DIR"));
    return option;
}

const QCommandLineOption& databaseOption()
{
    static const QCommandLineOption option(
        QStringLiteral("database"),
        QStringLiteral("Keep the client records in the PostgreSQL database at URL "
                       "(postgresql://user@host:port/dbname?sslmode=...) instead of check.mdb; database.txt "
                       "in the data folder may name it as well. The password goes into ~/.pgpass, never "
                       "into the URL."),
        QStringLiteral("URL"));
    return option;
}

const QCommandLineOption& helpOption()
{
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Show this help and exit."));
    return option;
}

// A command's parser: its own options, the data folder's and the store's, and its help.
void addCommandOptions(QCommandLineParser& parser, const Command& command)
{
    // Lets "-all" mean "--all" instead of the three short options a, l and l. The parser in parse
    // has the same setting, so a word reads alike on both sides of the command.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(command.options());
    // The parser refuses an option whose name is already taken, so a command must not name one of
    // its own data-dir, database, h or help.
    parser.addOptions({dataDirOption(), databaseOption(), helpOption()});
}

// Takes the data folder and the database a parser read into `result`; a value given empty, or given
// before the command and again after it with another value, is a usage error.
bool takeGlobalOptions(const QCommandLineParser& parser, CommandLine::Parsed& result)
{
    // Returns true when the option is absent, leaving the value as it was; this is how a folder
    // given before the command survives the second call for the part after it.
    const auto take = [&](const QCommandLineOption& option, QString& value, const QString& emptyError) {
        if (!parser.isSet(option))
            return true;
        const QString given = parser.value(option);
        if (given.trimmed().isEmpty()) {
            result.error = emptyError;
            value = given;
            return false;
        }
        // Repeating the same value is accepted: "--data-dir a ach --data-dir a" passes, while b in
        // the second place is an error that quotes both.
        if (!value.isEmpty() && value != given) {
            result.error = QStringLiteral("--%1 is given twice: \"%2\" and \"%3\"; give it once.")
                               .arg(option.names().constFirst(), value, given);
            return false;
        }
        value = given;
        return true;
    };
    // The && stops at the first failure, so the error text is that of the data folder when both
    // options are wrong.
    const bool ok = take(dataDirOption(), result.dataDir,
                         QStringLiteral("--data-dir needs a folder; \"\" names none.")) &&
                    take(databaseOption(), result.database,
                         QStringLiteral("--database needs a database URL or file; \"\" names none."));
    // This replaces RunCommand when the fault lies after the command word; result.command stays
    // set in that case.
    if (!ok)
        result.action = CommandLine::Parsed::Action::UsageError;
    return ok;
}

} // namespace

CommandLine::Parsed CommandLine::parse(const QStringList& arguments) const
{
    Parsed result;
    QCommandLineParser parser;
    // Parsing of options ends at the command word. In "--data-dir d ach --sec TEL --all" this
    // parser takes the folder and leaves ach, --sec, TEL and --all as positional arguments;
    // otherwise it would reject --sec as unknown.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The description is empty because it would not be seen: the text for --version is written out
    // in usage().
    const QCommandLineOption version(QStringLiteral("version"), QString());
    parser.addOptions({dataDirOption(), databaseOption(), helpOption(), version});
    // parse() reports an error through its result, whereas process() would print a message and end
    // the program itself.
    if (!parser.parse(arguments)) {
        result.action = Parsed::Action::UsageError;
        result.error = parser.errorText();
        return result;
    }
    // Comes before help and version, so an empty --data-dir is an error even beside --help. When
    // both --help and --version are given, help wins.
    if (!takeGlobalOptions(parser, result))
        return result;
    if (parser.isSet(helpOption())) {
        result.action = Parsed::Action::ShowHelp;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = Parsed::Action::ShowVersion;
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    // No command word leaves the action at its default, OpenWindows, with the folder and database
    // already taken over.
    if (positional.isEmpty())
        return result;
    for (const std::unique_ptr<Command>& command : m_commands) {
        if (command->name() == positional.first()) {
            result.action = Parsed::Action::RunCommand;
            // The pointer is borrowed from m_commands, so a Parsed must not be used after its
            // CommandLine is gone.
            result.command = command.get();
            result.arguments = positional.mid(1);
            // The data folder and the database may follow the command word too. Arguments the
            // command does not know are left for run(), which names them with the command's usage.
            QCommandLineParser commandParser;
            addCommandOptions(commandParser, *command);
            // A failed parse is ignored on purpose here; run parses the same arguments again and
            // reports the failure.
            if (commandParser.parse(QStringList{kProgram} + result.arguments))
                takeGlobalOptions(commandParser, result);
            return result;
        }
    }
    result.action = Parsed::Action::UsageError;
    result.error = QStringLiteral("Unknown command: %1").arg(positional.first());
    return result;
}

QString CommandLine::usage() const
{
    // The texts for --data-dir and --database repeat the descriptions in dataDirOption and
    // databaseOption with fixed line breaks, so a change of wording is needed in both places.
    QString text =
        usageLine(QStringLiteral("[COMMAND [ARGUMENTS...]]\n\n"
                       "Without a command, opens Checkwright's windows.\n\n"
                       "Options:\n"
                       "  --data-dir DIR  Keep the data files in DIR (else $CHECKWRIGHT_DATA_DIR, else the\n"
                       "                  program's folder when usable, else the per-user data folder).\n"
                       "  --database URL  Keep the client records in the PostgreSQL database at URL\n"
                       "                  (postgresql://user@host:port/dbname?sslmode=...) instead of\n"
                       "                  check.mdb; database.txt in the data folder may name it as well.\n"
                       "                  The password goes into ~/.pgpass, never into the URL.\n"
                       "  -h, --help      Show this help and exit.\n"
                       "  --version       Show the version and exit.\n"));
    if (!m_commands.empty()) {
        text += QStringLiteral("\nCommands (checkwright COMMAND --help tells more):\n");
        for (const std::unique_ptr<Command>& command : m_commands)
            text += QStringLiteral("  ") + command->synopsis() + QLatin1Char('\n') +
                    wrapped(command->description(), 6);
    }
    return text;
}

QString CommandLine::commandUsage(const Command& command) const
{
    return usageLine(command.synopsis());
}

QString CommandLine::commandHelp(const Command& command) const
{
    QString text = commandUsage(command) + QStringLiteral("\n\n") + wrapped(command.description(), 0);
    QList<QPair<QString, QString>> rows;
    for (const QCommandLineOption& option : command.options()) {
        QStringList names;
        // Names of one letter get one dash and longer ones two, giving for example "-h, --help".
        for (const QString& name : option.names())
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString left = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += QLatin1Char(' ') + option.valueName();
        rows.append({left, option.description()});
    }
    for (const QCommandLineOption* global : {&dataDirOption(), &databaseOption()})
        rows.append(
            {QStringLiteral("--") + global->names().constFirst() + QLatin1Char(' ') + global->valueName(),
             global->description()});
    rows.append({QStringLiteral("-h, --help"), helpOption().description()});
    // The widest left part sets where the descriptions start, so the rows have to be complete,
    // global options included, before it is measured.
    qsizetype column = 0;
    for (const auto& row : rows)
        column = std::max(column, row.first.size());
    text += QStringLiteral("\nOptions:\n");
    for (const auto& row : rows) {
        // The first line of a description stands beside its option, so its indent is cut off again
        // while the following lines keep theirs. For ach the widest entry is "--effective
        // YYYY-MM-DD" with 22 characters: 2 blanks and a field of 24 make 26, the same as the
        // indent of column + 4. The row's newline comes from wrapped, so an option needs a
        // description.
        const QString description = wrapped(row.second, int(column) + 4).mid(int(column) + 4);
        text += QStringLiteral("  ") + row.first.leftJustified(column + 2) + description;
    }
    return text;
}

QString CommandLine::versionText()
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(ProductInfo::name),
                                       QString::fromLatin1(ProductInfo::fullVersion));
}

bool CommandLine::useDataFolder(const QString& given, QTextStream& errors)
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    // For an installed program an empty folder is passed instead of the executable's, which takes
    // that folder out of the choice.
    const Status used = DataFolder::use(
        DataFolder::choose(given, runsFromInstallation(executableFolder) ? QString() : executableFolder));
    if (!used)
        errors << used.error() << "\n";
    return used.ok();
}

bool CommandLine::useClientStore(const QString& databaseOption, QTextStream& errors)
{
    // Needs the data folder to be in use already, since database.txt is looked for there. The
    // choice is kept by StoreLocation, and run reads it back with inUse() when it opens the store.
    const Result<StoreLocation> chosen = StoreLocation::choose(databaseOption);
    if (!chosen) {
        errors << chosen.error() << "\n";
        return false;
    }
    StoreLocation::use(chosen.value());
    return true;
}

int CommandLine::run(const Parsed& parsed, QIODevice& standardOutput, QTextStream& errors) const
{
    // Requires a result that carries a command, as parse gives with RunCommand; for the other
    // actions the pointer may be null.
    Command& command = *parsed.command;
    QCommandLineParser parser;
    addCommandOptions(parser, command);
    QTextStream out(&standardOutput);
    const auto usageError = [this, &command, &errors](const QString& problem) {
        errors << problem << "\n" << commandUsage(command) << "\n";
        return 2;
    };
    // Options the command does not know first come to light here, along with its usage line.
    if (!parser.parse(QStringList{kProgram} + parsed.arguments))
        return usageError(parser.errorText());
    // Help is answered before usageProblem, so "ach --help" works without the options ach
    // requires, and before any folder or database is touched.
    if (parser.isSet(helpOption())) {
        out << commandHelp(command);
        return afterOutput(out, standardOutput, errors, 0);
    }
    if (const std::optional<QString> problem = command.usageProblem(parser))
        return usageError(*problem);
    // The folder comes from parsed and not from this parser, which sees just the part after the
    // command word.
    if (!useDataFolder(parsed.dataDir, errors))
        return 1;
    // Stays null for a command that declares Database::None, and such a command finds a null store
    // in its context. Otherwise the store is owned here and stays open until run returns.
    std::unique_ptr<ClientStore> store;
    if (command.database() != Command::Database::None) {
        if (!useClientStore(parsed.database, errors))
            return 1;
        ClientStore::Options options;
        // ReadWrite leaves the access at the default of ClientStore::Options.
        if (command.database() == Command::Database::ReadOnly)
            options.access = ClientStore::Access::ReadOnly;
        auto opened = ClientStore::open(StoreLocation::inUse(), options);
        if (!opened) {
            errors << opened.error() << "\n";
            return 1;
        }
        store = std::move(opened.value());
    }
    CommandContext context{standardOutput, out, errors, store.get()};
    const int exitCode = command.run(parser, context);
    return afterOutput(out, standardOutput, errors, exitCode);
}

// Everything written reached standard output, or the exit code says it did not.
int CommandLine::afterOutput(QTextStream& out, QIODevice& device, QTextStream& errors, int exitCode)
{
    out.flush();
    bool written = out.status() == QTextStream::Ok;
    // A file device has a buffer of its own, so flushing the text stream alone does not prove that
    // the data arrived. flush() stands first in the condition so that it runs even when the stream
    // has already failed, and error() also catches a failure from an earlier direct write. Other
    // devices are judged by the stream's status.
    if (auto* file = qobject_cast<QFileDevice*>(&device))
        written = file->flush() && file->error() == QFileDevice::NoError && written;
    if (written)
        return exitCode;
    // The reason is taken from the device and may be empty, in which case the colon is dropped
    // too. A command that returned 0 still ends with 1 here, so a script does not take cut-off
    // output for a complete one.
    const QString reason = device.errorString();
    errors << "Cannot write to standard output"
           << (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) << ".\n";
    return 1;
}

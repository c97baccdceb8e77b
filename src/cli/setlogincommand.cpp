#include "cli/setlogincommand.h"

#include "common/datafolder.h"
#include "common/text.h"
#include "login/loginfile.h"
#include "login/passwordhash.h"
#include "login/passwordprompt.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

QString SetLoginCommand::description() const
{
    return QStringLiteral(
        "Write login.txt with NAME and a password read from the terminal (or the first line "
        "of standard input), stored as a hash.");
}

std::optional<QString> SetLoginCommand::usageProblem(const QCommandLineParser& parsed) const
{
    const QStringList arguments = parsed.positionalArguments();
    if (arguments.size() > 1)
        return QStringLiteral("Give one name.");
    // A name of nothing but spaces counts as missing, because run stores the trimmed name.
    if (arguments.isEmpty() || Text::trimSpaces(arguments.first()).isEmpty())
        return QStringLiteral("Give the login name.");
    return std::nullopt;
}

int SetLoginCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    QTextStream& errors = context.errors;
    const QStringList arguments = parsed.positionalArguments();
    // login.txt holds one setting a line: a line break in the name would add a line of its own.
    if (Text::holdsControlCharacter(arguments.first())) {
        errors << "The name holds a control character (a line break, a tab or the like), which a "
                  "login name cannot hold: login.txt was not written.\n";
        return 1;
    }
    const auto password = readPassword(QStringLiteral("Password: "));
    if (!password || Text::trimSpaces(*password).isEmpty()) {
        errors << "No password given: login.txt was not written.\n";
        return 1;
    }
    if (Text::holdsControlCharacter(*password)) {
        errors << "The password holds a control character (a line break, a tab or the like), which "
                  "a password cannot hold: login.txt was not written.\n";
        return 1;
    }
    const QString hash = PasswordHash::hash(Text::trimSpaces(*password));
    if (hash.isEmpty()) {
        errors << "The password could not be hashed: login.txt was not written.\n";
        return 1;
    }
    const QString path = DataFolder::filePath(DataFile::login);
    if (const Status written = LoginFile::create(path, Text::trimSpaces(arguments.first()), hash); !written) {
        errors << written.error() << "\n";
        return 1;
    }
    context.out << "Wrote " << QDir::toNativeSeparators(path) << "\n";
    return 0;
}

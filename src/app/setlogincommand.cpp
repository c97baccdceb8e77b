/*
 * Defines the set-login command as its texts and a function that returns the exit code: 0 when the
 * file was written, 2 for wrong usage, 1 for other failures. The name is checked before the
 * password is asked for, and LoginFile::create is reached only once both are accepted and the hash
 * is made, so a refusal before that leaves login.txt as it was. The file is given the hash, not
 * the password.
 */
#include "app/setlogincommand.h"

#include "app/loginfile.h"
#include "app/passwordhash.h"
#include "app/passwordprompt.h"
#include "common/datafolder.h"
#include "common/text.h"

#include <QTextStream>

CliCommand setLoginCommand()
{
    return {
        QStringLiteral("set-login"), QStringLiteral("set-login NAME"),
        QStringLiteral("Write login.txt with NAME and a password read from the terminal (or the first line "
                       "of standard input), stored as a hash."),
        [](const QStringList& arguments) {
            QTextStream err(stderr);
            // A name with a space must be quoted in the shell: front desk without quotes arrives
            // as two arguments and is refused.
            if (arguments.size() != 1 || Text::trimSpaces(arguments.first()).isEmpty()) {
                err << "Usage: checkwright [--data-dir DIR] set-login NAME\n";
                return 2;
            }
            // login.txt holds one setting a line: a line break in the name would add a line of its own.
            if (Text::holdsControlCharacter(arguments.first())) {
                err << "The name holds a control character (a line break, a tab or the like), which a "
                       "login name cannot hold: login.txt was not written.\n";
                return 1;
            }
            const auto password = readPassword(QStringLiteral("Password: "));
            // Covers both input that ended before a line was read and a blank line.
            if (!password || Text::trimSpaces(*password).isEmpty()) {
                err << "No password given: login.txt was not written.\n";
                return 1;
            }
            if (Text::holdsControlCharacter(*password)) {
                err << "The password holds a control character (a line break, a tab or the like), which "
                       "a password cannot hold: login.txt was not written.\n";
                return 1;
            }
            // Trimmed before hashing, so spaces typed around the password do not become part of
            // it.
            const QString hash = PasswordHash::hash(Text::trimSpaces(*password));
            if (hash.isEmpty()) {
                err << "The password could not be hashed: login.txt was not written.\n";
                return 1;
            }
            const QString path = DataFolder::filePath(QStringLiteral("login.txt"));
            if (const Status written = LoginFile::create(path, Text::trimSpaces(arguments.first()), hash);
                !written) {
                err << written.error() << "\n";
                return 1;
            }
            QTextStream(stdout) << "Wrote " << path << "\n";
            return 0;
        }};
}

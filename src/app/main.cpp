#include "app/assembly.h"
#include "app/commandline.h"
#include "app/passwordprompt.h"
#include "app/qmessageboxport.h"
#include "app/startup.h"
#include "common/datafolder.h"
#include "print/micrfont.h"
#include "records/storelocation.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTextStream>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {
void nameTheApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("checkwright"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CHECKWRIGHT_VERSION));
}

// An installed program (prefix/bin beside prefix/share/metainfo with our entry) keeps its data in the
// per-user folder, never beside the executable, even where that folder is writable.
bool runsFromInstallation(const QString& executableFolder)
{
    return QFileInfo::exists(
        QDir(executableFolder)
            .filePath(QStringLiteral("../share/metainfo/org.checkwright.Checkwright.metainfo.xml")));
}

bool useDataFolder(const QString& given)
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    const Status used = DataFolder::use(
        DataFolder::choose(given, runsFromInstallation(executableFolder) ? QString() : executableFolder));
    if (!used)
        QTextStream(stderr) << used.error() << "\n";
    return used.ok();
}

// Standard output is buffered, so a full disk or a closed pipe shows only when it is flushed: output
// that did not arrive is a failure, with its message.
// The client store named by --database or database.txt, else check.mdb; a refused choice is a message.
bool useClientStore(const QString& databaseOption)
{
    const Result<StoreLocation> chosen = StoreLocation::choose(databaseOption);
    if (!chosen) {
        QTextStream(stderr) << chosen.error() << "\n";
        return false;
    }
    StoreLocation::use(chosen.value());
    return true;
}

int afterStandardOutputWritten(int exitCode)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return exitCode;
    const int reason = errno;
    QTextStream(stderr) << "Cannot write to standard output"
                        << (reason != 0 ? QStringLiteral(": ") + qt_error_string(reason) : QString())
                        << ".\n";
    return 1;
}

// Without XDG_RUNTIME_DIR (a root shell, cron) Qt warns on standard error that it falls back to a
// folder of its own. A command uses a private folder of its own instead, made once per user (mode 0700)
// and kept, as Qt keeps its fallback; its standard error then carries only its own messages. A folder
// of that name that is not the user's own private folder is left alone, and Qt says what is wrong.
// Windows keep the environment as it is: a browser they open inherits it.
void useOwnRuntimeFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uint user = ::geteuid();
    const QString folder = QDir::tempPath() + QStringLiteral("/checkwright-runtime-%1").arg(user);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder, ownerOnly);
    const QFileInfo info(folder);
    if (info.isDir() && !info.isSymLink() && info.ownerId() == user && info.permissions() == ownerOnly)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
#endif
}
} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QList<CliCommand> commands = Assembly::cliCommands();
    const CommandLine line = parseCommandLine(arguments, commands);

    switch (line.action) {
    case CommandLine::Action::ShowHelp:
        QTextStream(stdout) << usageText(commands);
        return afterStandardOutputWritten(0);
    case CommandLine::Action::ShowVersion: {
        QTextStream out(stdout);
        out << versionText() << "\n";
        // The store in use, as the program would choose it now (never a password).
        QCoreApplication app(argc, argv);
        nameTheApplication();
        if (useDataFolder(line.dataDir)) {
            const Result<StoreLocation> chosen = StoreLocation::choose(line.database);
            out << "Client records: " << (chosen ? chosen->description() : chosen.error()) << "\n";
        }
        out.flush();
        return afterStandardOutputWritten(0);
    }
    case CommandLine::Action::UsageError:
        QTextStream(stderr) << line.error << "\n\n" << usageText(commands);
        return 2;
    case CommandLine::Action::RunCommand: {
        useOwnRuntimeFolder();
        // Commands open no window; those that draw (printing) get fonts and painting without a display.
        std::unique_ptr<QCoreApplication> app;
        if (line.command->needsGui) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
            MicrFont::registerFont();
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        nameTheApplication();
        if (!useDataFolder(line.dataDir) || !useClientStore(line.database))
            return 1;
#if defined(Q_OS_UNIX)
        // On a terminal, a server password that the password file does not give is asked for there,
        // without echo; elsewhere (a pipe, a script) it is not asked for: the message says where it goes.
        if (::isatty(STDIN_FILENO)) {
            StoreLocation::setPasswordAsker([](const StoreLocation& location, const QString& reason) {
                return readPassword((reason.isEmpty() ? QString() : reason + QLatin1Char(' ')) +
                                    QStringLiteral("Password of the user %1 for %2: ")
                                        .arg(location.user().isEmpty() ? QStringLiteral("(default)") : location.user(),
                                             location.serverName()));
            });
        }
#endif
        return afterStandardOutputWritten(line.command->run(line.arguments));
    }
    case CommandLine::Action::OpenWindows:
        break;
    }

    QApplication app(argc, argv);
    nameTheApplication();
    MicrFont::registerFont(); // the MICR line's font, for the check and the transit and account boxes
    QMessageBoxPort messages;
    MessagePort::install(&messages);
    if (!useDataFolder(line.dataDir))
        return 1;
    if (!useClientStore(line.database)) {
        MessagePort::inform(nullptr, StoreLocation::choose(line.database).error(), {},
                            MessagePort::Icon::Stop);
        return 1;
    }
    // A server password that neither the password file nor an earlier answer gives is asked for once
    // and kept in memory for this run only.
    StoreLocation::setPasswordAsker(
        [](const StoreLocation& location, const QString& reason) -> std::optional<QString> {
            bool given = false;
            const QString label =
                (reason.isEmpty() ? QString() : reason + QStringLiteral("\n\n")) +
                QStringLiteral("Password of the user %1 for %2:")
                    .arg(location.user().isEmpty() ? QStringLiteral("(default)") : location.user(),
                         location.serverName());
            const QString password = QInputDialog::getText(nullptr, QCoreApplication::applicationName(),
                                                           label, QLineEdit::Password, QString(), &given);
            if (!given)
                return std::nullopt;
            return password;
        });
    Startup startup(&Assembly::makeMainWindow);
    if (!startup.begin())
        return 1;
    return app.exec();
}

#include "app/assembly.h"
#include "app/qmessageboxport.h"
#include "app/startup.h"
#include "cli/commandline.h"
#include "cli/terminaloutput.h"
#include "common/datafolder.h"
#include "login/passwordprompt.h"
#include "page/micrfont.h"
#include "store/storelocation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
// A command's standard error carries its own messages only: the notes Qt and its database drivers
// write there (a lost server connection rolled back, a driver's warning) say again, in their own
// words, what the command's message says. Fatal messages still end the program.
void keepQtNotesOffTheTerminal(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
        std::abort();
    }
}

// Standard output as a device that reports a failed write (a full disk, a closed pipe); on a terminal,
// with control characters made visible.
std::unique_ptr<QIODevice> standardOutput()
{
#if defined(Q_OS_UNIX)
    if (::isatty(STDOUT_FILENO))
        return std::make_unique<TerminalOutput>(stdout);
#endif
    auto out = std::make_unique<QFile>();
    out->open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    return out;
}
} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine;
    const CommandLine::Parsed line = commandLine.parse(arguments);
    // The program's messages, with control characters from data files made visible.
    TerminalOutput errorOutput(stderr);
    QTextStream errors(&errorOutput);

    switch (line.action) {
    case CommandLine::Parsed::Action::ShowHelp: {
        const std::unique_ptr<QIODevice> output = standardOutput();
        QTextStream out(output.get());
        out << commandLine.usage();
        return CommandLine::afterOutput(out, *output, errors, 0);
    }
    case CommandLine::Parsed::Action::ShowVersion: {
        const std::unique_ptr<QIODevice> output = standardOutput();
        QTextStream out(output.get());
        out << CommandLine::versionText() << "\n";
        // The store in use, as the program would choose it now (never a password).
        QCoreApplication app(argc, argv);
        nameTheApplication();
        if (CommandLine::useDataFolder(line.dataDir, errors)) {
            const Result<StoreLocation> chosen = StoreLocation::choose(line.database);
            out << "Client records: " << (chosen ? chosen->description() : chosen.error()) << "\n";
        }
        return CommandLine::afterOutput(out, *output, errors, 0);
    }
    case CommandLine::Parsed::Action::UsageError:
        errors << line.error << "\n\n" << commandLine.usage();
        return 2;
    case CommandLine::Parsed::Action::RunCommand: {
        useOwnRuntimeFolder();
        if (qEnvironmentVariableIsEmpty("CHECKWRIGHT_QT_MESSAGES"))
            qInstallMessageHandler(keepQtNotesOffTheTerminal);
        // Commands open no window; those that draw (printing) get fonts and painting without a display.
        std::unique_ptr<QCoreApplication> app;
        if (line.command->paints()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
            MicrFont::registerFont();
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        nameTheApplication();
#if defined(Q_OS_UNIX)
        // On a terminal, a server password that the password file does not give is asked for there,
        // without echo; elsewhere (a pipe, a script) it is not asked for: the message says where it goes.
        if (::isatty(STDIN_FILENO)) {
            StoreLocation::setPasswordAsker([](const StoreLocation& location, const QString& reason) {
                return readPassword(
                    (reason.isEmpty() ? QString() : reason + QLatin1Char(' ')) +
                    QStringLiteral("Password of the user %1 for %2: ")
                        .arg(location.user().isEmpty() ? QStringLiteral("(default)") : location.user(),
                             location.serverName()));
            });
        }
#endif
        const std::unique_ptr<QIODevice> output = standardOutput();
        return commandLine.run(line, *output, errors);
    }
    case CommandLine::Parsed::Action::OpenWindows:
        break;
    }

    QApplication app(argc, argv);
    nameTheApplication();
    MicrFont::registerFont(); // the MICR line's font, for the check and the transit and account boxes
    QMessageBoxPort messages;
    MessagePort::install(&messages);
    if (!CommandLine::useDataFolder(line.dataDir, errors))
        return 1;
    QString storeRefusal;
    QTextStream storeErrors(&storeRefusal);
    if (!CommandLine::useClientStore(line.database, storeErrors)) {
        storeErrors.flush();
        MessagePort::inform(nullptr, storeRefusal.trimmed(), {}, MessagePort::Icon::Stop);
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

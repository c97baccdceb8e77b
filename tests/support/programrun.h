#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

// What a run of the checkwright program gave: its exit code (-1 when it crashed or did not end within a
// minute), its standard output and its standard error.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// File permissions stop a program only when it does not run as root: a test that needs them to (a folder
// the user may not write) runs the program as the user "nobody" when the test itself runs as root.
namespace UnprivilegedRun {
inline bool needed()
{
    return ::geteuid() == 0;
}
// Why the program cannot be run so that permissions stop it; empty when it can.
inline QString impossible()
{
    if (needed() && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("running the program as another user than root needs setpriv");
    return QString();
}
// Starts the program with its arguments, as "nobody" when the test runs as root.
inline void start(QProcess& process, const QString& executable, const QStringList& arguments)
{
    if (!needed()) {
        process.start(executable, arguments);
        return;
    }
    process.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups"), executable} +
                      arguments);
}
} // namespace UnprivilegedRun

// Waits for a started program to end (a minute at most, else it is killed) and what it gave.
inline ProgramRun programFinished(QProcess& process, int waitMs = 60000)
{
    ProgramRun result;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs the program in the working folder on the given data folder, its standard input closed; standard
// output goes to a file when one is named. `unprivileged`: as "nobody" when the test runs as root.
inline ProgramRun runProgram(const QString& executable, const QString& workingFolder,
                             const QString& dataFolder, const QStringList& arguments,
                             const QString& standardOutputFile = QString(), bool unprivileged = false)
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    if (!standardOutputFile.isEmpty())
        process.setStandardOutputFile(standardOutputFile);
    const QStringList all = QStringList{QStringLiteral("--data-dir"), dataFolder} + arguments;
    if (unprivileged)
        UnprivilegedRun::start(process, executable, all);
    else
        process.start(executable, all);
    process.closeWriteChannel();
    return programFinished(process);
}

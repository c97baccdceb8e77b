#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// What a run of the checkwright program gave: its exit code (-1 when it crashed or did not end within a
// minute), its standard output and its standard error.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the program in the working folder on the given data folder, its standard input closed; standard
// output goes to a file when one is named.
inline ProgramRun runProgram(const QString& executable, const QString& workingFolder,
                             const QString& dataFolder, const QStringList& arguments,
                             const QString& standardOutputFile = QString())
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    if (!standardOutputFile.isEmpty())
        process.setStandardOutputFile(standardOutputFile);
    process.start(executable, QStringList{QStringLiteral("--data-dir"), dataFolder} + arguments);
    process.closeWriteChannel();
    ProgramRun result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

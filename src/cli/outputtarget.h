#pragma once

#include "common/result.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>

struct CommandContext;
class QIODevice;

// Where a command writes its output: FILE, or standard output when FILE is "-" or not given. A file
// appears whole or not at all (OutputFile), and is never one of the data folder's own files.
class OutputTarget
{
public:
    explicit OutputTarget(QString given);
    // The file at path, also when it is "-" (an option such as --pdf that always names a file).
    static OutputTarget file(QString path);

    bool isStandardOutput() const { return m_standardOutput; }
    // Whether what is written here reaches standard output: "-", or a name of the file or pipe that
    // standard output goes to (/dev/stdout, /proc/self/fd/1), where the command's messages must not go.
    bool reachesStandardOutput() const;
    // Whether this and the other write into one file, however each is spelled.
    bool reachesSameFileAs(const OutputTarget& other) const;

    // The outputs of one run, each with its option ("--pdf"): the usage problem when two of them reach
    // one file, where the later would write over the earlier; nothing when each has its own.
    static std::optional<QString> sameFileProblem(const QList<std::pair<QString, OutputTarget>>& outputs);
    // Why the target must not be written; nothing when it may.
    std::optional<QString> refusal() const;

    // Writes through `write`; a failure is written to the context's errors. Returns the exit code (0 or 1).
    int write(CommandContext& context, const std::function<Status(QIODevice& device)>& write) const;
    // The same, the failure handed back instead of written.
    Status writeTo(CommandContext& context, const std::function<Status(QIODevice& device)>& write) const;
    // The path as given; empty or "-" for standard output.
    const QString& path() const { return m_path; }

private:
    QString m_path;
    bool m_standardOutput;
};

#pragma once

#include "common/result.h"

#include <functional>
#include <optional>
#include <QString>

struct CommandContext;
class QIODevice;

// Where a command writes its output: FILE, or standard output when FILE is "-" or not given. A file
// appears whole or not at all (OutputFile), and is never one of the data folder's own files.
class OutputTarget
{
public:
    explicit OutputTarget(QString given);

    bool isStandardOutput() const { return m_standardOutput; }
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

/*
 * Decides where a command's output goes and writes it there through a callback that receives the
 * open device. Files go through OutputFile in the steps open, write and commit, with a cancel when
 * the callback fails, while standard output gets the bytes directly. The comparisons between
 * targets let commands refuse two outputs that reach one file and keep their messages out of the
 * data.
 */
#include "cli/outputtarget.h"

#include "cli/command.h"
#include "common/outputfile.h"

#include <QDir>
#include <QTextStream>

namespace {
QString cannotWrite(const QString& target, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), reason);
}
} // namespace

// The test reads m_path, not `given`, which has been moved from by then; m_path must therefore
// stay declared before m_standardOutput.
OutputTarget::OutputTarget(QString given)
    : m_path(std::move(given)), m_standardOutput(m_path.isEmpty() || m_path == QLatin1String("-"))
{
}

OutputTarget OutputTarget::file(QString path)
{
    // The constructor would take "-" or an empty path for standard output, so both fields are set
    // again: file("-") ends up as a file named "-".
    OutputTarget target(path);
    target.m_path = std::move(path);
    target.m_standardOutput = false;
    return target;
}

bool OutputTarget::reachesStandardOutput() const
{
    // Comparing with a "-" target covers both cases: the plain standard output, and a file name
    // that leads to the same place.
    return reachesSameFileAs(OutputTarget(QStringLiteral("-")));
}

bool OutputTarget::reachesSameFileAs(const OutputTarget& other) const
{
    if (m_standardOutput && other.m_standardOutput)
        return true;
    // Standard output by the name the system gives the file it goes to.
    const QString standardOutputName = QStringLiteral("/dev/stdout");
    const QString one = m_standardOutput ? standardOutputName : m_path;
    const QString two = other.m_standardOutput ? standardOutputName : other.m_path;
    return OutputFile::sameFile(one, two);
}

std::optional<QString> OutputTarget::sameFileProblem(const QList<std::pair<QString, OutputTarget>>& outputs)
{
    const auto shown = [](const OutputTarget& target) {
        return target.m_standardOutput ? QStringLiteral("standard output")
                                       : QDir::toNativeSeparators(target.m_path);
    };
    // Compares each pair once, as j starts past i: three outputs give 0-1, 0-2 and 1-2. The first
    // clash found is the one reported.
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        for (qsizetype j = i + 1; j < outputs.size(); ++j) {
            const auto& [option, target] = outputs.at(i);
            const auto& [otherOption, other] = outputs.at(j);
            if (!target.reachesSameFileAs(other))
                continue;
            // The extra sentence appears only when the two are spelled differently, where the user
            // could not see from the names that they clash.
            const QString spellings =
                shown(target) == shown(other)
                    ? QString()
                    : QStringLiteral(" %1 and %2 lead to one file.").arg(shown(target), shown(other));
            return QStringLiteral("%1 and %2 name the same file.%3 One output would write over the other: "
                                  "give each its own file.")
                .arg(option, otherOption, spellings);
        }
    }
    return std::nullopt;
}

std::optional<QString> OutputTarget::refusal() const
{
    if (m_standardOutput)
        return std::nullopt;
    if (const std::optional<QString> refused = OutputFile::refusal(m_path))
        return cannotWrite(m_path, *refused);
    return std::nullopt;
}

// Wraps writeTo for commands that need an exit code; writeTo itself leaves the error stream alone.
int OutputTarget::write(CommandContext& context, const std::function<Status(QIODevice& device)>& write) const
{
    if (const Status written = writeTo(context, write); !written) {
        context.errors << written.error() << "\n";
        return 1;
    }
    return 0;
}

Status OutputTarget::writeTo(CommandContext& context,
                             const std::function<Status(QIODevice& device)>& write) const
{
    // Text still buffered in context.out is flushed first, since writing to the device directly
    // would otherwise put the new bytes ahead of it.
    if (m_standardOutput) {
        // Straight to the device; whether it all arrived shows when the command line flushes it.
        context.out.flush();
        return write(context.standardOutput);
    }
    OutputFile out(m_path);
    if (const Status opened = out.open(); !opened)
        return failed(cannotWrite(m_path, opened.error()));
    // The callback's own error is returned unchanged, without the "Cannot write" wording, which is
    // kept for failures to open or commit the file.
    if (const Status written = write(out.device()); !written) {
        out.cancel();
        return written;
    }
    if (const Status committed = out.commit(); !committed)
        return failed(cannotWrite(m_path, committed.error()));
    return succeeded();
}

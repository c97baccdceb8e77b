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

OutputTarget::OutputTarget(QString given)
    : m_path(std::move(given)), m_standardOutput(m_path.isEmpty() || m_path == QLatin1String("-"))
{
}

std::optional<QString> OutputTarget::refusal() const
{
    if (m_standardOutput)
        return std::nullopt;
    if (const std::optional<QString> refused = OutputFile::refusal(m_path))
        return cannotWrite(m_path, *refused);
    return std::nullopt;
}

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
    if (m_standardOutput) {
        // Straight to the device; whether it all arrived shows when the command line flushes it.
        context.out.flush();
        return write(context.standardOutput);
    }
    OutputFile out(m_path);
    if (const Status opened = out.open(); !opened)
        return failed(cannotWrite(m_path, opened.error()));
    if (const Status written = write(out.device()); !written) {
        out.cancel();
        return written;
    }
    if (const Status committed = out.commit(); !committed)
        return failed(cannotWrite(m_path, committed.error()));
    return succeeded();
}

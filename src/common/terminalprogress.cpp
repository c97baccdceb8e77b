#include "common/terminalprogress.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

bool TerminalProgress::standardErrorIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

bool TerminalProgress::standardOutputIsTerminal()
{
    return isatty(fileno(stdout)) != 0;
}

TerminalProgress::TerminalProgress(QString what)
    : m_what(std::move(what)), m_enabled(standardErrorIsTerminal())
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::update(qint64 done, qint64 total)
{
    if (!m_enabled)
        return;
    // Finished work leaves no line behind: what the command says next starts on a clean line.
    if (total > 0 && done >= total) {
        finish();
        return;
    }
    // Redrawing more often than this only slows the work down.
    if (m_shown && done < total && m_sinceShown.elapsed() < 100)
        return;
    const QString line =
        total > 0
            ? QStringLiteral("\r%1: %2 of %3 (%4%)").arg(m_what).arg(done).arg(total).arg(done * 100 / total)
            : QStringLiteral("\r%1: %2").arg(m_what).arg(done);
    const QByteArray bytes = line.toLocal8Bit() + "\x1b[K"; // the rest of an earlier, longer line erased
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
    m_shown = true;
    m_sinceShown.start();
}

void TerminalProgress::finish()
{
    if (!m_enabled || !m_shown)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}

#pragma once

#include <QElapsedTimer>
#include <QString>

// A progress line on the terminal for long work of the command line ("Printing checks: 420 of 1000"):
// one line on standard error, written over in place, at most a few times a second, and cleared at the
// end (also as soon as the work is done). Nothing at all is written when standard error is not a terminal (a
// file, a pipe, cron).
class TerminalProgress
{
public:
    explicit TerminalProgress(QString what);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void update(qint64 done, qint64 total);
    // Clears the line.
    void finish();

    static bool standardErrorIsTerminal();
    static bool standardOutputIsTerminal();

private:
    QString m_what;
    bool m_enabled;
    bool m_shown = false;
    QElapsedTimer m_sinceShown;
};

#pragma once

#include <functional>
#include <QElapsedTimer>
#include <QString>

class QObject;

// The count of what a window's choice of records comes to (Print Checks, ACH File), made with the window
// answering: while the count reads, it says how far it has got and lets the window's events through
// every tenth of a second. A new choice made meanwhile stops the count, which begins again with that
// choice once it has stopped; a close asked for meanwhile stops it and closes the window then.
class ChoiceCount
{
public:
    struct Steps
    {
        // What is counted, in the progress line: "checks", "clients".
        QString what;
        // Counts the current choice once, with proceed() as the hook of its progress.
        std::function<void()> count;
        // Shows a line of the count's progress where the window shows what the choice comes to.
        std::function<void(const QString& line)> show;
        // Whether the count lets events through: only while the window is shown.
        std::function<bool()> answering;
        // Closes the window.
        std::function<void()> close;
    };

    // A table of more records than this is counted once the window is shown, not before.
    static constexpr int kCountedAtOnce = 20000;

    explicit ChoiceCount(Steps steps);

    // The first count of a window's choice: at once for a small table; for a large one, once the window
    // is shown (at the next pass of the event loop of `context`), saying meanwhile that it counts.
    void countFirst(int recordCount, QObject* context);
    // Counts the choice; asked while a count runs, that count stops and the choice is counted again once
    // it has stopped.
    void recount();
    // Closes the window; asked while a count runs, the count stops and the window closes once it has.
    void close();
    bool isCounting() const { return m_counting; }

    // The hook of the count's progress: at most every 100 ms it shows how far the count has got and lets
    // events through. False once the count is to stop (a new choice or a close came meanwhile).
    bool proceed(int done, int total);

    // "Counting the checks: 5 of 10 records read..." for `what` "checks".
    static QString progressText(const QString& what, int done, int total);

private:
    Steps m_steps;
    QElapsedTimer m_sinceEvents;
    bool m_counting = false;
    bool m_countAgain = false;
    bool m_closeAfterCounting = false;
};

#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <QString>

class QThread;

// Work on the client database done step by step on a thread of its own, over a connection of its own
// that the work opens there (the find's index filled, the print register's settled marks filled), so
// that a window never waits for it. Its progress and failure are read from any thread; destroyed, it
// stops after the step under way.
class BackgroundSteps
{
public:
    // Runs on the thread: asks stopRequested() between its steps, tells its progress through
    // setPercent(), and hands back why it gave up (nothing when it ended or was stopped).
    using Work = std::function<std::optional<QString>(BackgroundSteps& steps)>;

    explicit BackgroundSteps(Work work);
    ~BackgroundSteps();
    BackgroundSteps(const BackgroundSteps&) = delete;
    BackgroundSteps& operator=(const BackgroundSteps&) = delete;

    // Starts the work once; later calls do nothing.
    void start();
    bool isRunning() const { return m_running.load(); }
    bool stopRequested() const { return m_stop.load(); }
    // From 0 to 100.
    int percent() const { return m_percent.load(); }
    void setPercent(int percent) { m_percent = percent; }
    // Why the work gave up; empty while it has not.
    QString failure() const;

private:
    Work m_work;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_percent{0};
    mutable std::mutex m_failureGuard;
    QString m_failure;
};

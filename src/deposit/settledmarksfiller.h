#pragma once

#include "deposit/depositsender.h"
#include "store/storelocation.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <QString>

class QThread;

// Fills the settled marks of a print register made before them (DepositSender::markSettledChecks) on a
// thread of its own, over a connection of its own, so that the Deposit List window never waits for it.
// The window's lists are right meanwhile, only read from the whole register until the marks are filled.
// A failure (a database that cannot be written) ends the filling until the window opens again.
class SettledMarksFiller
{
public:
    SettledMarksFiller(StoreLocation location, DepositSender::Settings settings);
    // Stops after the step under way.
    ~SettledMarksFiller();
    SettledMarksFiller(const SettledMarksFiller&) = delete;
    SettledMarksFiller& operator=(const SettledMarksFiller&) = delete;

    void start();
    bool isRunning() const { return m_running.load(); }
    // How far the filling is, from 0 to 100.
    int percent() const { return m_percent.load(); }
    // Why the filling gave up; empty while it has not.
    QString failure() const;

private:
    void run();

    StoreLocation m_location;
    DepositSender::Settings m_settings;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_percent{0};
    mutable std::mutex m_failureGuard;
    QString m_failure;
};

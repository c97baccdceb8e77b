#pragma once

#include "store/clientstore.h"
#include "store/findindex.h"
#include "store/storelocation.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <QString>

class QThread;

// Fills the find's index (FindIndex::fill) on a thread of its own, over a connection of its own, step
// after step until every row is in, so that the window never waits for it. Each step is one short
// write, so another program's write waits a moment at most; a step that finds the database locked is
// tried again. The progress is read from any thread.
class FindIndexFiller
{
public:
    FindIndexFiller(StoreLocation location, ClientStore::Options options,
                    int rowsPerStep = FindIndex::kRowsPerStep);
    // Stops after the step under way.
    ~FindIndexFiller();
    FindIndexFiller(const FindIndexFiller&) = delete;
    FindIndexFiller& operator=(const FindIndexFiller&) = delete;

    void start();
    bool isRunning() const { return m_running.load(); }
    // Whether the index was filled (true) or the filling gave up (false, with the reason).
    bool isFilled() const { return m_filled.load(); }
    QString failure() const;
    // How much of the table is in the index, from 0 to 100.
    int percent() const { return m_percent.load(); }

private:
    void run();
    void giveUp(const QString& reason);

    StoreLocation m_location;
    ClientStore::Options m_options;
    int m_rowsPerStep;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_filled{false};
    std::atomic<int> m_percent{0};
    mutable std::mutex m_failureGuard;
    QString m_failure;
};

#pragma once

#include "store/backgroundsteps.h"
#include "store/clientstore.h"
#include "store/findindex.h"
#include "store/storelocation.h"

#include <atomic>
#include <QString>

// Fills the find's index (FindIndex::fill) on a thread of its own, over a connection of its own, step
// after step until every row is in, so that the window never waits for it. Each step is one short
// write, so another program's write waits a moment at most; a step that finds the database locked is
// tried again. The progress is read from any thread.
class FindIndexFiller
{
public:
    FindIndexFiller(StoreLocation location, ClientStore::Options options,
                    int rowsPerStep = FindIndex::kRowsPerStep);
    FindIndexFiller(const FindIndexFiller&) = delete;
    FindIndexFiller& operator=(const FindIndexFiller&) = delete;

    void start() { m_steps.start(); }
    bool isRunning() const { return m_steps.isRunning(); }
    // Whether the index was filled (true) or the filling gave up (false, with the reason).
    bool isFilled() const { return m_filled.load(); }
    QString failure() const { return m_steps.failure(); }
    // How much of the table is in the index, from 0 to 100.
    int percent() const { return m_steps.percent(); }

private:
    std::optional<QString> run(BackgroundSteps& steps);

    StoreLocation m_location;
    ClientStore::Options m_options;
    int m_rowsPerStep;
    std::atomic<bool> m_filled{false};
    // Last, so that its thread is stopped before the rest goes: it stops after the step under way.
    BackgroundSteps m_steps;
};

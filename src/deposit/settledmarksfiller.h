#pragma once

#include "deposit/depositsender.h"
#include "store/backgroundsteps.h"
#include "store/storelocation.h"

#include <QString>

// Fills the settled marks of a print register made before them (DepositSender::markSettledChecks) on a
// thread of its own, over a connection of its own, so that the Deposit List window never waits for it.
// The window's lists are right meanwhile, only read from the whole register until the marks are filled.
// A failure (a database that cannot be written) ends the filling until the window opens again.
class SettledMarksFiller
{
public:
    SettledMarksFiller(StoreLocation location, DepositSender::Settings settings);
    SettledMarksFiller(const SettledMarksFiller&) = delete;
    SettledMarksFiller& operator=(const SettledMarksFiller&) = delete;

    void start() { m_steps.start(); }
    bool isRunning() const { return m_steps.isRunning(); }
    // How far the filling is, from 0 to 100.
    int percent() const { return m_steps.percent(); }
    // Why the filling gave up; empty while it has not.
    QString failure() const { return m_steps.failure(); }

private:
    std::optional<QString> run(BackgroundSteps& steps);

    StoreLocation m_location;
    DepositSender::Settings m_settings;
    // Last, so that its thread is stopped before the rest goes: it stops after the step under way.
    BackgroundSteps m_steps;
};

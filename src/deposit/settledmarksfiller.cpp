/*
 * Runs the filling as one background job: a store opened here, DepositSender walking the register,
 * and each step turned into a percentage and a chance to stop.
 */
#include "deposit/settledmarksfiller.h"

#include "store/clientstore.h"

#include <algorithm>

SettledMarksFiller::SettledMarksFiller(StoreLocation location, DepositSender::Settings settings)
    : m_location(std::move(location)), m_settings(std::move(settings)),
      m_steps([this](BackgroundSteps& steps) { return run(steps); })
{
}

std::optional<QString> SettledMarksFiller::run(BackgroundSteps& steps)
{
    // The connection is made, used and closed on this thread.
    auto store = ClientStore::open(m_location, ClientStore::Options());
    if (!store)
        return store.error();
    const Status filled =
        DepositSender(*store.value(), m_settings)
            .markSettledChecks([&steps](const PrintRegister::SettlingStep& step) {
                // A step without a total leaves the percentage alone. 50 of 200 gives 25; the cap
                // of 99 keeps 100 for a filling that succeeded unstopped.
                if (step.total > 0)
                    steps.setPercent(int(std::min<qint64>(99, step.walked * 100 / step.total)));
                return !steps.stopRequested();
            });
    if (!filled)
        return filled.error();
    if (!steps.stopRequested())
        steps.setPercent(100);
    return std::nullopt;
}

#include "store/findindexfiller.h"

#include "store/findindex.h"

#include <QThread>

namespace {
// A step that fails (the database locked by another program's long write) is tried again after a
// pause, this many times in a row before the filling gives up until the next find starts it again.
constexpr int kMostFailedSteps = 50;
constexpr int kPauseAfterFailureMs = 200;
// Between two steps the lock is left free for a moment: another program waiting for it asks for it
// every millisecond (StoreConnection::beginWrite) and gets it before the next step.
constexpr int kPauseBetweenStepsMs = 3;
constexpr int kCacheKb = 64 * 1024;
} // namespace

FindIndexFiller::FindIndexFiller(StoreLocation location, ClientStore::Options options, int rowsPerStep)
    : m_location(std::move(location)), m_options(options), m_rowsPerStep(rowsPerStep),
      m_steps([this](BackgroundSteps& steps) { return run(steps); })
{
}

std::optional<QString> FindIndexFiller::run(BackgroundSteps& steps)
{
    // The connection is made, used and closed on this thread. Opening it and each step may find the
    // database locked by another program's writes: they are tried again after a pause.
    std::unique_ptr<ClientStore> store;
    int failedInRow = 0;
    const auto failedAgain = [&]() {
        if (++failedInRow >= kMostFailedSteps)
            return false;
        QThread::msleep(kPauseAfterFailureMs);
        return true;
    };
    while (!steps.stopRequested()) {
        if (!store) {
            auto opened = ClientStore::open(m_location, m_options);
            if (!opened) {
                if (!failedAgain())
                    return opened.error();
                continue;
            }
            store = std::move(opened.value());
            // A larger page cache for this connection alone: the index's merges read and write the
            // same pages again and again.
            if (!store->dialect().isServer())
                store->query().exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKb));
        }
        const Result<FindIndex::FillStep> step =
            FindIndex(*store).fill(m_rowsPerStep, m_options.busyTimeoutMs);
        if (!step) {
            if (!failedAgain())
                return step.error();
            continue;
        }
        failedInRow = 0;
        if (step->done) {
            steps.setPercent(100);
            m_filled = true;
            break;
        }
        if (step->lastKey > 0)
            steps.setPercent(int(std::min<qint64>(99, step->filledUpTo * 100 / step->lastKey)));
        QThread::msleep(kPauseBetweenStepsMs);
    }
    return std::nullopt;
}

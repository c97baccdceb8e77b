#include "store/findindexfiller.h"

#include "store/findindex.h"

#include <QThread>

namespace {
// A step that fails (the database locked by another program's long write) is tried again after a
// pause, this many times in a row before the filling gives up until the next find starts it again.
constexpr int kMostFailedSteps = 50;
constexpr int kPauseAfterFailureMs = 200;
} // namespace

FindIndexFiller::FindIndexFiller(StoreLocation location, ClientStore::Options options, int rowsPerStep)
    : m_location(std::move(location)), m_options(options), m_rowsPerStep(rowsPerStep)
{
}

FindIndexFiller::~FindIndexFiller()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

void FindIndexFiller::start()
{
    if (m_thread)
        return;
    m_running = true;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start(QThread::LowPriority);
}

QString FindIndexFiller::failure() const
{
    const std::lock_guard<std::mutex> lock(m_failureGuard);
    return m_failure;
}

void FindIndexFiller::giveUp(const QString& reason)
{
    {
        const std::lock_guard<std::mutex> lock(m_failureGuard);
        m_failure = reason;
    }
    m_running = false;
}

void FindIndexFiller::run()
{
    // The connection is made, used and closed on this thread.
    auto opened = ClientStore::open(m_location, m_options);
    if (!opened) {
        giveUp(opened.error());
        return;
    }
    FindIndex index(*opened.value());
    int failedInRow = 0;
    while (!m_stop) {
        const Result<FindIndex::FillStep> step = index.fill(m_rowsPerStep, m_options.busyTimeoutMs);
        if (!step) {
            if (++failedInRow >= kMostFailedSteps) {
                giveUp(step.error());
                return;
            }
            QThread::msleep(kPauseAfterFailureMs);
            continue;
        }
        failedInRow = 0;
        if (step->done) {
            m_percent = 100;
            m_filled = true;
            break;
        }
        if (step->lastKey > 0)
            m_percent = int(std::min<qint64>(99, step->filledUpTo * 100 / step->lastKey));
    }
    m_running = false;
}

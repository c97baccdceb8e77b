/*
 * Runs one piece of work on a low-priority thread and shares its state through atomics and a
 * mutex-guarded failure text.
 */
#include "store/backgroundsteps.h"

#include <QThread>

BackgroundSteps::BackgroundSteps(Work work) : m_work(std::move(work)) {}

BackgroundSteps::~BackgroundSteps()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

void BackgroundSteps::start()
{
    if (m_thread)
        return;
    m_running = true;
    m_thread.reset(QThread::create([this] {
        if (const std::optional<QString> gaveUp = m_work(*this)) {
            const std::lock_guard<std::mutex> lock(m_failureGuard);
            m_failure = *gaveUp;
        }
        // Cleared after the failure is stored, so whoever sees isRunning() turn false finds the
        // text ready.
        m_running = false;
    }));
    m_thread->start(QThread::LowPriority);
}

QString BackgroundSteps::failure() const
{
    const std::lock_guard<std::mutex> lock(m_failureGuard);
    return m_failure;
}

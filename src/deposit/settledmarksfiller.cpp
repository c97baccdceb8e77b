#include "deposit/settledmarksfiller.h"

#include "store/clientstore.h"

#include <algorithm>
#include <QThread>

SettledMarksFiller::SettledMarksFiller(StoreLocation location, DepositSender::Settings settings)
    : m_location(std::move(location)), m_settings(std::move(settings))
{
}

SettledMarksFiller::~SettledMarksFiller()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

void SettledMarksFiller::start()
{
    if (m_thread)
        return;
    m_running = true;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start(QThread::LowPriority);
}

QString SettledMarksFiller::failure() const
{
    const std::lock_guard<std::mutex> lock(m_failureGuard);
    return m_failure;
}

void SettledMarksFiller::run()
{
    // The connection is made, used and closed on this thread.
    Status filled = succeeded();
    if (auto store = ClientStore::open(m_location, ClientStore::Options()); !store) {
        filled = failed(store.error());
    } else {
        filled = DepositSender(*store.value(), m_settings)
                     .markSettledChecks([this](const PrintRegister::SettlingStep& step) {
                         if (step.total > 0)
                             m_percent = int(std::min<qint64>(99, step.walked * 100 / step.total));
                         return !m_stop.load();
                     });
    }
    if (filled) {
        m_percent = 100;
    } else {
        const std::lock_guard<std::mutex> lock(m_failureGuard);
        m_failure = filled.error();
    }
    m_running = false;
}

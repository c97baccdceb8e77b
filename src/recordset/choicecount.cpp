/*
 * Runs a count that can be interrupted from inside itself. proceed() handles events in the middle
 * of a count, so recount() and close() can be entered again; they then only set flags, which make
 * proceed() return false and which the outer recount() acts on after the count returns.
 */
#include "recordset/choicecount.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// How long a count reads before it lets the window's events through.
constexpr qint64 kEventsEveryMs = 100;
} // namespace

ChoiceCount::ChoiceCount(Steps steps) : m_steps(std::move(steps)) {}

void ChoiceCount::countFirst(int recordCount, QObject* context)
{
    if (recordCount <= kCountedAtOnce) {
        recount();
        return;
    }
    m_steps.show(QStringLiteral("Counting the %1...").arg(m_steps.what));
    // The zero timer fires from the event loop, and not at all if the context is destroyed first.
    QTimer::singleShot(0, context, [this] { recount(); });
}

void ChoiceCount::recount()
{
    if (m_counting) {
        m_countAgain = true;
        return;
    }
    m_counting = true;
    do {
        m_countAgain = false;
        m_sinceEvents.start();
        m_steps.count();
    } while (m_countAgain && !m_closeAfterCounting);
    m_counting = false;
    if (m_closeAfterCounting) {
        m_closeAfterCounting = false;
        m_steps.close();
    }
}

void ChoiceCount::close()
{
    if (m_counting) {
        m_closeAfterCounting = true;
        return;
    }
    m_steps.close();
}

bool ChoiceCount::proceed(int done, int total)
{
    if (!m_steps.answering() || m_sinceEvents.elapsed() < kEventsEveryMs)
        return true;
    m_steps.show(progressText(m_steps.what, done, total));
    QCoreApplication::processEvents();
    m_sinceEvents.restart();
    return !m_countAgain && !m_closeAfterCounting;
}

QString ChoiceCount::progressText(const QString& what, int done, int total)
{
    return QStringLiteral("Counting the %1: %2 of %3 records read...").arg(what).arg(done).arg(total);
}

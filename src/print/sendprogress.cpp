/*
 * Shows the progress of a sending loop and carries a click on the cancel button back into it. The
 * loop calls begin(), then pageDone() as pages go out, stopping when that returns false, and at
 * last end().
 */
#include "print/sendprogress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

SendProgress::SendProgress(QProgressBar* bar, QPushButton* cancel, QObject* parent)
    : QObject(parent), m_bar(bar), m_cancel(cancel)
{
    // The range is 0 to 1 because QProgressBar shows a moving busy bar for 0 to 0.
    show(0, 1);
    m_cancel->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, &SendProgress::cancel);
}

void SendProgress::begin(int total)
{
    m_cancelRequested = false;
    setBusy(true);
    show(0, total);
}

bool SendProgress::pageDone(int done, int total)
{
    show(done, total);
    emit pageSent(done, total);
    // Lets a waiting click reach cancel() before the flag is read in the next line.
    QCoreApplication::processEvents();
    return !m_cancelRequested;
}

bool SendProgress::end()
{
    setBusy(false);
    // Also true when the cancel came after the last page.
    return m_cancelRequested;
}

void SendProgress::cancel()
{
    if (m_sending)
        m_cancelRequested = true;
}

bool SendProgress::cancelInsteadOfClosing()
{
    if (!m_sending)
        return false;
    cancel();
    return true;
}

void SendProgress::show(int done, int total)
{
    m_bar->setRange(0, total);
    m_bar->setValue(done);
}

void SendProgress::setBusy(bool busy)
{
    m_sending = busy;
    m_cancel->setEnabled(busy);
    emit busyChanged(busy);
}

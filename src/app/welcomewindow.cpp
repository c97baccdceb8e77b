/*
 * Counts the runs of one handler and announces the end at the last. The constructor lays out the
 * window, does the first run itself and starts the timer, whose ticks call countRun() until it
 * emits welcomeFinished() and closes the window. Closing the window earlier stops the timer, so
 * the signal is then not sent.
 */
#include "app/welcomewindow.h"

#include "app/artwork.h"
#include "app/windowplacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

WelcomeWindow::WelcomeWindow(QWidget* parent) : QDialog(parent), m_runTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmsplash"));
    setWindowTitle(QStringLiteral("Welcome Screen"));
    setWindowIcon(Artwork::applicationIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* picture = new QLabel(this);
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(Artwork::welcomePicture(QSize(twips(5715), twips(2340))));
    auto* loading =
        new QLabel(QStringLiteral("Loading necessary initalization files..... please wait..."), this);
    loading->setObjectName(QStringLiteral("lblLoading"));
    loading->setFrameShape(QFrame::Box);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 4);
    layout->addWidget(picture);
    layout->addWidget(loading, 0, Qt::AlignHCenter);
    // Width and height are each fixed at the larger of what the layout needs and the given
    // minimum.
    setFixedSize(sizeHint().expandedTo(QSize(twips(5790), twips(2700))));

    m_runTimer->setObjectName(QStringLiteral("Timer1"));
    m_runTimer->setInterval(1);
    connect(m_runTimer, &QTimer::timeout, this, &WelcomeWindow::countRun);
    // The handler runs once at load; the timer does the other 49 runs.
    countRun();
    m_runTimer->start();
}

void WelcomeWindow::countRun()
{
    if (m_done)
        return;
    ++m_runs;
    if (m_runs == kRuns) {
        m_done = true;
        m_runTimer->stop();
        // Emitted before close(), so a directly connected slot can show the next window while this
        // one is still open.
        emit welcomeFinished();
        close();
    }
}

void WelcomeWindow::closeEvent(QCloseEvent* event)
{
    m_runTimer->stop();
    QDialog::closeEvent(event);
}

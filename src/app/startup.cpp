/*
 * Opens the program's windows one after another, each step started by a signal of the window
 * before it. begin() only puts up the first window and returns; the later steps run from the event
 * loop, so this object must outlive it. The login and welcome windows delete themselves on closing
 * and are watched through QPointers, while the main window is owned here.
 */
#include "app/startup.h"

#include "app/loginwindow.h"
#include "app/mainwindow.h"
#include "app/welcomewindow.h"
#include "app/windowplacement.h"
#include "common/datafolder.h"
#include "common/messageport.h"

#include <QApplication>
#include <QDir>

Startup::Startup(MainWindowFactory makeMainWindow, QObject* parent)
    : QObject(parent), m_makeMainWindow(std::move(makeMainWindow))
{
}

// Windows still open when the start-up ends (the program quit while they were shown) go with it.
Startup::~Startup()
{
    // A window that has already closed has set its QPointer to null, so deleting it again does
    // nothing.
    delete m_login;
    delete m_welcome;
}

bool Startup::begin()
{
    LoginFile file = LoginFile::read(DataFolder::filePath(DataFile::login));
    // A missing file leads straight to the welcome window, so an unreadable one must stay a
    // separate case or it would skip the login.
    switch (file.state()) {
    case LoginFile::State::Missing:
        showWelcome();
        return true;
    case LoginFile::State::Unreadable:
        MessagePort::inform(
            nullptr,
            QStringLiteral("The login file cannot be read, so the program will not start.\n\n%1\n\n"
                           "Make login.txt in %2 readable, or remove it to start without a login.")
                .arg(file.error(), QDir::toNativeSeparators(DataFolder::path())),
            {}, MessagePort::Icon::Stop);
        return false;
    case LoginFile::State::Read:
        break;
    }
    m_login = new LoginWindow(std::move(file));
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_login, &LoginWindow::loggedIn, this, [this] {
        // The welcome window is shown before the login closes, since Qt by default quits once the
        // last visible window has closed.
        showWelcome();
        m_login->close();
    });
    connect(m_login, &LoginWindow::exitRequested, this, [this] {
        m_login->close();
        QApplication::quit();
    });
    m_login->show();
    centreOnScreen(m_login);
    return true;
}

void Startup::showWelcome()
{
    m_welcome = new WelcomeWindow;
    m_welcome->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_welcome, &WelcomeWindow::welcomeFinished, this, &Startup::showMainWindow);
    m_welcome->show();
    centreOnScreen(m_welcome);
}

void Startup::showMainWindow()
{
    m_main = m_makeMainWindow();
    m_main->show();
    centreOnScreen(m_main.get());
    emit mainWindowShown();
}

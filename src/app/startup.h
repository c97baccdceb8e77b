#pragma once

#include "app/loginwindow.h"
#include "app/mainwindow.h"
#include "app/welcomewindow.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QPointer>

// The way into the program: the login window when login.txt exists, then the welcome window, then
// the main window.
class Startup : public QObject
{
    Q_OBJECT

public:
    using MainWindowFactory = std::function<std::unique_ptr<MainWindow>()>;

    explicit Startup(MainWindowFactory makeMainWindow, QObject* parent = nullptr);
    ~Startup() override;

    // Shows the first window. False when the program must not start (a login file it cannot read);
    // the reason has been shown.
    bool begin();

    LoginWindow* loginWindow() const { return m_login; }
    WelcomeWindow* welcomeWindow() const { return m_welcome; }
    MainWindow* mainWindow() const { return m_main.get(); }

signals:
    void mainWindowShown();

private:
    void showWelcome();
    void showMainWindow();

    MainWindowFactory m_makeMainWindow;
    QPointer<LoginWindow> m_login;
    QPointer<WelcomeWindow> m_welcome;
    std::unique_ptr<MainWindow> m_main;
};

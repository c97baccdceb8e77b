#pragma once

#include "login/logingate.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The administrator login window: name and password, three tries.
class LoginWindow : public QDialog
{
    Q_OBJECT

public:
    LoginWindow(LoginFile file, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_nameBox; }
    QLineEdit* passwordBox() const { return m_passwordBox; }
    int failedAttempts() const { return m_gate.failedAttempts(); }

signals:
    void loggedIn();
    // The user chose Exit, or pressed Login once too often: the program ends.
    void exitRequested();

private:
    void logIn();

    LoginGate m_gate;
    QLineEdit* m_nameBox;
    QLineEdit* m_passwordBox;
    QPushButton* m_loginButton;
    QPushButton* m_exitButton;
};

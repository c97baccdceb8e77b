/*
 * Declares a password dialog that puts each entry to a LoginGate and reports the outcome through
 * two signals.
 */
#pragma once

#include "app/logingate.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The administrator login window: name and password, three tries.
class FrmLogin : public QDialog
{
    Q_OBJECT

public:
    FrmLogin(LoginFile file, QWidget* parent = nullptr);

    QLineEdit* txtlogin() const { return m_txtlogin; }
    QLineEdit* txtloginpassword() const { return m_txtloginpassword; }
    int failedAttempts() const { return m_gate.failedAttempts(); }

signals:
    void loggedIn();
    // Also sent straight from the Exit button, without asking the gate.
    void endProgram();

private:
    void loginClicked();

    LoginGate m_gate;
    QLineEdit* m_txtlogin;
    QLineEdit* m_txtloginpassword;
};

#pragma once

#include "login/loginfile.h"

#include <QString>

// The login check: three refused logins, then the program ends at the next attempt. A plain password
// in the login file is replaced by its hash after the first successful login.
class LoginGate
{
public:
    enum class Outcome
    {
        Accepted,
        Refused,
        EndProgram
    };
    struct Verdict
    {
        Outcome outcome;
        QString warning; // set when an accepted plain password could not be stored as a hash
    };

    explicit LoginGate(LoginFile file) : m_file(std::move(file)) {}

    Verdict attempt(const QString& name, const QString& password);
    int failedAttempts() const { return m_failed; }

private:
    bool passwordMatches(const QString& entry) const;

    LoginFile m_file;
    qint16 m_failed = 0;
};

#pragma once

#include "common/result.h"

#include <QString>

// The administrator login file, login.txt: a "login=" and a "password=" line, matched in any letter
// case at the very start of a line; the last of each wins; values trimmed of spaces (not tabs).
// The password may be a plain value or an argon2id hash.
class LoginFile
{
public:
    enum class State
    {
        Missing,
        Unreadable,
        Read
    };

    static LoginFile read(const QString& path);

    State state() const { return m_state; }
    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }
    const QString& expectedName() const { return m_name; }
    const QString& expectedPassword() const { return m_password; }

    // Rewrites the winning "password=" line with the hash, keeping every other byte of the file.
    static Status replacePassword(const QString& path, const QString& hash);
    // Writes a new login file holding the name and the hashed password.
    static Status create(const QString& path, const QString& name, const QString& hash);

private:
    State m_state = State::Missing;
    QString m_path;
    QString m_error;
    QString m_name;
    QString m_password;
};

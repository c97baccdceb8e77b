#include "login/logingate.h"

#include "common/text.h"
#include "login/passwordhash.h"

LoginGate::Verdict LoginGate::attempt(const QString& name, const QString& password)
{
    if (m_failed >= 3)
        return {Outcome::EndProgram, {}};
    const QString enteredPassword = Text::trimSpaces(password);
    if (Text::trimSpaces(name) != m_file.expectedName() || !passwordMatches(enteredPassword)) {
        ++m_failed;
        return {Outcome::Refused, {}};
    }
    Verdict verdict{Outcome::Accepted, {}};
    if (!PasswordHash::isHash(m_file.expectedPassword()) && !m_file.expectedPassword().isEmpty()) {
        const QString hash = PasswordHash::hash(enteredPassword);
        const Status stored = hash.isEmpty() ? failed(QStringLiteral("the hash could not be made"))
                                             : LoginFile::replacePassword(m_file.path(), hash);
        if (!stored)
            verdict.warning = QStringLiteral("The password in login.txt is still stored as plain text: %1")
                                  .arg(stored.error());
    }
    return verdict;
}

bool LoginGate::passwordMatches(const QString& entry) const
{
    const QString& expected = m_file.expectedPassword();
    if (PasswordHash::isHash(expected))
        return PasswordHash::verify(expected, entry);
    return entry == expected;
}

/*
 * Looks an identity up by its digest, then confirms the hit against the full text, so two
 * identities whose digests collide never pass for the same one.
 */
#include "register/runidentities.h"

RunIdentities::RunIdentities(std::function<QString(int index)> identityAt)
    : m_identityAt(std::move(identityAt))
{
}

std::optional<int> RunIdentities::first(const QString& identity) const
{
    const auto same = m_byDigest.constFind(qHash(identity));
    if (same == m_byDigest.cend())
        return std::nullopt;
    if (m_identityAt(same.value()) == identity)
        return same.value();
    if (const auto other = m_tookDigest.constFind(identity); other != m_tookDigest.cend())
        return other.value();
    return std::nullopt;
}

void RunIdentities::remember(const QString& identity, int index)
{
    // The digest's first owner must stay: overwriting it would lose the earlier item's only entry.
    if (!m_byDigest.contains(qHash(identity)))
        m_byDigest.insert(qHash(identity), index);
    else
        m_tookDigest.insert(identity, index);
}

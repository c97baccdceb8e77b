#pragma once

#include <functional>
#include <optional>
#include <QHash>
#include <QString>

// The identities (PrintRegister::identity) that one run over many clients sends, each with the first
// of the run's items (its index) that sends it, so that the same check is not sent twice in one run.
// They are kept by a digest of the identity, so that a long run holds a few bytes an item: where two
// digests meet, the earlier item's identity is asked for again to tell them apart, and an identity
// whose digest another one took first is kept whole.
class RunIdentities
{
public:
    // `identityAt` gives the identity of the run's item `index` again (empty when it has none now).
    explicit RunIdentities(std::function<QString(int index)> identityAt);

    // The first item of the run remembered with this identity.
    std::optional<int> first(const QString& identity) const;
    // Remembers `index` as the first item with `identity`, which first() did not find.
    void remember(const QString& identity, int index);

private:
    std::function<QString(int index)> m_identityAt;
    QHash<size_t, int> m_byDigest;
    QHash<QString, int> m_tookDigest;
};

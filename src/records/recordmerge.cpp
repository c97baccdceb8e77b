/*
 * Sorts the record's fields once, in the constructor, into fields to write, taken fields and
 * conflicts; the other methods only read that outcome. A field lands in at most one group, so
 * settled() can add conflicting edits to the written ones without replacing any.
 */
#include "records/recordmerge.h"

#include "common/money.h"

RecordMerge::RecordMerge(const ClientRecord& shown, const ClientRecord::Changes& edits,
                         const ClientRecord& stored)
    : m_stored(stored), m_edits(edits)
{
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        const bool theirsChanged = !sameValue(field, shown[field], stored[field]);
        const auto mine = edits.constFind(field);
        if (mine == edits.cend()) {
            if (theirsChanged)
                m_taken.append(field);
        } else if (!theirsChanged) {
            m_written.insert(field, mine.value());
        } else if (!sameValue(field, mine.value(), stored[field])) {
            // Both sides changed the field. Shown "25", typed "30.00" and stored "30" are the same
            // cents, so the field joins no group.
            m_conflicting.append(field);
        }
    }
}

bool RecordMerge::sameValue(ClientRecord::Field field, const QString& first, const QString& second)
{
    if (first == second)
        return true;
    if (field != ClientRecord::amount)
        return false;
    // An amount that cannot be read as cents equals only an identical text.
    const auto firstCents = Money::centsFromStored(first);
    const auto secondCents = Money::centsFromStored(second);
    return firstCents && secondCents && *firstCents == *secondCents;
}

ClientRecord::Changes RecordMerge::settled(Settle settle) const
{
    ClientRecord::Changes changes = m_written;
    if (settle == Settle::Mine) {
        for (const ClientRecord::Field field : m_conflicting)
            changes.insert(field, m_edits.value(field));
    }
    return changes;
}

ClientRecord RecordMerge::merged() const
{
    // Conflicting fields keep their stored text here.
    ClientRecord record = m_stored;
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
        record[it.key()] = it.value();
    return record;
}

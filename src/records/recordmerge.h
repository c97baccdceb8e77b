#pragma once

#include "records/clientrecord.h"

#include <QList>

// Edits typed at this workstation merged with a change another workstation stored meanwhile, field by
// field, against the record both started from (the record as it was shown here): a field only this
// workstation changed is written, a field only the other one changed is taken as stored, a field both
// changed to the same value needs nothing, and a field both changed to different values is a conflict
// that the user settles.
class RecordMerge
{
public:
    RecordMerge() = default;
    // shown: the record as it was shown here; edits: what was typed here (field -> text to store);
    // stored: the record as the other workstation stored it.
    RecordMerge(const ClientRecord& shown, const ClientRecord::Changes& edits, const ClientRecord& stored);

    // The fields both workstations changed to different values, in field order.
    const QList<ClientRecord::Field>& conflicting() const { return m_conflicting; }
    bool hasConflicts() const { return !m_conflicting.isEmpty(); }
    // What is written over the stored record when there is no conflict: the fields only this
    // workstation changed.
    const ClientRecord::Changes& written() const { return m_written; }
    // The fields the other workstation changed and this one did not, taken as stored.
    const QList<ClientRecord::Field>& taken() const { return m_taken; }

    // How the user settles the conflicting fields.
    enum class Settle
    {
        Mine,   // the text typed here is written over theirs
        Theirs, // their text stays; the text typed here is dropped
    };
    // The edits to write over the stored record once the conflicts are settled: the fields only this
    // workstation changed and, with Mine, the conflicting ones.
    ClientRecord::Changes settled(Settle settle) const;
    // The record as it is once the edits are written: the stored record with written() applied.
    ClientRecord merged() const;

    // Two texts of a field hold the same value: equal texts, or the same amount of cents in the amount
    // field ("25" and "25.00").
    static bool sameValue(ClientRecord::Field field, const QString& first, const QString& second);

private:
    ClientRecord m_stored;
    ClientRecord::Changes m_edits;
    ClientRecord::Changes m_written;
    QList<ClientRecord::Field> m_taken;
    QList<ClientRecord::Field> m_conflicting;
};

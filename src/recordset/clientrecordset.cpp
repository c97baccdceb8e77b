#include "recordset/clientrecordset.h"

#include "common/datafolder.h"
#include "common/money.h"

#include <algorithm>

namespace {
const QString kNoCurrentRecordText = QStringLiteral("No current record.");

// Two amount texts name the same amount: equal texts, or the stored plain decimal ("25", "25.00") and
// the amount the box shows ("$25.00"), both read without the locale.
bool sameAmount(const QString& stored, const QString& shown)
{
    if (stored == shown)
        return true;
    const auto storedCents = Money::centsFromStored(stored);
    const auto shownCents = Money::centsFromBoxText(shown);
    return storedCents && shownCents && *storedCents == *shownCents;
}
} // namespace

ClientRecordset::ClientRecordset(EditBuffer& buffer, QObject* parent) : QObject(parent), m_buffer(buffer) {}

ClientRecordset::~ClientRecordset() = default;

QString ClientRecordset::storedAmount(const QString& boxText)
{
    return Money::storedAmount(boxText);
}

ClientRecordset::Outcome ClientRecordset::storeFailure(const QString& description) const
{
    return Outcome::failure(m_store ? Failure::Store : Failure::CannotOpen, description);
}

ClientRecordset::Outcome ClientRecordset::report(Outcome outcome)
{
    if (!outcome.ok() && !outcome.reported()) {
        emit errorOccurred(outcome.description());
        outcome.markReported();
    }
    return outcome;
}

int ClientRecordset::indexOfKey(qint64 key) const
{
    // Keys are read in ascending order and new keys are larger than every earlier one.
    const auto found = std::lower_bound(m_keys.cbegin(), m_keys.cend(), key);
    if (found != m_keys.cend() && *found == key)
        return static_cast<int>(found - m_keys.cbegin());
    const qsizetype anywhere = m_keys.indexOf(key);
    return static_cast<int>(anywhere);
}

ClientRecord::Changes ClientRecordset::pendingChanges() const
{
    ClientRecord::Changes changes;
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        if (field == ClientRecord::amount)
            continue;
        const QString text = m_buffer.fieldText(field);
        if (text != m_baseline[field])
            changes.insert(field, text);
    }
    // Two boxes edit the amount; when both changed, the visible one is stored. Showing the amount in
    // currency form is no change.
    const QString visible = m_buffer.amountText();
    const QString hidden = m_buffer.fieldText(ClientRecord::amount);
    std::optional<QString> amount;
    if (!sameAmount(m_amountBaseline, visible))
        amount = visible;
    else if (hidden != m_baseline[ClientRecord::amount])
        amount = hidden;
    if (amount) {
        changes.insert(ClientRecord::amount, storedAmount(*amount));
        // A changed amount is stored with its own words, whatever the longhand box still shows.
        if (m_amountWords)
            changes.insert(ClientRecord::longhand, m_amountWords(*amount));
    }
    return changes;
}

void ClientRecordset::takeBaseline()
{
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        m_baseline[field] = m_buffer.fieldText(field);
    m_amountBaseline = m_buffer.amountText();
}

bool ClientRecordset::hasPendingEdits() const
{
    if (!m_store)
        return false;
    if (m_adding)
        return true;
    return m_position >= 0 && !pendingChanges().isEmpty();
}

bool ClientRecordset::hasTypingWithoutRecord() const
{
    return m_store && !m_adding && m_position < 0 && !pendingChanges().isEmpty();
}

ClientRecordset::Outcome ClientRecordset::storeTypingAsNewRecord()
{
    if (!hasTypingWithoutRecord())
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    // Every box counts, not only the ones typed into: the new record holds what the boxes show.
    const ClientRecord baseline = m_baseline;
    const QString amountBaseline = m_amountBaseline;
    m_baseline = ClientRecord();
    m_amountBaseline.clear();
    m_loaded = ClientRecord();
    m_adding = true;
    const Outcome written = writeBoxes();
    if (!written) {
        m_adding = false;
        m_baseline = baseline;
        m_amountBaseline = amountBaseline;
    }
    return written;
}

ClientRecord ClientRecordset::recordFromBoxes() const
{
    ClientRecord record = m_loaded;
    const ClientRecord::Changes changes = pendingChanges();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        record[it.key()] = it.value();
    return record;
}

ClientRecordset::Outcome ClientRecordset::savePending()
{
    if (!m_store)
        return Outcome::success();
    if (m_adding)
        return report(writeBoxes());
    if (m_position < 0)
        return Outcome::success();
    const ClientRecord::Changes changes = pendingChanges();
    if (changes.isEmpty())
        return Outcome::success();
    return report(writeChanges(changes));
}

QString ClientRecordset::changedMeanwhileMessage()
{
    return QStringLiteral("Another program changed this client record after it was shown here; nothing "
                          "was written and your edits are still in the boxes.");
}

// Writes edits of the current record, merged with whatever another program stored since it was shown:
// the other program's fields are shown, these edits written. Fields both changed to different values
// are the resolver's to settle, and the merge is written again against the record it saw, until it
// goes through or the user keeps editing.
ClientRecordset::Outcome ClientRecordset::writeChanges(const ClientRecord::Changes& changes)
{
    const qint64 key = m_keys.at(m_position);
    ClientRecord shown = m_loaded;
    ClientRecord::Changes edits = changes;
    for (;;) {
        const Result<ClientStore::MergedWrite> written = m_store->updateMerging(key, shown, edits);
        if (!written)
            return storeFailure(written.error());
        switch (written->outcome) {
        case ClientStore::WriteOutcome::Written:
            showMerged(written->merge);
            m_lastModified = key;
            return Outcome::success();
        case ClientStore::WriteOutcome::DeletedMeanwhile:
            return resolveDeletedMeanwhile(changes);
        case ClientStore::WriteOutcome::ChangedMeanwhile:
            break;
        }
        const std::optional<RecordMerge::Settle> settle = settleConflicts(shown, edits, written.value());
        if (!settle) {
            Outcome kept = Outcome::failure(Failure::Conflict, changedMeanwhileMessage());
            if (m_conflictResolver)
                kept.markReported(); // the user saw the conflict and chose
            return kept;
        }
        shown = written->stored;
        edits = written->merge.settled(*settle);
    }
}

// Asks the resolver about the fields both programs changed: nothing when the edits stay in the boxes
// unwritten.
std::optional<RecordMerge::Settle> ClientRecordset::settleConflicts(const ClientRecord& shown,
                                                                    const ClientRecord::Changes& edits,
                                                                    const ClientStore::MergedWrite& found)
{
    if (!m_conflictResolver)
        return std::nullopt;
    Conflict conflict;
    conflict.shown = shown;
    conflict.stored = found.stored;
    conflict.edits = edits;
    conflict.conflicting = found.merge.conflicting();
    switch (m_conflictResolver(conflict)) {
    case ConflictChoice::Overwrite:
        return RecordMerge::Settle::Mine;
    case ConflictChoice::Reload:
        return RecordMerge::Settle::Theirs;
    case ConflictChoice::KeepEditing:
        break;
    }
    return std::nullopt;
}

// The merged record is stored: the boxes show it (the edits typed here are there already) and hold
// nothing pending.
void ClientRecordset::showMerged(const RecordMerge& merge)
{
    const ClientRecord record = merge.merged();
    const ClientRecord::Changes& written = merge.written();
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        if (!written.contains(field) && m_buffer.fieldText(field) != record[field])
            m_buffer.setFieldText(field, record[field]);
    }
    if (!written.contains(ClientRecord::amount) &&
        !sameAmount(record[ClientRecord::amount], m_buffer.amountText()))
        m_buffer.setAmountText(Money::shownAmount(record[ClientRecord::amount]));
    m_loaded = record;
    takeBaseline();
}

// Another program deleted the record being written: the resolver chooses between storing what the boxes
// show as a new record, dropping the edits, and keeping them in the boxes.
ClientRecordset::Outcome ClientRecordset::resolveDeletedMeanwhile(const ClientRecord::Changes& changes)
{
    Conflict conflict;
    conflict.deleted = true;
    conflict.shown = m_loaded;
    conflict.edits = changes;
    const ConflictChoice choice =
        m_conflictResolver ? m_conflictResolver(conflict) : ConflictChoice::KeepEditing;
    Outcome kept = Outcome::failure(Failure::Conflict, ClientStore::deletedMeanwhileMessage());
    if (m_conflictResolver)
        kept.markReported(); // the user saw the conflict and chose
    switch (choice) {
    case ConflictChoice::KeepEditing:
        return kept;
    case ConflictChoice::Overwrite: {
        // What the boxes show is stored as a new record, after all others.
        ClientRecord record = m_loaded;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            record[it.key()] = it.value();
        const Result<qint64> inserted = m_store->insert(record);
        if (!inserted)
            return storeFailure(inserted.error());
        m_keys.removeAt(m_position);
        m_keys.append(inserted.value());
        m_lastModified = inserted.value();
        return bindRecord(static_cast<int>(m_keys.size()) - 1);
    }
    case ConflictChoice::Reload:
        // The edits are dropped: the table is shown afresh on its first record.
        m_position = -1;
        if (const Outcome opened = openTable(); !opened)
            return opened;
        return kept;
    }
    return kept;
}

ClientRecordset::Outcome ClientRecordset::bindRecord(int index)
{
    Result<ClientRecord> record = m_store->read(m_keys.at(index));
    if (!record)
        return storeFailure(record.error());
    m_loaded = std::move(record.value());
    m_position = index;
    m_afterDelete = -1;
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        m_buffer.setFieldText(field, m_loaded[field]);
    m_buffer.setAmountText(m_loaded[ClientRecord::amount]);
    takeBaseline();
    emit repositioned();
    return Outcome::success();
}

void ClientRecordset::clearBoxes()
{
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        m_buffer.setFieldText(field, QString());
    m_buffer.setAmountText(QString());
}

void ClientRecordset::showEmpty()
{
    m_loaded = ClientRecord();
    m_position = -1;
    clearBoxes();
    takeBaseline();
    emit repositioned();
}

StoreLocation ClientRecordset::storeLocation() const
{
    return m_databasePath.isEmpty() ? StoreLocation::inUse() : StoreLocation::file(m_databasePath);
}

ClientRecordset::Outcome ClientRecordset::openTable()
{
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    const StoreLocation location = storeLocation();
    if (!m_store || !m_store->location().samePlaceAs(location)) {
        m_store.reset();
        ClientStore::Options options;
        options.busyTimeoutMs = m_busyTimeoutMs;
        auto opened = ClientStore::open(location, options);
        if (!opened)
            return Outcome::failure(Failure::CannotOpen, opened.error());
        m_store = std::move(opened.value());
    }
    auto keys = m_store->keys();
    if (!keys)
        return storeFailure(keys.error());
    m_keys = std::move(keys.value());
    return showFirstOfKeys();
}

// The table as opened: no new record, nothing to go back to, and the first record (if any) current.
ClientRecordset::Outcome ClientRecordset::showFirstOfKeys()
{
    m_adding = false;
    m_afterDelete = -1;
    m_lastModified.reset();
    if (m_keys.isEmpty()) {
        showEmpty();
        return Outcome::success();
    }
    return bindRecord(0);
}

ClientRecordset::Outcome ClientRecordset::reopenAfterDelete()
{
    if (!m_store || !m_store->location().samePlaceAs(storeLocation()))
        return openTable();
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    // Keys are read in ascending order and new keys are larger than every earlier one: the keys other
    // programs added since are those after the last one held.
    auto added = m_store->keys(m_keys.isEmpty() ? std::nullopt : std::optional<qint64>(m_keys.last()));
    if (!added)
        return storeFailure(added.error());
    m_keys.append(added.value());
    // A first record that another program deleted meanwhile: the keys are read afresh after all.
    if (const Outcome shown = showFirstOfKeys(); shown || m_keys.isEmpty())
        return shown;
    return openTable();
}

ClientRecordset::Outcome ClientRecordset::beginNew()
{
    if (!m_store)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    m_positionBeforeNew = m_position;
    m_adding = true;
    m_position = -1;
    m_loaded = ClientRecord();
    clearBoxes();
    takeBaseline();
    return Outcome::success();
}

void ClientRecordset::cancelNew()
{
    if (!m_adding)
        return;
    m_adding = false;
    if (m_positionBeforeNew >= 0 && m_positionBeforeNew < m_keys.size() && bindRecord(m_positionBeforeNew))
        return;
    if (m_keys.isEmpty() || !bindRecord(0))
        showEmpty();
}

ClientRecordset::Outcome ClientRecordset::writeBoxes()
{
    if (!m_store)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    if (m_adding) {
        const ClientRecord record = recordFromBoxes();
        const Result<qint64> key = m_store->insert(record);
        if (!key)
            return storeFailure(key.error());
        m_keys.append(key.value());
        m_adding = false;
        m_position = static_cast<int>(m_keys.size()) - 1;
        m_loaded = record;
        takeBaseline();
        m_lastModified = key.value();
        return Outcome::success();
    }
    if (m_position < 0)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    const ClientRecord::Changes changes = pendingChanges();
    if (changes.isEmpty()) {
        // Nothing to write: the record must still be there, as it is.
        const Result<ClientRecord> stored = m_store->read(m_keys.at(m_position));
        if (!stored)
            return storeFailure(stored.error());
        m_lastModified = m_keys.at(m_position);
        return Outcome::success();
    }
    return writeChanges(changes);
}

ClientRecordset::Outcome ClientRecordset::addStored(const Insert& insert)
{
    if (!m_store)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    const Result<qint64> key = insert(*m_store);
    if (!key)
        return storeFailure(key.error());
    // New keys are larger than every earlier one.
    m_keys.append(key.value());
    m_lastModified = key.value();
    return bindRecord(static_cast<int>(m_keys.size()) - 1);
}

ClientRecordset::Outcome ClientRecordset::makeLastModifiedCurrent()
{
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    if (!m_store || !m_lastModified)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    const int index = indexOfKey(*m_lastModified);
    if (index < 0)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    return bindRecord(index);
}

ClientRecordset::Outcome ClientRecordset::deleteCurrent()
{
    if (!m_store || m_adding || m_position < 0)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    const qint64 key = m_keys.at(m_position);
    const Result<ClientStore::GuardedWrite> removed = m_store->removeIfUnchanged(key, m_loaded);
    if (!removed)
        return storeFailure(removed.error());
    if (removed->outcome != ClientStore::WriteOutcome::Written)
        return resolveDelete(key, removed.value());
    forgetDeleted(key);
    return Outcome::success();
}

// The record is no longer in the table: there is no current record until the next move.
void ClientRecordset::forgetDeleted(qint64 key)
{
    m_keys.removeAt(m_position);
    m_afterDelete = m_position;
    m_position = -1;
    m_loaded = ClientRecord();
    if (m_lastModified == key)
        m_lastModified.reset();
}

ClientRecordset::Outcome ClientRecordset::resolveDelete(qint64 key, const ClientStore::GuardedWrite& found)
{
    if (found.outcome == ClientStore::WriteOutcome::DeletedMeanwhile)
        return Outcome::failure(Failure::DeletedMeanwhile, ClientStore::deletedMeanwhileMessage());
    Conflict conflict;
    conflict.action = Conflict::Action::Delete;
    conflict.shown = m_loaded;
    conflict.stored = found.stored;
    const ConflictChoice choice =
        m_conflictResolver ? m_conflictResolver(conflict) : ConflictChoice::KeepEditing;
    Outcome kept = Outcome::failure(
        Failure::Conflict, QStringLiteral("Another program changed this client record after it was shown "
                                          "here; nothing was deleted."));
    if (m_conflictResolver)
        kept.markReported(); // the user saw the other change and chose
    switch (choice) {
    case ConflictChoice::KeepEditing:
        return kept;
    case ConflictChoice::Reload:
        if (const Outcome shown = bindRecord(m_position); !shown)
            return shown;
        return kept;
    case ConflictChoice::Overwrite: {
        const Result<ClientStore::WriteOutcome> removed = m_store->remove(key);
        if (!removed)
            return storeFailure(removed.error());
        if (removed.value() == ClientStore::WriteOutcome::DeletedMeanwhile)
            return Outcome::failure(Failure::DeletedMeanwhile, ClientStore::deletedMeanwhileMessage());
        forgetDeleted(key);
        return Outcome::success();
    }
    }
    return kept;
}

ClientRecordset::Outcome ClientRecordset::moveFirst()
{
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    if (!m_store || m_keys.isEmpty())
        return Outcome::success();
    return bindRecord(0);
}

ClientRecordset::Outcome ClientRecordset::movePrevious()
{
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    if (!m_store || m_keys.isEmpty())
        return Outcome::success();
    if (m_afterDelete >= 0)
        return bindRecord(std::max(0, m_afterDelete - 1));
    if (m_position < 0)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    // The first record stays current.
    return m_position == 0 ? Outcome::success() : bindRecord(m_position - 1);
}

ClientRecordset::Outcome ClientRecordset::moveNext()
{
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    if (!m_store)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    if (m_afterDelete >= 0) {
        const int next = m_afterDelete;
        m_afterDelete = -1;
        // Past the last record there is no current record, as after deleting the last one.
        return next < m_keys.size() ? bindRecord(next) : Outcome::success();
    }
    if (m_position < 0)
        return Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText);
    // The last record stays current.
    return m_position + 1 >= m_keys.size() ? Outcome::success() : bindRecord(m_position + 1);
}

ClientRecordset::Outcome ClientRecordset::moveLast()
{
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    if (!m_store || m_keys.isEmpty())
        return Outcome::success();
    return bindRecord(static_cast<int>(m_keys.size()) - 1);
}

ClientRecordset::Outcome ClientRecordset::navigate(Move move)
{
    if (!m_store)
        return Outcome::success();
    switch (move) {
    case Move::First:
        return report(moveFirst());
    case Move::Previous:
        return report(movePrevious());
    case Move::Next:
        return report(moveNext());
    case Move::Last:
        return report(moveLast());
    }
    return Outcome::success();
}

ClientRecordset::Outcome ClientRecordset::writePendingEdits()
{
    return savePending();
}

void ClientRecordset::setCaption(const QString& text)
{
    m_caption = text;
    emit captionChanged(text);
}

ClientRecordset::Outcome ClientRecordset::moveToKey(qint64 key)
{
    if (!m_store)
        return report(Outcome::failure(Failure::NoCurrentRecord, kNoCurrentRecordText));
    const Outcome saved = savePending();
    if (!saved)
        return saved;
    int index = indexOfKey(key);
    if (index < 0) {
        auto keys = m_store->keys();
        if (!keys)
            return report(storeFailure(keys.error()));
        m_keys = std::move(keys.value());
        m_adding = false;
        index = indexOfKey(key);
    }
    if (index < 0) {
        return report(Outcome::failure(Failure::DeletedMeanwhile, ClientStore::deletedMeanwhileMessage()));
    }
    m_adding = false;
    return report(bindRecord(index));
}

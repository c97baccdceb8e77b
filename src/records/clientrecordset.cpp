/*
 * Keeps one current client record in step with the edit boxes and writes the user's edits back to
 * the store. A record is found by its index in the list of keys; binding it fills the boxes and
 * takes their texts as the baseline, and an edit is whatever differs from that baseline later.
 * Opening, moving and starting a new record first save what is pending and go no further if that
 * fails. A position of -1 means no current record: while a new one is being entered, after a
 * deletion, or in an empty table.
 */
#include "records/clientrecordset.h"

#include "common/datafolder.h"
#include "common/money.h"

#include <algorithm>

namespace {
const QString kNoCurrentRecordText = QStringLiteral("No current record.");

// Two amount texts name the same amount: equal texts, or the stored plain decimal ("25", "25.00") and
// the amount the box shows ("$25.00"), both read without the locale.
bool sameAmount(const QString& stored, const QString& shown)
{
    // Equal texts settle it even when neither reads as an amount. Otherwise both must be readable:
    // "25" and "$25.00" are both 2500 cents, while an unreadable text differs from every other
    // text.
    if (stored == shown)
        return true;
    const auto storedCents = Money::centsFromStored(stored);
    const auto shownCents = Money::centsFromBoxText(shown);
    return storedCents && shownCents && *storedCents == *shownCents;
}
} // namespace

ClientRecordset::ClientRecordset(EditBuffer& buffer, QObject* parent) : QObject(parent), m_buffer(buffer) {}

// Nothing is saved here; edits still in the boxes are lost unless writePendingEdits() ran before.
ClientRecordset::~ClientRecordset() = default;

QString ClientRecordset::storedAmount(const QString& boxText)
{
    return Money::storedAmount(boxText);
}

// Only builds the outcome and emits nothing; report() does the telling. Without a store there is
// no error number to ask for, so the failure counts as one of opening.
ClientRecordset::Outcome ClientRecordset::storeFailure(const QString& description) const
{
    return Outcome::failure(m_store ? m_store->lastErrorNumber() : kCannotOpen, description);
}

// Emits Error at most once for a failure: the outcome is marked, so one that savePending() has
// reported passes through navigate() quietly. The mark is on the returned copy, so callers must
// pass that one on.
ClientRecordset::Outcome ClientRecordset::report(Outcome outcome)
{
    if (!outcome.ok() && !outcome.reported()) {
        int response = 1;
        emit Error(outcome.number(), outcome.description(), &response);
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
    // The binary search can miss a key if the list is out of order; the plain search then finds
    // it, or gives -1 for a key that is gone.
    const qsizetype anywhere = m_keys.indexOf(key);
    return static_cast<int>(anywhere);
}

// Compares each box with its baseline and returns the new texts by field. Both savePending() and
// writeBoxes() take their changes from here, so what counts as an edit is decided in this one
// place.
QMap<int, QString> ClientRecordset::pendingChanges() const
{
    QMap<int, QString> changes;
    for (int field = 0; field < ClientRecord::kFieldCount; ++field) {
        // The amount has two boxes and is judged on its own below.
        if (field == ClientRecord::amount)
            continue;
        const QString text = m_buffer.boxText(field);
        if (text != m_baseline[field])
            changes.insert(field, text);
    }
    // Two boxes edit the amount; when both changed, the visible one is stored. Showing the amount in
    // currency form is no change.
    const QString visible = m_buffer.boxText(EditBuffer::kAmountBox);
    const QString hidden = m_buffer.boxText(ClientRecord::amount);
    std::optional<QString> amount;
    if (!sameAmount(m_baseline[EditBuffer::kAmountBox], visible))
        amount = visible;
    else if (hidden != m_baseline[ClientRecord::amount])
        amount = hidden;
    // Comes after the loop on purpose: insert() replaces an edited longhand collected there with
    // the words of the new amount.
    if (amount) {
        changes.insert(ClientRecord::amount, storedAmount(*amount));
        // A changed amount is stored with its own words, whatever the longhand box still shows.
        if (m_amountWords)
            changes.insert(ClientRecord::longhand, m_amountWords(*amount));
    }
    return changes;
}

// Reads the texts back from the boxes instead of using the record, so a box that shows a text in
// its own form does not count as edited.
void ClientRecordset::takeBaseline()
{
    for (int box = 0; box < EditBuffer::kBoxCount; ++box)
        m_baseline[box] = m_buffer.boxText(box);
}

// The changes are stored: the record holds them and the boxes hold nothing pending.
void ClientRecordset::applyWritten(const QMap<int, QString>& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        m_loaded[it.key()] = it.value();
    // The boxes are not refilled. After a changed amount the longhand box may still show the old
    // words while the record holds the new ones; as part of the baseline they no longer count as
    // an edit.
    takeBaseline();
}

bool ClientRecordset::hasPendingEdits() const
{
    if (!m_store)
        return false;
    // A new record is pending even while all its boxes are empty.
    if (m_adding)
        return true;
    return m_position >= 0 && !pendingChanges().isEmpty();
}

ClientRecord ClientRecordset::recordFromBoxes() const
{
    // Starts from the loaded record, so fields without an edit keep their stored text; for a new
    // record that is an empty one.
    ClientRecord record = m_loaded;
    const QMap<int, QString> changes = pendingChanges();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        record[it.key()] = it.value();
    return record;
}

// Runs before each move, reopening or new record. Validate lets its receiver refuse the save; the
// answer is then still success, so the caller goes on and the edits are dropped when the next
// record fills the boxes. Only a failed write stops the caller, with the edits still in place.
ClientRecordset::Outcome ClientRecordset::savePending(ValidateAction action)
{
    if (!m_store)
        return Outcome::success();
    if (m_adding) {
        bool save = true;
        emit Validate(action, &save);
        if (!save) {
            // A refused new record is given up: this binds the earlier record again, and the
            // caller then moves on from there.
            cancelNew();
            return Outcome::success();
        }
        return report(writeBoxes());
    }
    if (m_position < 0)
        return Outcome::success();
    bool save = true;
    emit Validate(action, &save);
    // Collected after Validate, so that texts its receiver puts into the boxes are saved too.
    const QMap<int, QString> changes = pendingChanges();
    if (!save || changes.isEmpty())
        return Outcome::success();
    const qint64 key = m_keys.at(m_position);
    const Status written = m_store->update(key, changes);
    if (!written)
        return report(storeFailure(written.error()));
    applyWritten(changes);
    m_lastModified = key;
    return Outcome::success();
}

// Needs an open store and an index within the keys. The record is read before anything is changed,
// so a failed read leaves the current record and the boxes as they were.
ClientRecordset::Outcome ClientRecordset::bindRecord(int index)
{
    const Result<ClientRecord> record = m_store->read(m_keys.at(index));
    if (!record)
        return storeFailure(record.error());
    m_loaded = record.value();
    m_position = index;
    m_afterDelete = -1;
    for (int field = 0; field < ClientRecord::kFieldCount; ++field)
        m_buffer.setBoxText(field, m_loaded[field]);
    m_buffer.setBoxText(EditBuffer::kAmountBox, m_loaded[ClientRecord::amount]);
    // The baseline is taken once all boxes are filled and before Reposition is emitted; a box
    // changed by a receiver of that signal therefore counts as an edit.
    takeBaseline();
    emit Reposition();
    return Outcome::success();
}

void ClientRecordset::showEmpty()
{
    m_loaded = ClientRecord();
    m_position = -1;
    for (int box = 0; box < EditBuffer::kBoxCount; ++box)
        m_buffer.setBoxText(box, QString());
    takeBaseline();
    emit Reposition();
}

// Also serves to read the table again: a store already open on the same path is kept, and only the
// keys are fetched anew. Afterwards the first record is current, or none if the table is empty.
ClientRecordset::Outcome ClientRecordset::openTable()
{
    const Outcome saved = savePending(Close);
    if (!saved)
        return saved;
    const QString path =
        m_databasePath.isEmpty() ? DataFolder::filePath(QStringLiteral("check.mdb")) : m_databasePath;
    if (!m_store || m_store->path() != path) {
        // The old store is closed before the other one is opened. If that fails there is no store,
        // and the other methods treat the recordset as closed.
        m_store.reset();
        ClientStore::Options options;
        options.busyTimeoutMs = m_busyTimeoutMs;
        auto opened = ClientStore::open(path, options);
        if (!opened)
            return Outcome::failure(kCannotOpen, opened.error());
        m_store = std::move(opened.value());
    }
    auto keys = m_store->keys();
    if (!keys)
        return storeFailure(keys.error());
    m_keys = std::move(keys.value());
    m_adding = false;
    m_afterDelete = -1;
    // The remembered key may belong to another database or be gone, so makeLastModifiedCurrent()
    // fails until something is written again.
    m_lastModified.reset();
    if (m_keys.isEmpty()) {
        showEmpty();
        return Outcome::success();
    }
    return bindRecord(0);
}

ClientRecordset::Outcome ClientRecordset::beginNew()
{
    if (!m_store)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    const Outcome saved = savePending(AddNew);
    if (!saved)
        return saved;
    // Noted only after the save, which can move the position: a new record just stored has become
    // the last one.
    m_positionBeforeNew = m_position;
    m_adding = true;
    m_position = -1;
    m_loaded = ClientRecord();
    for (int box = 0; box < EditBuffer::kBoxCount; ++box)
        m_buffer.setBoxText(box, QString());
    takeBaseline();
    return Outcome::success();
}

// Goes back to the record that was current before beginNew(); if there was none or it cannot be
// read, to the first one, and failing that to empty boxes.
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

// Writes without emitting Validate and without reporting a failure; savePending() does both around
// it. On failure the new record stays open and its boxes keep their texts, so storing can be tried
// again.
ClientRecordset::Outcome ClientRecordset::writeBoxes()
{
    if (!m_store)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    if (m_adding) {
        const ClientRecord record = recordFromBoxes();
        const Result<qint64> key = m_store->insert(record);
        if (!key)
            return storeFailure(key.error());
        // Appending keeps the keys ascending, which indexOfKey() relies on, and makes the new
        // record the last: with 4 keys before, its position is 4.
        m_keys.append(key.value());
        m_adding = false;
        m_position = static_cast<int>(m_keys.size()) - 1;
        m_loaded = record;
        takeBaseline();
        m_lastModified = key.value();
        return Outcome::success();
    }
    if (m_position < 0)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    const qint64 key = m_keys.at(m_position);
    const QMap<int, QString> changes = pendingChanges();
    const Status written = m_store->update(key, changes);
    if (!written)
        return storeFailure(written.error());
    applyWritten(changes);
    m_lastModified = key;
    return Outcome::success();
}

ClientRecordset::Outcome ClientRecordset::storeNew()
{
    if (!m_adding)
        return Outcome::failure(3020, QStringLiteral("Update without AddNew or Edit."));
    bool save = true;
    // Emitted before the boxes are read, so that a receiver can still complete the new record.
    emit Validate(Update, &save);
    return writeBoxes();
}

ClientRecordset::Outcome ClientRecordset::makeLastModifiedCurrent()
{
    // Saving comes first and may itself set the last modified key, so with edits pending the
    // record they belong to becomes current.
    const Outcome saved = savePending(Bookmark);
    if (!saved)
        return saved;
    if (!m_store || !m_lastModified)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    const int index = indexOfKey(*m_lastModified);
    if (index < 0)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    return bindRecord(index);
}

// Leaves no current record, and the boxes keep the deleted texts until a move fills them; without
// a position those texts are not saved. The freed index is remembered for the next move. If the
// record at index 2 of 5 is deleted, its follower slides to index 2: moveNext() binds 2 and
// movePrevious() binds 1.
ClientRecordset::Outcome ClientRecordset::deleteCurrent()
{
    if (!m_store || m_adding || m_position < 0)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    const qint64 key = m_keys.at(m_position);
    const Status removed = m_store->remove(key);
    if (!removed)
        return storeFailure(removed.error());
    m_keys.removeAt(m_position);
    m_afterDelete = m_position;
    m_position = -1;
    m_loaded = ClientRecord();
    if (m_lastModified == key)
        m_lastModified.reset();
    return Outcome::success();
}

ClientRecordset::Outcome ClientRecordset::moveFirst()
{
    const Outcome saved = savePending(MoveFirst);
    if (!saved)
        return saved;
    if (!m_store || m_keys.isEmpty())
        return Outcome::success();
    return bindRecord(0);
}

ClientRecordset::Outcome ClientRecordset::movePrevious()
{
    const Outcome saved = savePending(MovePrevious);
    if (!saved)
        return saved;
    if (!m_store || m_keys.isEmpty())
        return Outcome::success();
    // After deleting the first record there is nothing before the gap, so the new first record is
    // taken instead of index -1.
    if (m_afterDelete >= 0)
        return bindRecord(std::max(0, m_afterDelete - 1));
    if (m_position < 0)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    // The first record stays current.
    return m_position == 0 ? Outcome::success() : bindRecord(m_position - 1);
}

ClientRecordset::Outcome ClientRecordset::moveNext()
{
    const Outcome saved = savePending(MoveNext);
    if (!saved)
        return saved;
    if (!m_store)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    if (m_afterDelete >= 0) {
        const int next = m_afterDelete;
        // Cleared even when nothing follows the gap, so that a second moveNext() answers that
        // there is no current record.
        m_afterDelete = -1;
        // Past the last record there is no current record, as after deleting the last one.
        return next < m_keys.size() ? bindRecord(next) : Outcome::success();
    }
    if (m_position < 0)
        return Outcome::failure(kNoCurrentRecord, kNoCurrentRecordText);
    // The last record stays current.
    return m_position + 1 >= m_keys.size() ? Outcome::success() : bindRecord(m_position + 1);
}

ClientRecordset::Outcome ClientRecordset::moveLast()
{
    const Outcome saved = savePending(MoveLast);
    if (!saved)
        return saved;
    if (!m_store || m_keys.isEmpty())
        return Outcome::success();
    return bindRecord(static_cast<int>(m_keys.size()) - 1);
}

// The way to move with failures reported; the move methods themselves only return theirs. Actions
// that are not moves do nothing here, nor does a move without an open store.
ClientRecordset::Outcome ClientRecordset::navigate(ValidateAction action)
{
    if (!m_store)
        return Outcome::success();
    switch (action) {
    case MoveFirst:
        return report(moveFirst());
    case MovePrevious:
        return report(movePrevious());
    case MoveNext:
        return report(moveNext());
    case MoveLast:
        return report(moveLast());
    default:
        return Outcome::success();
    }
}

ClientRecordset::Outcome ClientRecordset::writePendingEdits()
{
    // Receivers of Validate see the Close action, as when the table is reopened. If they refuse, a
    // new record is given up, while edits to a stored one stay in the boxes.
    return savePending(Close);
}

void ClientRecordset::setCaption(const QString& text)
{
    m_caption = text;
    emit captionChanged(text);
}

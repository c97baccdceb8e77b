#pragma once

#include "records/clientrecord.h"
#include "records/editbuffer.h"
#include "records/recordmerge.h"
#include "store/clientstore.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QObject>

// The navigator's recordset over the whole client table: the keys of the table are held in memory,
// a row is read only when it becomes current. The boxes of an EditBuffer are its edit buffer: a box
// whose text differs from the value it was given is a pending edit, written into the record before the
// recordset leaves it (a move, a bookmark jump, a re-open, the end of the program).
class ClientRecordset : public QObject
{
    Q_OBJECT

public:
    // The navigator's moves.
    enum class Move
    {
        First,
        Previous,
        Next,
        Last,
    };
    // Why an operation failed.
    enum class Failure
    {
        None,
        NoCurrentRecord,  // the operation needs a current record and there is none
        CannotOpen,       // the database could not be opened
        Store,            // the database refused a read or a write
        Conflict,         // another program changed or deleted the record meanwhile; nothing was written
        DeletedMeanwhile, // the record to be deleted is no longer in the table; nothing was deleted
    };

    // The end of an operation: success, or why it failed and the description shown for it. A failure
    // already shown through the error signal is marked as reported.
    class Outcome
    {
    public:
        static Outcome success() { return Outcome(); }
        static Outcome failure(Failure failure, QString description)
        {
            Outcome outcome;
            outcome.m_failure = failure;
            outcome.m_description = std::move(description);
            return outcome;
        }
        bool ok() const { return m_failure == Failure::None; }
        explicit operator bool() const { return ok(); }
        Failure failure() const { return m_failure; }
        const QString& description() const { return m_description; }
        bool reported() const { return m_reported; }
        void markReported() { m_reported = true; }

    private:
        Failure m_failure = Failure::None;
        QString m_description;
        bool m_reported = false;
    };

    explicit ClientRecordset(EditBuffer& buffer, QObject* parent = nullptr);
    ~ClientRecordset() override;

    // The database file; empty (the default) means the store in use (StoreLocation::inUse) at each
    // opening.
    void setDatabasePath(const QString& path) { m_databasePath = path; }
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // Open the table: pending edits are written into the record being left, then the keys are read
    // afresh, the first record (if any) becomes current and Reposition is raised.
    Outcome openTable();
    // Open the table again after a delete, as openTable() does, without reading every key again: the
    // keys held (less the deleted one) and those added since make the table's keys.
    Outcome reopenAfterDelete();
    bool isOpen() const { return m_store != nullptr; }
    // The current record's position counted from 0; -1 when there is none.
    int position() const { return m_position; }
    int recordCount() const { return static_cast<int>(m_keys.size()); }
    // Begin a new record: pending edits are written first, then the boxes are emptied for the new one.
    Outcome beginNew();
    // Give up the record begun with beginNew; the record current before it is shown again.
    void cancelNew();
    // Write the boxes into the current (or new) record and store it; no notification.
    Outcome writeBoxes();
    // Stores a new record through `insert`, which decides what it holds (the order import turns an
    // order into a client record), and makes it current: pending edits are written first. When the
    // insert fails, the current record stays as it was.
    using Insert = std::function<Result<qint64>(ClientStore& store)>;
    Outcome addStored(const Insert& insert);
    // The record most recently added or changed becomes current.
    Outcome makeLastModifiedCurrent();
    // Remove the current record, if it still holds the values it was shown with; there is no current
    // record until the next move. When another program changed it meanwhile, the resolver is asked
    // whether to delete it all the same; when it deleted it, nothing is deleted here.
    Outcome deleteCurrent();
    Outcome moveFirst();
    Outcome movePrevious();
    Outcome moveNext();
    Outcome moveLast();
    // A navigator button: the move, with a failure reported through errorOccurred.
    Outcome navigate(Move move);
    // Writes pending edits into the current record (the program is ending); failures go through
    // errorOccurred.
    Outcome writePendingEdits();
    bool hasPendingEdits() const;
    // Text typed into the boxes while no record is current (the table emptied by Delete, a move past
    // the last record after one): it belongs to no record, so it would be lost when the program ends.
    bool hasTypingWithoutRecord() const;
    // Stores what the boxes show as a new record after all others; it is the last modified record then.
    // When the insert fails nothing changes and the text stays in the boxes.
    Outcome storeTypingAsNewRecord();

    // The record with this key becomes current (a client chosen in the find box): pending edits are
    // written first. A key that is not among the table's keys read at the opening (a client another
    // program added since) is looked for after reading the keys afresh.
    Outcome moveToKey(qint64 key);
    // The position (from 0) of the record with this key in the table's order; -1 when it is not there.
    int positionOfKey(qint64 key) const { return indexOfKey(key); }

    // The status text shown between the navigator's buttons.
    void setCaption(const QString& text);
    const QString& caption() const { return m_caption; }

    // The store under the open table (null before the first successful opening), for the order
    // import's duplicate check.
    ClientStore* store() const { return m_store.get(); }

    // The text the amount column holds for an amount box's text: an amount is kept as a plain decimal
    // with "." and two places ("1234.50"), whatever the locale; any other text as it is.
    static QString storedAmount(const QString& boxText);

    // The longhand words stored with a changed amount, for the amount box's text: the words of an
    // accepted amount, empty for a refused one. The program sets the amount check's rule; a recordset
    // without one stores the longhand box as it is.
    using AmountWords = std::function<QString(const QString& amountText)>;
    void setAmountWords(AmountWords words) { m_amountWords = std::move(words); }

    // Edits are written merged with whatever another program stored since the record was shown
    // (RecordMerge): its fields are shown, the edits of other fields written. The resolver is asked
    // what to do with the edits only about fields both changed to different values, or when the other
    // program deleted the record; a Delete is asked about any change meanwhile.
    struct Conflict
    {
        enum class Action
        {
            Save,
            Delete,
        };
        Action action = Action::Save; // what was to be done with the record
        bool deleted = false;
        ClientRecord shown;          // the record as it was shown here
        ClientRecord stored;         // the record as the other program stored it (not when deleted)
        ClientRecord::Changes edits; // what was typed here
        // Save: the fields both changed to different values, in field order.
        QList<ClientRecord::Field> conflicting;
    };
    enum class ConflictChoice
    {
        Overwrite,   // write the edits over the other change in the conflicting fields (or store them as
                     // a new record if deleted); delete the record all the same
        Reload,      // keep the other change in the conflicting fields, the other edits are written (drop
                     // the edits and show the first record if deleted); keep the record and show it
        KeepEditing, // write or delete nothing now; the edits stay in the boxes
    };
    using ConflictResolver = std::function<ConflictChoice(const Conflict& conflict)>;
    // Without a resolver the edits stay in the boxes and the failure is reported.
    void setConflictResolver(ConflictResolver resolver) { m_conflictResolver = std::move(resolver); }
    static QString changedMeanwhileMessage();

signals:
    // Another record (or none) is shown in the boxes.
    void repositioned();
    // A failure of a navigator move or of writing pending edits, with its description.
    void errorOccurred(const QString& description);
    void captionChanged(const QString& text);

private:
    Outcome savePending();
    Outcome writeChanges(const ClientRecord::Changes& changes);
    std::optional<RecordMerge::Settle> settleConflicts(const ClientRecord& shown,
                                                       const ClientRecord::Changes& edits,
                                                       const ClientStore::MergedWrite& found);
    void showMerged(const RecordMerge& merge);
    Outcome resolveDeletedMeanwhile(const ClientRecord::Changes& changes);
    Outcome resolveDelete(qint64 key, const ClientStore::GuardedWrite& found);
    void forgetDeleted(qint64 key);
    Outcome bindRecord(int index);
    Outcome showFirstOfKeys();
    StoreLocation storeLocation() const;
    void takeBaseline();
    void showEmpty();
    void clearBoxes();
    ClientRecord::Changes pendingChanges() const;
    ClientRecord recordFromBoxes() const;
    Outcome storeFailure(const QString& description) const;
    Outcome report(Outcome outcome);
    int indexOfKey(qint64 key) const;

    EditBuffer& m_buffer;
    AmountWords m_amountWords;
    ConflictResolver m_conflictResolver;
    QString m_databasePath;
    int m_busyTimeoutMs = 5000;
    std::unique_ptr<ClientStore> m_store;
    QList<qint64> m_keys;
    int m_position = -1;
    ClientRecord m_loaded; // the current record as stored
    // What each box held when the record was shown or last written: a box whose text differs is a
    // pending edit.
    ClientRecord m_baseline;
    QString m_amountBaseline; // the visible amount box
    bool m_adding = false;
    int m_positionBeforeNew = -1;
    int m_afterDelete = -1; // where the next move goes after a delete
    std::optional<qint64> m_lastModified;
    QString m_caption;
};

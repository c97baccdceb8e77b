#pragma once

#include "records/editbuffer.h"
#include "recordset/clientrecordset.h"

#include <QString>

class QWidget;

// What the record buttons do (add a new client, save the current one, delete the current one), the opening of
// the table when the main window becomes active, adding a dated record and showing a record stored by another
// part. They work on the recordset and its
// boxes and report through the message port.
class RecordActions
{
public:
    RecordActions(ClientRecordset& recordset, EditBuffer& boxes, QWidget* owner);

    // The main window became active: pending edits are written, the table is opened on its first
    // record, and an empty table gets a dated record. False when the table could not be opened (the
    // reason was shown).
    bool activate();
    // A record holding today's date and the default payee is stored and becomes current.
    bool addDatedRecord();
    // A record stored by `insert` (the order import's new client) becomes current with the status text
    // set. False when that failed: the error was shown and the record current before stays.
    bool addStoredRecord(const ClientRecordset::Insert& insert);

    // A dated record with the default payee becomes the current one.
    void addNewClient();
    // The boxes are written into the current record, which is shown again as stored.
    void saveCurrent();
    // The current record is removed and the table opened again on its first record.
    void deleteCurrent();
    // The program is about to end (Exit or the close box): true when it may. Pending edits of the current
    // record are written; text typed while no record is current belongs to none, and the user chooses
    // between storing it as a new client record and keeping the window open.
    bool keepEditsBeforeEnding();
    static QString typingWithoutRecordQuestion();

    static QString statusText(int position);
    // The question shown when another program changed or deleted the record being written: for each
    // field both changed to different texts, what was typed here and what the other program stored.
    static QString conflictText(const ClientRecordset::Conflict& conflict);

private:
    void showError(const ClientRecordset::Outcome& outcome);
    // The record stored last becomes current, with its status text; false when that failed (shown).
    bool showLastStored();
    ClientRecordset::ConflictChoice askAboutConflict(const ClientRecordset::Conflict& conflict);

    ClientRecordset& m_recordset;
    EditBuffer& m_boxes;
    QWidget* m_owner;
};

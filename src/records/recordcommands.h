#pragma once

#include "clientrecordset.h"
#include "editbuffer.h"

class QWidget;

// The record commands New, Save and Delete, the opening of the table when the main window becomes
// active, and adding a dated record. They work on the recordset and its boxes and report through the
// message port.
class RecordCommands
{
public:
    RecordCommands(ClientRecordset& recordset, EditBuffer& boxes, QWidget* owner);

    // The main window became active: pending edits are written, the table is opened on its first
    // record, and an empty table gets a dated record. False when the table could not be opened (the
    // reason was shown).
    bool activate();
    // A record holding today's date and the default payee is stored and becomes current.
    bool addDatedRecord();
    // A record holding only the default payee is stored and becomes current, with the status text
    // set; the caller then puts its values into the boxes as edits (the order import).
    bool addRecordWithDefaultPayee();

    void New();
    void Save();
    void Delete();

    static QString statusText(int position);

private:
    void showError(const ClientRecordset::Outcome& outcome);
    bool addRecord(bool dated);

    ClientRecordset& m_recordset;
    EditBuffer& m_boxes;
    QWidget* m_owner;
};

#pragma once

#include "records/clientrecordset.h"
#include "records/editbuffer.h"

#include <QList>
#include <QString>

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
    // One box's text for a new record: the box (numbered as EditBuffer's) and its text.
    struct BoxText
    {
        int box;
        QString text;
    };
    // A record holding the default payee and these box texts (the order import) is stored in one write,
    // a changed amount with its words, and becomes current with the status text set. False when that
    // failed: the error was shown, the table is as it was and the record current before is shown again.
    bool addRecordWithDefaultPayee(const QList<BoxText>& values);

    void New();
    void Save();
    void Delete();

    static QString statusText(int position);

private:
    void showError(const ClientRecordset::Outcome& outcome);
    bool addRecord(bool dated, const QList<BoxText>& values = {});

    ClientRecordset& m_recordset;
    EditBuffer& m_boxes;
    QWidget* m_owner;
};

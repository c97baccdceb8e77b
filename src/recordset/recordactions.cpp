/*
 * Carries out the record commands (add, save, delete, open on activation, end the program) as
 * sequences of ClientRecordset calls, stopping at the first step that fails. Text travels through
 * the shared boxes: a command fills them or leaves them as typed, the recordset writes them, and
 * the stored record is then made current. Each step hands back an Outcome, and its reported() flag
 * keeps an error from being shown twice. When a write or delete meets another workstation's
 * change, the recordset calls back into this object, which asks the user and returns the choice.
 */
#include "recordset/recordactions.h"

#include "common/clock.h"
#include "common/messageport.h"
#include "common/money.h"
#include "records/defaultpayee.h"

RecordActions::RecordActions(ClientRecordset& recordset, EditBuffer& boxes, QWidget* owner)
    : m_recordset(recordset), m_boxes(boxes), m_owner(owner)
{
    // The callback holds `this`, so the recordset must not meet a conflict after this object is
    // gone.
    m_recordset.setConflictResolver(
        [this](const ClientRecordset::Conflict& conflict) { return askAboutConflict(conflict); });
}

// The Yes, No and Cancel lines of all three texts must agree with the mapping in askAboutConflict,
// which turns them into Overwrite, Reload and KeepEditing whatever the kind of conflict.
QString RecordActions::conflictText(const ClientRecordset::Conflict& conflict)
{
    if (conflict.action == ClientRecordset::Conflict::Action::Delete) {
        QStringList lines;
        // A delete has no typed text to weigh, so every field is compared as shown against as
        // stored, and only those that differ are listed. The three values go into one arg() call:
        // a field text that itself contains "%2" is then not taken for a placeholder.
        for (const ClientRecord::Field field : ClientRecord::kAllFields) {
            if (conflict.shown[field] != conflict.stored[field])
                lines.append(
                    QStringLiteral("%1: shown here \"%2\", theirs \"%3\"")
                        .arg(ClientRecord::columnName(field), conflict.shown[field], conflict.stored[field]));
        }
        return QStringLiteral(
                   "Another workstation changed this client record after it was shown here:\n\n%1\n\n"
                   "Yes: delete it all the same.\n"
                   "No: keep it and show it as the other workstation stored it.\n"
                   "Cancel: delete nothing now.")
            .arg(lines.join(QLatin1Char('\n')));
    }
    // Reached only when the action is not a delete. It comes before the field list because a
    // deleted record has no stored texts to set against the typed ones.
    if (conflict.deleted)
        return QStringLiteral("Another workstation deleted this client record after it was shown here.\n\n"
                              "Yes: store what the boxes show as a new client record.\n"
                              "No: drop your changes and show the first client record.\n"
                              "Cancel: keep your changes in the boxes and write nothing now.");
    QStringList lines;
    for (const ClientRecord::Field field : conflict.conflicting)
        lines.append(
            QStringLiteral("%1: yours \"%2\", theirs \"%3\"")
                .arg(ClientRecord::columnName(field), conflict.edits.value(field), conflict.stored[field]));
    return QStringLiteral("Another workstation changed this client record after it was shown here. Both of "
                          "you changed these fields, to different texts:\n\n%1\n\n"
                          "Its changes of other fields are taken, and yours of other fields are stored.\n\n"
                          "Yes: write yours over theirs in these fields.\n"
                          "No: keep theirs in these fields.\n"
                          "Cancel: keep your changes in the boxes and write nothing now.")
        .arg(lines.join(QLatin1Char('\n')));
}

ClientRecordset::ConflictChoice RecordActions::askAboutConflict(const ClientRecordset::Conflict& conflict)
{
    MessagePort::Message message;
    message.text = conflictText(conflict);
    message.icon = MessagePort::Icon::Exclamation;
    message.buttons = MessagePort::Buttons::YesNoCancel;
    // Every answer other than Yes or No, Cancel included, ends in KeepEditing, the choice that
    // writes nothing.
    switch (MessagePort::instance().ask(m_owner, message)) {
    case MessagePort::Answer::Yes:
        return ClientRecordset::ConflictChoice::Overwrite;
    case MessagePort::Answer::No:
        return ClientRecordset::ConflictChoice::Reload;
    default:
        return ClientRecordset::ConflictChoice::KeepEditing;
    }
}

QString RecordActions::statusText(int position)
{
    // Positions count from zero, so position 0 reads "# 1".
    return QStringLiteral("Currently viewing client record # %1").arg(position + 1);
}

void RecordActions::showError(const ClientRecordset::Outcome& outcome)
{
    if (!outcome.reported())
        MessagePort::inform(m_owner, QStringLiteral("Error: ") + outcome.description());
}

bool RecordActions::activate()
{
    const ClientRecordset::Outcome opened = m_recordset.openTable();
    if (!opened) {
        // A pending edit that could not be written was reported by the recordset, which kept the record
        // and its boxes; a database that cannot be opened is explained here.
        if (!opened.reported())
            MessagePort::inform(m_owner, opened.description(), {}, MessagePort::Icon::Stop);
        return false;
    }
    // Must follow openTable, which decides what record the boxes hold.
    m_boxes.setAmountText(Money::shownAmount(m_boxes.amountText()));
    // Position -1 means there is no current record. The result of adding one is not passed on: the
    // table did open, so activate still returns true, and addDatedRecord has shown its own error.
    if (m_recordset.position() == -1)
        addDatedRecord();
    return true;
}

bool RecordActions::addDatedRecord()
{
    // The new record is begun before any box is filled, so a failure here returns with the date
    // and payee not yet put into the boxes.
    ClientRecordset::Outcome outcome = m_recordset.beginNew();
    if (!outcome) {
        showError(outcome);
        return false;
    }
    m_boxes.setFieldText(ClientRecord::checkdate, Clock::todayCheckDate());
    DefaultPayee::fillPayeeBox(m_boxes);
    outcome = m_recordset.writeBoxes();
    if (!outcome) {
        // The table stays as it was: the record current before is shown again.
        showError(outcome);
        m_recordset.cancelNew();
        return false;
    }
    // False from here means the record was stored but could not be made current, so a caller must
    // not read false as "nothing was added".
    return showLastStored();
}

bool RecordActions::showLastStored()
{
    const ClientRecordset::Outcome outcome = m_recordset.makeLastModifiedCurrent();
    if (!outcome) {
        showError(outcome);
        return false;
    }
    // The position is read only after the move succeeded; on failure the caption stays untouched.
    m_recordset.setCaption(statusText(m_recordset.position()));
    return true;
}

bool RecordActions::addStoredRecord(const ClientRecordset::Insert& insert)
{
    const ClientRecordset::Outcome outcome = m_recordset.addStored(insert);
    if (!outcome) {
        showError(outcome);
        return false;
    }
    m_recordset.setCaption(statusText(m_recordset.position()));
    return true;
}

void RecordActions::addNewClient()
{
    addDatedRecord();
}

void RecordActions::saveCurrent()
{
    ClientRecordset::Outcome outcome = m_recordset.writeBoxes();
    // Runs only after a successful write, since it looks for the record that write stored. Either
    // step's failure lands in the same outcome and is handled once below.
    if (outcome)
        outcome = m_recordset.makeLastModifiedCurrent();
    if (outcome)
        return;
    // A missing current record gets advice instead of the general error text.
    if (outcome.failure() == ClientRecordset::Failure::NoCurrentRecord)
        MessagePort::inform(m_owner,
                            QStringLiteral("The database file is empty. Please create a new entry."));
    else
        showError(outcome);
}

void RecordActions::deleteCurrent()
{
    ClientRecordset::Outcome outcome = m_recordset.deleteCurrent();
    if (outcome.failure() == ClientRecordset::Failure::DeletedMeanwhile) {
        // Nothing else is deleted in its place: the table is shown afresh.
        MessagePort::inform(m_owner, QStringLiteral("Another workstation already deleted this client record; "
                                                    "nothing was deleted here."));
        // The outcome is replaced, so from here on only a failure to reopen counts as an error.
        // The caption is set either way.
        outcome = m_recordset.openTable();
        if (!outcome)
            showError(outcome);
        m_recordset.setCaption(statusText(m_recordset.position()));
        return;
    }
    // Both conditions are needed: a conflict not yet reported falls through to showError below.
    if (outcome.failure() == ClientRecordset::Failure::Conflict && outcome.reported()) {
        // The user saw the other workstation's change and chose to keep the record.
        m_recordset.setCaption(statusText(m_recordset.position()));
        return;
    }
    // Moving on and reopening each run only if the step before succeeded, so `outcome` ends up
    // holding the first failure. If the delete fails, the table is neither moved nor reopened.
    if (outcome)
        outcome = m_recordset.moveNext();
    if (outcome)
        outcome = m_recordset.reopenAfterDelete();
    if (!outcome) {
        if (outcome.failure() == ClientRecordset::Failure::NoCurrentRecord)
            MessagePort::inform(m_owner, QStringLiteral("No records to delete"));
        else
            showError(outcome);
    }
    m_recordset.setCaption(statusText(m_recordset.position()));
}

QString RecordActions::typingWithoutRecordQuestion()
{
    return QStringLiteral("No client record is shown, so what you typed into the boxes belongs to none and "
                          "would be lost if the program ended now.\n\n"
                          "Yes: store it as a new client record, then end.\n"
                          "No: keep the window open.");
}

bool RecordActions::keepEditsBeforeEnding()
{
    // With no such typing there is nothing to ask: the program may end exactly when the pending
    // edits were written.
    if (!m_recordset.hasTypingWithoutRecord())
        return m_recordset.writePendingEdits().ok();
    MessagePort::Message message;
    message.text = typingWithoutRecordQuestion();
    message.icon = MessagePort::Icon::Exclamation;
    message.buttons = MessagePort::Buttons::YesNo;
    // No is the default, so confirming without reading keeps the window and the typed text.
    message.defaultAnswer = MessagePort::Answer::No;
    if (MessagePort::instance().ask(m_owner, message) != MessagePort::Answer::Yes)
        return false;
    const ClientRecordset::Outcome stored = m_recordset.storeTypingAsNewRecord();
    if (!stored) {
        showError(stored);
        return false;
    }
    // The program may end only if the new record can also be shown; otherwise the window stays
    // open although the record is stored.
    return showLastStored();
}

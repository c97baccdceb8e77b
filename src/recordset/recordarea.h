#pragma once

#include "records/editbuffer.h"
#include "recordset/clientrecordset.h"
#include "recordset/recordactions.h"

#include <array>
#include <map>
#include <QLineEdit>
#include <QWidget>

class QLabel;
class RecordBox;
class RecordNavigator;

// The record area of the main window: one box per field of the current client record and the visible
// amount box, their labels and required marks, and the navigator along the bottom. It owns the
// recordset (the boxes are its edit buffer) and the record commands, and handles the recordset's
// notifications.
class RecordArea : public QWidget, public EditBuffer
{
    Q_OBJECT

public:
    explicit RecordArea(QWidget* parent = nullptr);
    ~RecordArea() override;

    // The box of a field; the amount field's box is hidden, amountBox() is the one shown. The boxes
    // handed out have their texts laid out (see showPendingTexts).
    QLineEdit* box(ClientRecord::Field field) const;
    QLineEdit* amountBox() const;
    RecordNavigator* navigator() const { return m_navigator; }
    // The record as the boxes show it, unsaved edits included; its amount is the amount box's text.
    ClientRecord recordInBoxes() const;

    ClientRecordset& recordset() { return m_recordset; }
    RecordActions& actions() { return m_actions; }

    // Shows the red star beside the boxes of these fields (the amount field's beside the amount box):
    // the fields a check needs to be printed. No box is starred until this is called.
    void markRequired(const QList<ClientRecord::Field>& fields);
    QLabel* requiredMarkOf(ClientRecord::Field field) const;

    // The main window became active: see RecordActions::activate.
    bool activate() { return m_actions.activate(); }
    // Writes pending edits into the current record (the program is ending). False when that failed;
    // the Error message was shown and the boxes keep what was typed.
    bool writePendingEdits();
    // The program is about to end: see RecordActions::keepEditsBeforeEnding.
    bool keepEditsBeforeEnding() { return m_actions.keepEditsBeforeEnding(); }
    QString statusText() const;

    QString fieldText(ClientRecord::Field field) const override;
    void setFieldText(ClientRecord::Field field, const QString& text) override;
    QString amountText() const override;
    void setAmountText(const QString& text) override;

    // The texts given to the boxes are theirs at once. Several records shown one after the other in
    // one turn of the event loop (moves made by a program) lay out only the last record's texts, at
    // the next turn, before the window paints, or before a box handles an event of its own (see
    // RecordBox). This lays out what is still pending now.
    void showPendingTexts() const;

protected:
    bool event(QEvent* event) override;

private:
    void buildBoxes();
    void layOut();
    void onReposition();
    void onError(const QString& description);
    RecordBox* boxOf(ClientRecord::Field field) const;
    void showText(RecordBox* shown, const QString& text);
    QLabel* label(const QString& text, const QFont& font, const QString& name = {});
    // The star of a field's box, hidden until markRequired shows it.
    QLabel* requiredMark(ClientRecord::Field field);

    std::array<RecordBox*, ClientRecord::kFieldCount> m_boxes{};
    RecordBox* m_amount = nullptr;
    std::map<ClientRecord::Field, QLabel*> m_marks;
    QLabel* m_formatNameLabel = nullptr;
    RecordNavigator* m_navigator = nullptr;
    ClientRecordset m_recordset;
    RecordActions m_actions;
    bool m_showingPosted = false; // the event that shows the pending texts is on its way
};

#pragma once

#include "records/clientrecordset.h"
#include "records/editbuffer.h"
#include "records/recordcommands.h"

#include <array>
#include <QLineEdit>
#include <QWidget>

class QLabel;
class RecordBox;
class RecordNavigator;

// The record area of the main window: the boxes txtFields 0 to 22 and txtamount that edit the current
// client record, their labels and required marks, and the navigator Data1 along the bottom. It owns the
// recordset (the boxes are its edit buffer) and the record commands, and handles the recordset's
// Reposition, Validate and Error notifications.
class RecordArea : public QWidget, public EditBuffer
{
    Q_OBJECT

public:
    explicit RecordArea(QWidget* parent = nullptr);
    ~RecordArea() override;

    QLineEdit* txtFields(int index) const;
    QLineEdit* txtamount() const;
    RecordNavigator* Data1() const { return m_navigator; }

    ClientRecordset& recordset() { return m_recordset; }
    RecordCommands& commands() { return m_commands; }

    // The main window became active: see RecordCommands::activate.
    bool activate() { return m_commands.activate(); }
    // Writes pending edits into the current record (the program is ending). False when that failed;
    // the Error message was shown and the boxes keep what was typed.
    bool writePendingEdits();
    QString statusText() const;

    QString boxText(int box) const override;
    void setBoxText(int box, const QString& text) override;

private:
    void buildBoxes();
    void layOut();
    void onReposition();
    void onError(int number, const QString& description, int* response);
    QLabel* label(const QString& text, const QFont& font, const QString& name = {});
    QLabel* requiredMark();

    std::array<RecordBox*, 23> m_boxes{};
    RecordBox* m_amount = nullptr;
    QLabel* m_formatNameLabel = nullptr;
    RecordNavigator* m_navigator = nullptr;
    ClientRecordset m_recordset;
    RecordCommands m_commands;
};

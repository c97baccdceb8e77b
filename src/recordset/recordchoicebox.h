#pragma once

#include "common/result.h"
#include "recordset/recordchoice.h"

#include <memory>
#include <QGroupBox>
#include <QList>
#include <QString>

class ClientSearch;
class ClientStore;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimer;

// Which records a run over many clients takes (Print Checks, an ACH file): all of them, a range of
// record numbers, the clients a find finds, or those not sent yet. The window says what "not sent yet"
// means and judges it; the box gives the record numbers of the other choices. The find never makes the
// window wait for its index: a missing or unfinished one is filled in the background, and until it is
// there the box says how far it has got while each find reads the table; then the find is made again
// through the index.
class RecordChoiceBox : public QGroupBox
{
    Q_OBJECT

public:
    using Choice = RecordChoice::Kind;
    struct Texts
    {
        QString title;    // "Which checks"
        QString all;      // "&All records"
        QString range;    // "Records fro&m"
        QString notYet;   // "&Not yet printed (not in the print register)"
        QString findName; // the find box's object name
    };

    // The records are those of `store` (none without one).
    RecordChoiceBox(const Texts& texts, ClientStore* store, QWidget* parent = nullptr);
    ~RecordChoiceBox() override;

    // The record numbers a range may span: 1 to `count`, the whole table chosen.
    void setRecordCount(int count);
    Choice choice() const;
    // Chooses as the controls do; changed() follows, also when the choice was made already.
    void choose(Choice choice);
    void setRange(int from, int to);
    void setFindText(const QString& text);
    // The grid of the choices, for a window's own rows below them.
    QGridLayout* grid() const { return m_grid; }

    // The records (number from 1 in table order, and key) of the current choice; every record for "not
    // sent yet", which the window narrows. A find lists at most `mostFound` clients.
    Result<QList<RecordChoice::Record>> chosenRecords(int mostFound);
    // The line under the find that says how far the find's index has got while it is filled.
    QLabel* fillingLabel() const { return m_filling; }

signals:
    // The choice, its range or its find text changed, or the find's index became ready.
    void changed();

private:
    void showIndexFilling();

    ClientStore* m_store;
    std::unique_ptr<ClientSearch> m_search;
    QRadioButton* m_all;
    QRadioButton* m_range;
    QRadioButton* m_found;
    QRadioButton* m_notYet;
    QSpinBox* m_from;
    QSpinBox* m_to;
    QLineEdit* m_findText;
    QLabel* m_filling;
    QTimer* m_fillWatch;
    QTimer* m_typingPause;
    QGridLayout* m_grid;
};

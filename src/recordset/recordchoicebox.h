#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>

class ClientStore;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Which records a run over many clients takes (Print Checks, an ACH file): all of them, a range of
// record numbers, the clients a find finds, or those not sent yet. The window says what "not sent yet"
// means and judges it; the box gives the record numbers of the other choices.
class RecordChoiceBox : public QGroupBox
{
    Q_OBJECT

public:
    enum class Choice
    {
        All,
        Range,
        Found,
        NotYetSent
    };
    struct Texts
    {
        QString title;    // "Which checks"
        QString all;      // "&All records"
        QString range;    // "Records fro&m"
        QString notYet;   // "&Not yet printed (not in the print register)"
        QString findName; // the find box's object name
    };

    explicit RecordChoiceBox(const Texts& texts, QWidget* parent = nullptr);

    // The record numbers a range may span: 1 to `count`, the whole table chosen.
    void setRecordCount(int count);
    Choice choice() const;
    // Chooses as the controls do; changed() follows, also when the choice was made already.
    void choose(Choice choice);
    void setRange(int from, int to);
    void setFindText(const QString& text);
    // The grid of the choices, for a window's own rows below them.
    QGridLayout* grid() const { return m_grid; }

    // The record numbers (from 1, in table order) of the current choice; every record for "not sent
    // yet", which the window narrows. `keys` are the table's keys in order; a find lists at most
    // `mostFound` clients.
    QList<int> chosenNumbers(const QList<qint64>& keys, ClientStore* store, int mostFound) const;

signals:
    // The choice, its range or its find text changed.
    void changed();

private:
    QRadioButton* m_all;
    QRadioButton* m_range;
    QRadioButton* m_found;
    QRadioButton* m_notYet;
    QSpinBox* m_from;
    QSpinBox* m_to;
    QLineEdit* m_findText;
    QGridLayout* m_grid;
};

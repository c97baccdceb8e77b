#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "Amount Limit": the largest amount a check may be drawn for, as amountlimit.txt sets it. The box
// shows the limit in force; Save checks what was typed and writes the file whole. A file that cannot
// be taken is named with its fault, so the user can correct it here by saving a new limit.
class AmountLimitWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AmountLimitWindow(QString path, QWidget* parent = nullptr);

    QLineEdit* limitBox() const { return m_box; }

    // Save: a typed text that is no limit, or a failed write, is reported in a message box and the
    // window stays open with the text; true when the file holds the new limit.
    bool save();

private:
    QString m_path;
    QLineEdit* m_box;
    QLabel* m_problem;
};

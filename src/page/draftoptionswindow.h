#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Draft Options": what draftoptions.txt sets for every draft printed: the length of check number the
// check format was made for, the external processing code 6 in position 44 of the MICR line, and the
// statement printed on signature line 1 of a draft without signature texts. The boxes show the options
// in force; Save checks them and writes the file whole. Damaged lines of the file are named, so the
// user can correct them here by saving.
class DraftOptionsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit DraftOptionsWindow(QString path, QWidget* parent = nullptr);

    QSpinBox* digitsBox() const { return m_digits; }
    QCheckBox* epcBox() const { return m_epc; }
    QCheckBox* legendOnBox() const { return m_legendOn; }
    QLineEdit* legendBox() const { return m_legend; }

    // Save: values that cannot be stored, or a failed write, are reported in a message box and the
    // window stays open; true when the file holds the new options.
    bool save();

private:
    QString m_path;
    QSpinBox* m_digits;
    QCheckBox* m_epc;
    QCheckBox* m_legendOn;
    QLineEdit* m_legend;
    QLabel* m_problem;
};

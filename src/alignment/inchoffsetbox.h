#pragma once

#include <QDoubleSpinBox>

// A box for an offset in inches, shown as the rest of the program shows inches (the check format's
// positions, printeralignment.txt, the test page, the messages about the paper): with "." as the decimal
// point, "0.05 in", in every locale. Typing takes "." and the locale's decimal separator alike: a comma
// typed becomes the point, so "0,05" and "0.05" are the same twentieth of an inch.
class InchOffsetBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit InchOffsetBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& position) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;

private:
    // The text with every decimal separator a user may type turned into ".".
    static QString withPoint(const QString& text);
};

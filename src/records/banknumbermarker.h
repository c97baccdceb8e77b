#pragma once

#include "records/banknumbers.h"

#include <QObject>
#include <QString>

class QAction;
class QLineEdit;

// Marks a box of a bank number while the user types: a warning sign at the box's end when its value
// would not clear a bank's reader, with the reason in the sign's and the box's tooltip and in the box's
// accessible description, for screen readers. Typing is never blocked; the mark goes when the value is
// right (or empty). The reason is also kept in the box's property "bankNumberProblem".
// The box is kept wide enough to show the longest value of its kind whole beside the sign, whatever its
// font and the screen's scale: a number whose first digits scroll out of view reads as another number.
class BankNumberMarker : public QObject
{
    Q_OBJECT

public:
    // Watches the box from now on; the marker lives as long as the box.
    static BankNumberMarker* watch(QLineEdit* box, BankNumbers::Kind kind);

    // The longest value a box of this kind is made to show whole: the 9 digits of a transit number, the
    // 17 of the longest account number a US bank's payments carry, a 10-digit check number.
    static QString longestValue(BankNumbers::Kind kind);
    // The width a box needs to show the text whole with a sign at its end, in its font and style.
    static int widthShowingWhole(const QLineEdit* box, const QString& text);

    // The reason shown now; empty when the value is fine.
    QString reason() const { return m_reason; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BankNumberMarker(QLineEdit* box, BankNumbers::Kind kind);
    void judge();
    void widenForLongestValue();

    QLineEdit* m_box;
    BankNumbers::Kind m_kind;
    QAction* m_sign;
    QString m_reason;
    QString m_plainToolTip;
    QString m_plainDescription;
};

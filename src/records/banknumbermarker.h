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
class BankNumberMarker : public QObject
{
    Q_OBJECT

public:
    // Watches the box from now on; the marker lives as long as the box.
    static BankNumberMarker* watch(QLineEdit* box, BankNumbers::Kind kind);

    // The reason shown now; empty when the value is fine.
    QString reason() const { return m_reason; }

private:
    BankNumberMarker(QLineEdit* box, BankNumbers::Kind kind);
    void judge();

    QLineEdit* m_box;
    BankNumbers::Kind m_kind;
    QAction* m_sign;
    QString m_reason;
    QString m_plainToolTip;
    QString m_plainDescription;
};

#pragma once

#include "amount/amountcheck.h"

#include <functional>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

// Runs the amount check each time the focus leaves the amount box for another control of its window:
// shows the check's message, rewrites the amount box, fills the longhand box and puts the focus back
// when the amount is refused. An empty amount box shows nothing and stays empty, and its longhand box
// is emptied. The focus going to another window (such as the check's own message box) or to a popup
// is no leaving of the box, so one leaving runs the check exactly once.
class AmountBoxWatcher : public QObject
{
    Q_OBJECT

public:
    AmountBoxWatcher(QLineEdit* amountBox, QLineEdit* longhandBox, QObject* parent = nullptr);

    AmountCheck& amountCheck() { return m_check; }
    // Where each check takes its upper limit from (amountlimit.txt in the program), read afresh each
    // time, so that a changed limit holds from the next check on. Without one the check keeps its limit.
    void setLimitSource(std::function<AmountLimit()> source) { m_limitSource = std::move(source); }

    // Runs the check now, exactly as leaving the box does (message, boxes, focus), wherever the focus
    // is: every way of printing the check runs it first, since toolbar and navigator buttons never
    // take the focus from the box.
    AmountCheck::Verdict checkNow();

signals:
    // The check has run and its outcome is in the boxes.
    void amountChecked(AmountCheck::Verdict verdict);

private:
    void focusChanged(QWidget* old, QWidget* now);
    AmountCheck::Verdict runCheck();

    QPointer<QLineEdit> m_amountBox;
    QPointer<QLineEdit> m_longhandBox;
    AmountCheck m_check;
    std::function<AmountLimit()> m_limitSource;
    bool m_running = false;
};

#include "amount/amountboxwatcher.h"

#include <QApplication>
#include <QLineEdit>

AmountBoxWatcher::AmountBoxWatcher(QLineEdit* amountBox, QLineEdit* longhandBox, QObject* parent)
    : QObject(parent ? parent : amountBox), m_amountBox(amountBox), m_longhandBox(longhandBox)
{
    // QApplication reports a change of focus once the focus has fully moved (the amount box has had
    // its focus-out, the next control its focus-in), so a refusal can take the focus straight back.
    connect(qApp, &QApplication::focusChanged, this, &AmountBoxWatcher::focusChanged);
}

void AmountBoxWatcher::focusChanged(QWidget* old, QWidget* now)
{
    if (m_running || !m_amountBox || old != m_amountBox || !now)
        return;
    if (now->window() != m_amountBox->window())
        return;
    runCheck();
}

AmountCheck::Verdict AmountBoxWatcher::checkNow()
{
    if (!m_amountBox)
        return AmountCheck::Verdict::InvalidCharacter;
    return runCheck();
}

AmountCheck::Verdict AmountBoxWatcher::runCheck()
{
    m_running = true;
    if (m_limitSource)
        m_check.setLimit(m_limitSource());
    const AmountCheck::Outcome outcome = m_check.check(m_amountBox->text());
    if (outcome.message)
        MessagePort::instance().ask(m_amountBox->window(), *outcome.message);
    if (m_amountBox && outcome.amountText)
        m_amountBox->setText(*outcome.amountText);
    if (m_longhandBox && outcome.longhand)
        m_longhandBox->setText(*outcome.longhand);
    if (m_amountBox && outcome.focusBack)
        m_amountBox->setFocus(Qt::OtherFocusReason);
    m_running = false;
    emit amountChecked(outcome.verdict);
    return outcome.verdict;
}

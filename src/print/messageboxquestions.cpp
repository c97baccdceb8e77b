#include "print/messageboxquestions.h"

#include "common/messageport.h"

namespace {
bool askYesNo(QWidget* parent, const QString& text, MessagePort::Icon icon)
{
    MessagePort::Message message;
    message.text = text;
    message.icon = icon;
    message.buttons = MessagePort::Buttons::YesNo;
    message.defaultAnswer = MessagePort::Answer::No;
    return MessagePort::instance().ask(parent, message) == MessagePort::Answer::Yes;
}
} // namespace

bool MessageBoxQuestions::sendAnyway(Concern concern, const CheckToSend&, const QString& reason)
{
    switch (concern) {
    case Concern::PrintedBefore:
    case Concern::Deposited:
    case Concern::SameInThisRun:
        return askYesNo(m_parent, reason + QStringLiteral(" Print it again?"), MessagePort::Icon::Question);
    case Concern::Incomplete:
    case Concern::BankNumbers:
        return askYesNo(m_parent, reason + QStringLiteral("\n\nPrint it anyway?"),
                        MessagePort::Icon::Exclamation);
    case Concern::NoAmount:
    case Concern::AmountRefused:
        break;
    }
    return false;
}

bool MessageBoxQuestions::sendOffPage(const QList<PageBounds::Finding>& findings)
{
    return askYesNo(m_parent, PageBounds::question(findings), MessagePort::Icon::Exclamation);
}

void MessageBoxQuestions::leftOut(Concern, const CheckToSend&, const QString& reason, bool answeredNo)
{
    // After a No the user has just read this reason in the question, so it is not shown twice.
    if (!answeredNo)
        MessagePort::inform(m_parent, reason);
}

/*
 * Stands in for the program's message boxes: ask() logs the message, runs the hook, then takes the
 * oldest queued answer or a default.
 */
#include "support/scriptedmessageport.h"

#include <QStringList>

ScriptedMessagePort::ScriptedMessagePort()
{
    MessagePort::install(this);
}

ScriptedMessagePort::~ScriptedMessagePort()
{
    // Clears the port instead of restoring an earlier one, so instances must not overlap.
    MessagePort::install(nullptr);
}

MessagePort::Answer ScriptedMessagePort::ask(QWidget*, const Message& message)
{
    m_shown.append(message);
    if (onAsk)
        onAsk();
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (message.buttons == Buttons::YesNoCancel)
        return Answer::Cancel;
    return message.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

QStringList ScriptedMessagePort::texts() const
{
    QStringList list;
    for (const Message& m : m_shown)
        list.append(m.text);
    return list;
}

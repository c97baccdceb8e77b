#pragma once

#include "messageport.h"

#include <QList>

// A message port for tests: records every box it is asked to show and gives the answers queued in
// advance (Ok, or Yes for a Yes/No box, when none is queued). Installs itself for its lifetime.
class ScriptedMessagePort : public MessagePort
{
public:
    ScriptedMessagePort();
    ~ScriptedMessagePort() override;

    Answer ask(QWidget* parent, const Message& message) override;

    void queueAnswer(Answer answer) { m_answers.append(answer); }
    const QList<Message>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<Answer> m_answers;
    QList<Message> m_shown;
};

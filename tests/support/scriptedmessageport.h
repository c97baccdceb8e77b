#pragma once

#include "common/messageport.h"

#include <functional>
#include <QList>

// A message port for tests: records every box it is asked to show and gives the answers queued in
// advance (Ok, Yes for a Yes/No box, Cancel for a Yes/No/Cancel box, when none is queued). Installs itself
// for its lifetime.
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

    // Called as each box is shown, before it is answered: what the test sees there is the state the
    // user sees the message in.
    std::function<void()> onAsk;

private:
    QList<Answer> m_answers;
    QList<Message> m_shown;
};

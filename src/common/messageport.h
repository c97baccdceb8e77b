#pragma once

#include <QString>

class QWidget;

// Every message box of the program goes through this port, so tests can answer boxes in advance.
// The window side installs a port that shows real message boxes.
class MessagePort
{
public:
    enum class Icon
    {
        None,
        Stop,
        Exclamation,
        Information,
        Question
    };
    enum class Buttons
    {
        Ok,
        YesNo
    };
    enum class Answer
    {
        Ok,
        Yes,
        No
    };

    struct Message
    {
        QString text;
        QString title; // empty: the application's title
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        // The button that Enter presses in a Yes/No box.
        Answer defaultAnswer = Answer::Yes;
    };

    virtual ~MessagePort() = default;
    virtual Answer ask(QWidget* parent, const Message& message) = 0;

    static void install(MessagePort* port);
    static MessagePort& instance();

    static void inform(QWidget* parent, const QString& text, const QString& title = {},
                       Icon icon = Icon::None);
    static bool confirm(QWidget* parent, const QString& text, const QString& title = {},
                        Icon icon = Icon::None);
    // The title a box shows when its message names none.
    static QString applicationTitle();

private:
    static MessagePort* s_port;
};

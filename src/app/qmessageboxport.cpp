/*
 * Turns a message into a modal QMessageBox, waits in exec() until the user closes it, and maps the
 * result back to an Answer.
 */
#include "app/qmessageboxport.h"

#include <QMessageBox>

MessagePort::Answer QMessageBoxPort::ask(QWidget* parent, const Message& message)
{
    QMessageBox box(parent);
    box.setWindowTitle(message.title.isEmpty() ? applicationTitle() : message.title);
    box.setText(message.text);
    switch (message.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (message.buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default unless the message names No, so pressing Enter at once then answers
        // Yes.
        box.setDefaultButton(message.defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int chosen = box.exec();
    // A box with only OK has one outcome, however it was closed.
    if (message.buttons == Buttons::Ok)
        return Answer::Ok;
    // Whatever is not Yes counts as No, so dismissing the box with Escape never confirms anything.
    return chosen == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

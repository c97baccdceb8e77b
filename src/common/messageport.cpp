/*
 * Keeps one installed port in a static pointer and sends the static helpers through it, so
 * install() must run before the first inform() or confirm().
 */
#include "common/messageport.h"

#include "common/productinfo.h"

#include <QtGlobal>

MessagePort* MessagePort::s_port = nullptr;

void MessagePort::install(MessagePort* port)
{
    // Only the pointer is kept and nothing here deletes it.
    s_port = port;
}

MessagePort& MessagePort::instance()
{
    Q_ASSERT_X(s_port, "MessagePort", "no message port installed");
    return *s_port;
}

void MessagePort::inform(QWidget* parent, const QString& text, const QString& title, Icon icon)
{
    instance().ask(parent, {text, title, icon, Buttons::Ok});
}

bool MessagePort::confirm(QWidget* parent, const QString& text, const QString& title, Icon icon)
{
    return instance().ask(parent, {text, title, icon, Buttons::YesNo}) == Answer::Yes;
}

QString MessagePort::applicationTitle()
{
    return QString::fromLatin1(ProductInfo::name);
}

/*
 * Keeps the web settings, the pending link and the link opener in function-local statics, each
 * made on first use and shared by all callers. A caller puts a link in pendingLink() and then
 * calls OpenWebLink, which checks it and hands it to the opener.
 */
#include "app/module1.h"

#include "common/datafolder.h"
#include "common/messageport.h"

#include <QDesktopServices>

namespace {
Module1::LinkOpener& opener()
{
    static Module1::LinkOpener current = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return current;
}
} // namespace

namespace Module1 {

WebOptions& webOptions()
{
    static WebOptions options;
    return options;
}

QString& pendingLink()
{
    static QString link;
    return link;
}

WebSettings::LoadEnd LoadWebOptions()
{
    return WebSettings::loadWebOptions(DataFolder::filePath(QStringLiteral("weboptions.txt")), webOptions());
}

void OpenWebLink(QWidget* owner)
{
    // Works on a trimmed copy: the pending link itself stays set after the call.
    const QString link = pendingLink().trimmed();
    if (link.isEmpty())
        return;
    if (!WebSettings::isWebLink(link)) {
        MessagePort::inform(
            owner,
            QStringLiteral("Only web links (http:// or https://) are opened. This link was not "
                           "opened:\n%1")
                .arg(link),
            {}, MessagePort::Icon::Exclamation);
        return;
    }
    // StrictMode turns a malformed link into an invalid URL instead of letting Qt repair it.
    opener()(QUrl(link, QUrl::StrictMode));
}

QString defaultHomepage()
{
    return QStringLiteral(CHECKWRIGHT_HOMEPAGE);
}

void setLinkOpener(LinkOpener newOpener)
{
    opener() = std::move(newOpener);
}

} // namespace Module1

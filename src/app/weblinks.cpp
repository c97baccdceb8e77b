/*
 * Checks links and hands them to the browser through one replaceable function. The settings and
 * that function live in statics made on first use, so all callers share them for the whole run.
 */
#include "app/weblinks.h"

#include "common/datafolder.h"
#include "common/messageport.h"

#include <QDesktopServices>

namespace {
WebLinks::LinkOpener& opener()
{
    static WebLinks::LinkOpener current = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return current;
}
} // namespace

namespace WebLinks {

WebOptions& webOptions()
{
    // Callers get a reference to this one object, so a later loadWebOptions() changes what they
    // see through it.
    static WebOptions options;
    return options;
}

WebSettings::LoadEnd loadWebOptions()
{
    return WebSettings::loadWebOptions(DataFolder::filePath(DataFile::webOptions), webOptions());
}

void openLink(QWidget* owner, const QString& link)
{
    // A link of nothing but spaces becomes empty here and ends silently, without the refusal
    // message.
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return;
    if (!WebSettings::isWebLink(trimmed)) {
        MessagePort::inform(
            owner,
            QStringLiteral("Only web links (http:// or https://) are opened. This link was not "
                           "opened:\n%1")
                .arg(trimmed),
            {}, MessagePort::Icon::Exclamation);
        return;
    }
    // Without a web browser (or one that cannot start) the link is shown, so that it can be copied.
    if (!opener()(QUrl(trimmed, QUrl::StrictMode))) {
        MessagePort::inform(
            owner,
            QStringLiteral("No web browser could open this link. Copy it into your browser:\n%1")
                .arg(trimmed),
            {}, MessagePort::Icon::Exclamation);
    }
}

QString defaultHomepage()
{
    return QStringLiteral(CHECKWRIGHT_HOMEPAGE);
}

void setLinkOpener(LinkOpener newOpener)
{
    // Assigns through the reference opener() returns, so the new function stays in use until the
    // next call.
    opener() = std::move(newOpener);
}

} // namespace WebLinks

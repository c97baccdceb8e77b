#pragma once

#include <QList>
#include <QString>

// The web menu's settings from weboptions.txt. Values are only ever overwritten: a key missing from
// the file keeps what an earlier load gave it.
struct WebOptions
{
    qint16 secure = 0;
    QString secureNotice;
    QString checkOrderUrl;
    QString homepage;
};

// One advertising sponsor from advertise.txt: the menu item's text and its link.
struct Sponsor
{
    QString name;
    QString link;
};

namespace WebSettings {

enum class LoadEnd
{
    Complete, // read to the end
    Missing,  // the file does not exist
    Stopped,  // reading stopped early (bad value, unreadable file); what was read before stays
};

// Fills the options from weboptions.txt: "secure=" takes one character as a digit, "secure_notice=",
// "checkorderurl=" and "homepage=" the trimmed rest of the line; later lines win.
LoadEnd loadWebOptions(const QString& path, WebOptions& options);

// The sponsors of advertise.txt in file order: a "name=" line and the line after it, which must be a
// "url=" line or the pair is dropped. A name line at the end of the file stops the reading.
LoadEnd readSponsors(const QString& path, QList<Sponsor>& sponsors);

// Only http:// and https:// links (scheme in any letter case) with a host are opened.
bool isWebLink(const QString& link);

} // namespace WebSettings

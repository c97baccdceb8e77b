#pragma once

#include "app/weboptions.h"

#include <functional>
#include <QString>
#include <QUrl>

class QWidget;

// The links of the toolbar's web menus: the homepage, the check order link and the sponsors' links all
// reach the browser through openLink().
namespace WebLinks {

// The web settings of the last opening of the web menu.
WebOptions& webOptions();

// Reads weboptions.txt from the data folder into webOptions().
WebSettings::LoadEnd loadWebOptions();

// Opens a link in the user's browser. Only web links (http:// or https://, the scheme in any letter
// case) are opened; anything else (a path, a program, file:, javascript:) is refused with a message
// naming it. An empty link opens nothing and shows nothing.
void openLink(QWidget* owner, const QString& link);

// The link opened when weboptions.txt names no homepage.
QString defaultHomepage();

// How links reach the browser; tests replace it to see what would be opened.
using LinkOpener = std::function<bool(const QUrl&)>;
void setLinkOpener(LinkOpener opener);

} // namespace WebLinks

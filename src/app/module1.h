#pragma once

#include "app/weboptions.h"

#include <functional>
#include <QString>
#include <QUrl>

class QWidget;

// Procedures and values shared by the program's windows.
namespace Module1 {

// The web settings of the last opening of the web menu, and the link that OpenWebLink opens next.
WebOptions& webOptions();
QString& pendingLink();

// Reads weboptions.txt from the data folder into webOptions().
WebSettings::LoadEnd LoadWebOptions();

// Opens the pending link in the user's browser. Only web links are opened; anything else is refused
// with a message naming it; an empty link opens nothing.
void OpenWebLink(QWidget* owner);

// The link opened when weboptions.txt names no homepage.
QString defaultHomepage();

// How links reach the browser; tests replace it to see what would be opened.
using LinkOpener = std::function<bool(const QUrl&)>;
void setLinkOpener(LinkOpener opener);

} // namespace Module1

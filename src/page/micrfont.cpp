/*
 * Loads the MICR font from the resources on first use and builds the check font from it.
 */
#include "page/micrfont.h"

#include <QFontDatabase>

// Outside any namespace, as the resource system requires.
static void initMicrFontResource()
{
    Q_INIT_RESOURCE(micrfont);
}

bool MicrFont::registerFont()
{
    // The initialiser runs on the first call only, so a failed load, id -1, is also kept and not
    // retried.
    static const bool registered = [] {
        initMicrFontResource();
        return QFontDatabase::addApplicationFont(resourcePath()) >= 0;
    }();
    return registered;
}

QFont MicrFont::checkFont()
{
    registerFont();
    QFont font(family());
    font.setPointSizeF(12);
    font.setBold(false);
    font.setItalic(false);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

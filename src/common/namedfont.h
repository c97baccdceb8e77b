#pragma once

#include <QFont>
#include <QString>

// The windows ask for their fonts by face name and point size, as their forms give them; the platform
// substitutes a face that is not installed.
namespace NamedFont {

inline QFont make(const QString& family, qreal points, bool bold = false, bool italic = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

inline QFont verdana(qreal points = 8.25)
{
    return make(QStringLiteral("Verdana"), points);
}

// The windows' default font.
inline QFont windowDefault()
{
    return make(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace NamedFont

#pragma once

#include <QFont>
#include <QString>

// The program's own E-13B MICR font, family "MICR E13B", carried as a resource. Its em is 1000 units
// with an advance of 750, so at 12 pt a character is exactly 0.125 in wide and 0.117 in high.
namespace MicrFont {
inline QString family()
{
    return QStringLiteral("MICR E13B");
}
// Adds the font to the application's font database; once per run is enough, later calls do
// nothing. False when the font could not be loaded.
bool registerFont();
// The font as a check prints it: 12 pt, never bold or otherwise synthesised (a bolder stroke is
// no longer readable by a bank's reader), no hinting that would move the strokes off the grid.
QFont checkFont();
// The resource path of the font file.
inline QString resourcePath()
{
    return QStringLiteral(":/fonts/micr-e13b.ttf");
}
} // namespace MicrFont

#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn in code so they stay sharp at any scale.
namespace Artwork {
// A toolbar icon by name: new, save, delete, web, print, advertising, about, import, coordinates, exit.
QIcon toolbarIcon(const QString& name);
QIcon applicationIcon();
QPixmap welcomePicture(const QSize& size);
} // namespace Artwork

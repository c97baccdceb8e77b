#pragma once

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn in code so they stay sharp at any scale.
namespace Artwork {
// A toolbar icon by name: new, save, delete, web, print, advertising, about, import, coordinates, exit.
QIcon toolbarIcon(const QString& name);
// The picture of a toolbar icon painted at one size, as the icon shows it at that size.
QPixmap toolbarPicture(const QString& name, int side);
QIcon applicationIcon();
// The application icon's picture painted at one size.
QPixmap applicationPicture(int side);
// Paints the application icon into a square of the given side, from its top-left corner.
void paintApplicationIcon(QPainter& painter, qreal side);
QPixmap welcomePicture(const QSize& size);
} // namespace Artwork

#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;

// Keeps a window on the screen it opens on: its size within the screen's free area (the available
// geometry, less the frame the window system draws around it) and its frame inside that area. A window
// larger than the room scrolls its contents or takes a smaller size; it never opens with its title or
// buttons out of reach.
namespace ScreenFit {

// The frame a desktop's window manager draws around a window not yet shown: a title bar and thin borders.
// Once a window is shown its real frame is known and used instead.
inline constexpr QMargins kFrameAllowance{2, 30, 2, 2};

// The size of a window's inside that fits on the screen with its frame; the whole available geometry
// less the frame. A missing screen leaves no limit.
QSize room(const QScreen* screen, const QMargins& frame = kFrameAllowance);

// The wanted size, no larger than the room.
QSize fitted(const QSize& wanted, const QScreen* screen, const QMargins& frame = kFrameAllowance);

// Where a window's frame goes so that it lies inside the available area: moved as little as needed,
// its top-left corner kept inside when it is larger than the area.
QRect inside(const QRect& frameGeometry, const QRect& available);

} // namespace ScreenFit

/*
 * Fits windows to a screen's available geometry: fitted() caps a size by room(), while inside()
 * moves a rectangle without resizing it.
 */
#include "common/screenfit.h"

#include <algorithm>
#include <QScreen>

namespace {
// As large as a widget may be.
constexpr int kNoLimit = (1 << 24) - 1;
} // namespace

QSize ScreenFit::room(const QScreen* screen, const QMargins& frame)
{
    if (!screen)
        return {kNoLimit, kNoLimit};
    const QRect available = screen->availableGeometry();
    // A frame larger than the area still leaves a size of 1, not zero or less.
    return {std::max(1, available.width() - frame.left() - frame.right()),
            std::max(1, available.height() - frame.top() - frame.bottom())};
}

QSize ScreenFit::fitted(const QSize& wanted, const QScreen* screen, const QMargins& frame)
{
    return wanted.boundedTo(room(screen, frame));
}

QRect ScreenFit::inside(const QRect& frameGeometry, const QRect& available)
{
    QRect placed = frameGeometry;
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    // Left and top come last so that they win when the frame is larger than the area.
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

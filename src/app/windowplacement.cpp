#include "app/windowplacement.h"

#include "common/screenfit.h"

#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window not shown yet has no frame: count the one the window manager will draw.
    QSize size = window->frameGeometry().size();
    if (size == window->size()) {
        const QMargins frame = ScreenFit::kFrameAllowance;
        size += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
    const QRect centred(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    window->move(ScreenFit::inside(centred, area).topLeft());
}

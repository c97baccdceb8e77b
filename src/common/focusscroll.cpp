#include "common/focusscroll.h"

#include <QApplication>
#include <QScrollArea>

void FocusScroll::follow(QScrollArea* area)
{
    QObject* const object = area;
    QObject::connect(qApp, &QApplication::focusChanged, area, [object](QWidget*, QWidget* now) {
        // While the area is destroyed its boxes lose the focus, after it has stopped being a scroll area.
        auto* const scrolling = qobject_cast<QScrollArea*>(object);
        if (!scrolling)
            return;
        QWidget* contents = scrolling->widget();
        if (!now || !contents || !contents->isAncestorOf(now))
            return;
        // The whole box, not only its text cursor (which is all QScrollArea::ensureWidgetVisible would
        // bring into view): its centre with half its size and a little room around it.
        const QRect place(now->mapTo(contents, QPoint(0, 0)), now->size());
        constexpr int kRoom = 4;
        scrolling->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + kRoom,
                            place.height() / 2 + kRoom);
    });
}

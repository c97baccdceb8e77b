#pragma once

#include "app/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QToolBar>
#include <QToolButton>

// The item of that text in one of the main window's toolbar menus ("Print Checks...", "Deposit
// List..."), as a user picks it; nothing when no menu has it.
inline QAction* toolbarMenuItem(const MainWindow& window, const QString& text)
{
    for (QToolButton* button : window.toolbar()->findChildren<QToolButton*>()) {
        if (!button->menu())
            continue;
        for (QAction* action : button->menu()->actions())
            if (action->text() == text)
                return action;
    }
    return nullptr;
}

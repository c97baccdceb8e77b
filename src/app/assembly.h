#pragma once

#include <memory>
#include <QList>

class MainWindow;

// Puts the program together: the main window with every subsystem's commands.
namespace Assembly {
std::unique_ptr<MainWindow> makeMainWindow();
} // namespace Assembly

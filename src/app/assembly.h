#pragma once

#include "app/commandline.h"

#include <memory>
#include <QList>

class MainWindow;

// Puts the program together: the main window with every subsystem's commands, and the command line.
namespace Assembly {
std::unique_ptr<MainWindow> makeMainWindow();
QList<CliCommand> cliCommands();
} // namespace Assembly

#pragma once

#include "commandline.h"

#include <QList>
#include <memory>

class frmscrivo;

// Puts the program together: the main window with every subsystem's commands, and the command line.
namespace Assembly {
std::unique_ptr<frmscrivo> makeMainWindow();
QList<CliCommand> cliCommands();
} // namespace Assembly

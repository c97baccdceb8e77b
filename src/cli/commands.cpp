/*
 * Supplies the command set of a default-constructed CommandLine. The commands are made with their
 * default arguments, and the vector that owns them is handed to the constructor that takes a list.
 */
#include "cli/achcommand.h"
#include "cli/commandline.h"
#include "cli/copyclientscommand.h"
#include "cli/depositcommand.h"
#include "cli/exportcommand.h"
#include "cli/importcommand.h"
#include "cli/printcommand.h"
#include "cli/registercommand.h"
#include "cli/setlogincommand.h"

namespace {
std::vector<std::unique_ptr<Command>> everyCommand()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<SetLoginCommand>());
    commands.push_back(std::make_unique<ExportCommand>());
    commands.push_back(std::make_unique<ImportCommand>());
    commands.push_back(std::make_unique<PrintCommand>());
    commands.push_back(std::make_unique<RegisterCommand>());
    commands.push_back(std::make_unique<DepositCommand>());
    commands.push_back(std::make_unique<AchCommand>());
    commands.push_back(std::make_unique<CopyClientsCommand>());
    return commands;
}
} // namespace

// Delegating keeps one path of construction: a CommandLine can equally be given another list of
// commands through that second constructor.
CommandLine::CommandLine() : CommandLine(everyCommand()) {}

#include "assembly.h"

#include "frmscrivo.h"
#include "setlogincommand.h"

namespace Assembly {

std::unique_ptr<frmscrivo> makeMainWindow()
{
    return std::make_unique<frmscrivo>();
}

QList<CliCommand> cliCommands()
{
    return {setLoginCommand()};
}

} // namespace Assembly

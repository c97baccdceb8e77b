#include "assembly.h"

#include "clientexport.h"
#include "frmscrivo.h"
#include "recordarea.h"
#include "setlogincommand.h"

#include <QTextStream>

namespace Assembly {

std::unique_ptr<frmscrivo> makeMainWindow()
{
    auto window = std::make_unique<frmscrivo>();
    RecordArea* records = window->recordArea();
    window->setCommand(frmscrivo::Source::MenuItem, QStringLiteral("new"),
                       [records] { records->commands().New(); });
    window->setCommand(frmscrivo::Source::MenuItem, QStringLiteral("update"),
                       [records] { records->commands().Save(); });
    window->setCommand(frmscrivo::Source::MenuItem, QStringLiteral("delete"),
                       [records] { records->commands().Delete(); });
    frmscrivo* main = window.get();
    window->setCommand(frmscrivo::Source::MenuItem, QStringLiteral("printcheck"),
                       [main] { main->GoPrintChecks(); });
    return window;
}

QList<CliCommand> cliCommands()
{
    const CliCommand exportCommand{
        QStringLiteral("export"), QStringLiteral("export [--csv FILE]"),
        QStringLiteral(
            "Write every client record of check.mdb as CSV to FILE (standard output when FILE is - "
            "or not given)."),
        [](const QStringList& arguments) {
            QTextStream errors(stderr);
            return ClientExport::run(arguments, errors);
        }};
    return {setLoginCommand(), exportCommand};
}

} // namespace Assembly

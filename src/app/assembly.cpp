#include "assembly.h"

#include "clientexport.h"
#include "datafolder.h"
#include "frmcoordinates.h"
#include "frmscrivo.h"
#include "recordarea.h"
#include "setlogincommand.h"

#include <QLineEdit>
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
    // The Coordinates Setup window edits coordinates.dat; its format name goes to the client's
    // checkcoordname box, which the main window writes into the record when it becomes active again.
    window->setCommand(
        frmscrivo::Source::Button, QStringLiteral("coordinates"), [shell = window.get(), records] {
            frmcoordinates coordinates(
                DataFolder::filePath(QStringLiteral("coordinates.dat")),
                [records](const QString& name) { records->txtFields(22)->setText(name); }, shell);
            shell->runModalWindow(&coordinates);
        });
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

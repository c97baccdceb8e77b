/*
 * Turns the words after the import command into options and files, then imports the files one
 * after another. The Arguments that parse fills are what run works through; each outcome comes
 * back through a callback, which prints it and splits successes from refusals between the two
 * streams.
 */
#include "import/importcommand.h"

#include "import/orderimport.h"

#include <QDir>
#include <QTextStream>

QString ImportCommand::description()
{
    return QStringLiteral(
        "Save each order e-mail FILE (plain text, or as Outlook 98 exports it with --outlook) as "
        "a new client record. A FILE may also be an e-mail as a mail program saves it (.eml) or an "
        "mbox mail folder, whose messages are saved one by one.");
}

QString ImportCommand::usage()
{
    return QStringLiteral("Usage: checkwright [--data-dir DIR] ") + synopsis();
}

Result<ImportCommand::Arguments> ImportCommand::parse(const QStringList& arguments)
{
    Arguments parsed;
    bool optionsEnd = false;
    for (const QString& argument : arguments) {
        // Only the first "--" is dropped; after it every word is a file, so "-- --outlook" names a
        // file called --outlook.
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && argument == QLatin1String("--outlook")) {
            parsed.outlook = true;
        } else if (!optionsEnd && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return Result<Arguments>::failure(QStringLiteral("Unknown option \"%1\".").arg(argument));
        } else {
            parsed.files.append(argument);
        }
    }
    if (parsed.files.isEmpty())
        return Result<Arguments>::failure(QStringLiteral("No order file given."));
    return Result<Arguments>::success(parsed);
}

int ImportCommand::run(const Arguments& arguments, const Services& services, QTextStream& out,
                       QTextStream& errors)
{
    bool allSaved = true;
    int done = 0;
    const int total = int(arguments.files.size());
    OrderImport::Services importServices;
    importServices.isKnownClient = services.isKnownClient;
    importServices.saveRecord = services.saveRecord;
    for (const QString& file : arguments.files) {
        // Told before the next file starts: three files give (1, 3) and (2, 3), and nothing
        // follows the last.
        if (done > 0 && services.progress)
            services.progress(done, total);
        ++done;
        // One line for each order: of the file, or of each message of a mailbox.
        const bool saved = OrderImport::importFile(
            file, arguments.outlook, importServices, [&](const OrderImport::Outcome& outcome) {
                if (services.clearProgress)
                    services.clearProgress();
                const QString source = OrderImport::source(file, outcome);
                if (!outcome.saved) {
                    errors << source << ": " << outcome.text << Qt::endl;
                    return;
                }
                if (outcome.message > 0)
                    out << source << ": ";
                out << outcome.text << Qt::endl;
                // These problems leave the outcome saved and do not touch allSaved themselves.
                for (const QString& problem : outcome.bankNumberProblems)
                    errors << source << ": " << problem << " Correct it before printing the check."
                           << Qt::endl;
            });
        // importFile has already run by this point, so an earlier failure does not keep later
        // files from being imported.
        allSaved = allSaved && saved;
    }
    // Removes a progress line still standing when the last file reported no outcome.
    if (services.clearProgress)
        services.clearProgress();
    return allSaved ? 0 : 1;
}

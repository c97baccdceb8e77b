#include "cli/importcommand.h"

#include "common/terminalprogress.h"
#include "import/orderimport.h"
#include "import/ordersave.h"
#include "store/clientstore.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QCommandLineOption
    outlookOption(QStringLiteral("outlook"),
                  QStringLiteral("Read the files as Outlook 98 exports an order e-mail."));
} // namespace

QString ImportCommand::description() const
{
    return QStringLiteral(
        "Save each order e-mail FILE (plain text, or as Outlook 98 exports it with --outlook) as "
        "a new client record. A FILE may also be an e-mail as a mail program saves it (.eml) or a "
        "mail folder (an mbox, MMDF or Babyl file, or a Maildir or MH folder), whose messages are "
        "saved one by one. A device or a pipe is refused.");
}

QList<QCommandLineOption> ImportCommand::options() const
{
    return {outlookOption};
}

std::optional<QString> ImportCommand::usageProblem(const QCommandLineParser& parsed) const
{
    if (parsed.positionalArguments().isEmpty())
        return QStringLiteral("No order file given.");
    return std::nullopt;
}

int ImportCommand::run(const QCommandLineParser& parsed, CommandContext& context)
{
    const bool outlook = parsed.isSet(outlookOption);
    const QStringList files = parsed.positionalArguments();

    // Each order stored by OrderSave::storeClient; a mailbox's orders go in through few writes, each
    // order a savepoint of its own.
    const OrderImport::Services services = OrderImport::storingInto(*context.store);

    // "Record saved to database of clients." on standard output for each saved order (after the file's
    // name and message number for a message of a mailbox); each refused order's source and reason on
    // standard error, and so are the numbers of a saved order that a bank's reader would refuse: the
    // order is saved as read all the same.
    TerminalProgress progress(QStringLiteral("Importing orders"));
    bool allSaved = true;
    int done = 0;
    for (const QString& file : files) {
        if (done > 0)
            progress.update(done, files.size());
        ++done;
        const bool saved =
            OrderImport::importFile(file, outlook, services, [&](const OrderImport::Outcome& outcome) {
                progress.finish();
                const QString source = OrderImport::source(file, outcome);
                if (!outcome.saved) {
                    context.errors << source << ": " << outcome.text << Qt::endl;
                    return;
                }
                if (outcome.message > 0)
                    context.out << source << ": ";
                context.out << outcome.text << Qt::endl;
                for (const QString& problem : outcome.bankNumberProblems)
                    context.errors << source << ": " << problem << " Correct it before printing the check."
                                   << Qt::endl;
            });
        allSaved = allSaved && saved;
    }
    progress.finish();
    return allSaved ? 0 : 1;
}

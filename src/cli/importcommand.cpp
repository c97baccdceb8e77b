#include "cli/importcommand.h"

#include "amount/amountcheck.h"
#include "amount/amountlimit.h"
#include "common/datafolder.h"
#include "common/terminalprogress.h"
#include "import/importcommand.h"
#include "records/clientrecord.h"
#include "records/clientrecordset.h"
#include "records/defaultpayee.h"
#include "store/clientstore.h"

#include <QCommandLineParser>

namespace {
const QCommandLineOption
    outlookOption(QStringLiteral("outlook"),
                  QStringLiteral("Read the files as Outlook 98 exports an order e-mail."));
} // namespace

QString ImportCommand::description() const
{
    return OrderImport::description();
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
    OrderImport::Arguments arguments;
    arguments.outlook = parsed.isSet(outlookOption);
    arguments.files = parsed.positionalArguments();
    ClientStore& store = *context.store;
    const QString payee =
        DefaultPayee::read(DataFolder::filePath(QStringLiteral("payto.txt"))).value_or(QString());

    OrderImport::Services services;
    services.isKnownClient = [&store](const QString& name) { return store.hasClientWithFirstLine(name); };
    // The record and every imported value are stored together in one transaction.
    AmountCheck amountCheck(AmountLimit::inDataFolder());
    services.saveRecord = [&store, &payee, &amountCheck](const OrderSave::RecordEdits& edits) -> Status {
        ClientRecord record;
        for (const OrderSave::FieldEdit& edit : edits.fields)
            record[edit.field] = edit.text;
        // The amount column holds the amount as a plain decimal and the longhand its words, as the main
        // window stores them.
        record[ClientRecord::amount] = ClientRecordset::storedAmount(edits.amount);
        record[ClientRecord::longhand] = amountCheck.wordsToStore(edits.amount);
        record[ClientRecord::payee] = payee;
        const Result<qint64> inserted = store.insert(record);
        if (!inserted)
            return failed(inserted.error());
        return succeeded();
    };
    TerminalProgress progress(QStringLiteral("Importing orders"));
    services.progress = [&progress](int done, int total) { progress.update(done, total); };
    services.clearProgress = [&progress] { progress.finish(); };
    return OrderImport::run(arguments, services, context.out, context.errors);
}

#include "import/importcommand.h"

#include "records/banknumbers.h"

#include <QDir>
#include <QTextStream>

QString OrderImport::description()
{
    return QStringLiteral(
        "Save each order e-mail FILE (plain text, or as Outlook 98 exports it with --outlook) as "
        "a new client record.");
}

QString OrderImport::usage()
{
    return QStringLiteral("Usage: checkwright [--data-dir DIR] ") + synopsis();
}

Result<OrderImport::Arguments> OrderImport::parse(const QStringList& arguments)
{
    Arguments parsed;
    bool optionsEnd = false;
    for (const QString& argument : arguments) {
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

int OrderImport::run(const Arguments& arguments, const Services& services, QTextStream& out,
                     QTextStream& errors)
{
    bool allSaved = true;
    int done = 0;
    const int total = int(arguments.files.size());
    for (const QString& file : arguments.files) {
        if (done > 0 && services.progress)
            services.progress(done, total);
        ++done;
        const QString shownName = QDir::toNativeSeparators(file);
        const auto refuse = [&](const QString& message) {
            if (services.clearProgress)
                services.clearProgress();
            errors << shownName << ": " << message << Qt::endl;
            allSaved = false;
        };

        ImportedOrder order;
        const OrderFileReader::Report report =
            arguments.outlook ? OrderFileReader::readOutlook98Order(file, order, services.isKnownClient)
                              : OrderFileReader::readPlainOrder(file, order);
        if (report.message) {
            refuse(report.message->text);
            continue;
        }
        if (const auto missing = OrderSave::firstMissingValue(order)) {
            refuse(missing->message.text);
            continue;
        }
        if (const Status saved = services.saveRecord(OrderSave::recordEdits(order)); !saved) {
            refuse(saved.error());
            continue;
        }
        if (services.clearProgress)
            services.clearProgress();
        out << OrderSave::savedMessage().text << Qt::endl;
        // The order is kept as read; numbers a bank's reader would refuse are named for correction.
        for (const BankNumbers::Problem& problem :
             BankNumbers::problems(order[ImportedOrder::transit], order[ImportedOrder::account],
                                   order[ImportedOrder::checkNumber]))
            errors << shownName << ": " << problem.reason << " Correct it before printing the check."
                   << Qt::endl;
    }
    if (services.clearProgress)
        services.clearProgress();
    return allSaved ? 0 : 1;
}

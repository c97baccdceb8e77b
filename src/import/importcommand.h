#pragma once

#include "common/result.h"
#include "import/importedorder.h"
#include "import/orderfilereader.h"
#include "import/ordersave.h"

#include <functional>
#include <QStringList>

class QTextStream;

// "checkwright import [--outlook] FILE...": reads each order file into a fresh order with the chosen
// reader, checks it as Save Import does and saves it as a new client record. Runs without a window.
class ImportCommand
{
public:
    struct Arguments
    {
        bool outlook = false;
        QStringList files;
    };

    struct Services
    {
        OrderFileReader::KnownClientCheck isKnownClient;
        // Stores one new client record made of these values, the default payee and nothing else, in one
        // transaction.
        std::function<Status(const OrderSave::RecordEdits& edits)> saveRecord;
        // A progress line: told after each file (files done, files in all), and cleared before a
        // message is written. Either may be left unset.
        std::function<void(int done, int total)> progress;
        std::function<void()> clearProgress;
    };

    static QString synopsis() { return QStringLiteral("import [--outlook] FILE..."); }
    static QString description();
    static QString usage();

    // The options and files; a failure is a usage error with its reason.
    static Result<Arguments> parse(const QStringList& arguments);

    // Prints "Record saved to database of clients." on out for each saved file (after the file's name
    // and message number for each message of a mailbox), and each refused order's source and message on
    // errors. A saved order's transit, account or check number that a
    // bank's reader would refuse is named on errors too; the order is saved as read all the same.
    // Returns 0 when every file was saved, 1 otherwise.
    static int run(const Arguments& arguments, const Services& services, QTextStream& out,
                   QTextStream& errors);
};

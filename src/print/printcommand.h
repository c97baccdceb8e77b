#pragma once

#include "common/result.h"
#include "print/checkprintjob.h"

#include <functional>
#include <QList>
#include <QStringList>

class ClientStore;
class QTextStream;

// "checkwright print (--all | --record N ...) [--pdf FILE | --printer NAME]": prints client records of
// check.mdb as the main window prints them after the amount box was left (the amount checked, the
// amount box in currency form, the longhand words written), one page per check, all in one document.
// A record whose amount is refused or empty is not printed; the others are. A record that is no whole
// check, or whose transit, account or check number a bank's reader would refuse, is not printed either,
// unless --force is given; one the print register lists as printed, unless --reprint is. Elements that
// fall outside the check or the printer's printable area are named on the error output before
// printing. A printer's pages are moved by its alignment offsets; a PDF file's only by --offset X,Y.
// Nothing is written to the client records; the print register takes the checks sent.
class PrintCommand
{
public:
    struct Arguments
    {
        bool all = false;
        bool reprint = false; // print checks that the print register lists as printed before
        QList<int> records;   // numbers counted from 1 in table order, in the order given
        CheckPrintJob::Destination destination;
        bool force = false; // print records whose bank numbers are wrong
    };

    struct Services
    {
        ClientStore* store = nullptr; // the client database, its print register beside the clients
        // Where the check format is read: record 1 of this coordinates.dat.
        QString formatPath;
        // How long to wait for another program's printing from the same database to end.
        int lockWaitMs = 60000;
        // Told as the checks are read and composed (records done, records in all), for a progress line.
        std::function<void(int done, int total)> progress;
        std::function<void()> clearProgress; // before a message is written
    };

    static QString synopsis()
    {
        return QStringLiteral("print (--all | --record N ...) [--pdf FILE [--offset X,Y] | --printer NAME] "
                              "[--force] [--reprint]");
    }
    static QString description();
    static QString usage();

    // The options; a failure is a usage error with its reason.
    static Result<Arguments> parse(const QStringList& arguments);

    // Prints the chosen records. Says on out how many checks went where; each refused record's number
    // and message, and any failure, go to errors. Returns 0 when every chosen check was printed, 1
    // otherwise.
    static int run(const Arguments& arguments, const Services& services, QTextStream& out,
                   QTextStream& errors);
};

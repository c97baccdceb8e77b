#pragma once

#include "common/result.h"

#include <memory>

class ClientStore;

// Two programs printing from the same client database at once would both find a check not yet printed
// and both print it. Whoever consults the print register, sends and records holds this lock from the
// question to the record; another program waits for it. Beside an SQLite file it is a lock file named
// after the database file itself, links followed, so that every path that reaches the same file shares
// one lock (one left by a program that ended is taken over; a folder where none can be made gives a
// lock of no effect, as no register can be kept there either). On a server it is the server's advisory
// lock within that database, which every workstation sees and which ends with the program's session.
class PrintingLock
{
public:
    // The lock, held until the last copy of what is returned goes; a failure says who holds it or why
    // it cannot be had.
    static Result<std::shared_ptr<void>> take(ClientStore& store, int waitMs);
    // The lock file beside an SQLite database file.
    static QString lockFilePath(const QString& databasePath);
};

#pragma once

#include "common/result.h"

#include <memory>

class ClientStore;

// Two programs printing from the same client database at once would both find a check not yet printed
// and both print it. Whoever consults the print register, sends and records holds this lock from the
// question to the record; another program waits for it.
// - An SQLite file: on Linux a lock on one byte of the database file itself, far past any data and clear
//   of the bytes SQLite locks, so that every way to the same file (links, hard links in two data folders,
//   any spelling) meets the same lock, and nothing needs to be created beside the file. Elsewhere a lock
//   file beside the database file, named after it with its links followed.
// - A server: the server's advisory lock, which belongs to the database it is taken in (two databases of
//   one server do not share it), which every workstation sees and which ends with the program's session.
// A lock that cannot be had (the file cannot be opened for writing, the system refuses the lock) is a
// failure naming the database and the reason: nothing is printed without it.
class PrintingLock
{
public:
    // The lock, held until the last copy of what is returned goes; a failure says who holds it or why
    // it cannot be had.
    static Result<std::shared_ptr<void>> take(ClientStore& store, int waitMs);
};

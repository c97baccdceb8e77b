#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// checkwright copy-clients --from URL|FILE --to URL|FILE [--append]: copies every client record from
// one store to another (check.mdb and a server database, either way) in table order, all in one
// transaction on the target, so that the target holds all of them or none. A target that already
// holds records is refused unless --append is given. On a terminal a progress line shows how far the
// copy is; anything else gets no progress output.
class CopyClientsCommand
{
public:
    static QString synopsis();
    static QString description();
    // Returns the exit code: 0 copied, 1 failed (nothing copied), 2 usage error.
    static int run(const QStringList& arguments, QTextStream& out, QTextStream& errors);
    // Whether standard error is a terminal (where the progress line goes).
    static bool progressWanted();
};

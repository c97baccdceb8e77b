#pragma once

#include "common/result.h"

#include <QList>
#include <QString>

class ClientSearch;
class ClientStore;

// Which records a run over many clients takes (Print Checks, an ACH file), and the records it comes to:
// all of them, a range of record numbers, the clients a find finds, or those not sent yet (every record,
// which the run narrows by what it has sent). Only the keys of the records taken are read: a range
// passes over the records before it and reads nothing after it, a find looks up the places of the
// clients it found.
struct RecordChoice
{
    enum class Kind
    {
        All,
        Range,
        Found,
        NotYetSent
    };
    // A record taken: its number (from 1, in table order) and its key.
    struct Record
    {
        int number = 0;
        qint64 key = 0;
    };

    Kind kind = Kind::NotYetSent;
    int from = 1; // a range's first and last record numbers
    int to = 0;
    QString findText;

    // The records of the choice, in table order; a find takes at most `mostFound` clients, through
    // `search` (a search of the same store).
    Result<QList<Record>> records(ClientStore& store, ClientSearch& search, int mostFound) const;
};

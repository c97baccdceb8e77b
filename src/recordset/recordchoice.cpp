/*
 * Turns a choice of records into record numbers and keys, in the order of the numbers. For the
 * whole table and for a range the store hands over keys that are simply counted; a find gives keys
 * without places, so the store is asked for their positions afterwards. A failure of the store or
 * the search ends the call with its reason.
 */
#include "recordset/recordchoice.h"

#include "recordset/clientsearch.h"
#include "store/clientstore.h"

#include <algorithm>

Result<QList<RecordChoice::Record>> RecordChoice::records(ClientStore& store, ClientSearch& search,
                                                          int mostFound) const
{
    using Chosen = Result<QList<Record>>;
    QList<Record> chosen;
    // Counts on from `first`: with first 5, three keys become records 5, 6 and 7.
    const auto numbered = [&chosen](const QList<qint64>& keys, int first) {
        chosen.reserve(keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            chosen.append({first + int(i), keys.at(i)});
    };
    switch (kind) {
    case Kind::All:
    case Kind::NotYetSent: {
        const Result<QList<qint64>> keys = store.keys();
        if (!keys)
            return Chosen::failure(keys.error());
        numbered(keys.value(), 1);
        break;
    }
    case Kind::Range: {
        // A `from` below 1 is raised here and in the numbering alike, so that keys and numbers
        // stay aligned.
        const Result<QList<qint64>> keys = store.keysOfPositions(std::max(1, from), to);
        if (!keys)
            return Chosen::failure(keys.error());
        numbered(keys.value(), std::max(1, from));
        break;
    }
    case Kind::Found: {
        const Result<QList<ClientSearch::Found>> found = search.find(findText, mostFound);
        if (!found)
            return Chosen::failure(found.error());
        QList<qint64> keys;
        keys.reserve(found.value().size());
        for (const ClientSearch::Found& client : found.value())
            keys.append(client.key);
        const Result<QHash<qint64, int>> positions = store.positionsOf(keys);
        if (!positions)
            return Chosen::failure(positions.error());
        for (auto at = positions.value().cbegin(); at != positions.value().cend(); ++at)
            chosen.append({at.value(), at.key()});
        // The positions come out of a hash in no fixed order; sorting by number restores the order
        // of the table.
        std::sort(chosen.begin(), chosen.end(),
                  [](const Record& a, const Record& b) { return a.number < b.number; });
        break;
    }
    }
    return Chosen::success(std::move(chosen));
}

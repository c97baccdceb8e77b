#pragma once

#include "common/result.h"
#include "store/findindex.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>

class ClientStore;
class FindIndexFiller;

// Finding clients by what the user remembers of them: a word of the name or of an address line, or the
// start of a check, transit or account number, each typed word as the start of a word of theirs
// (WordStarts). The store's full-text index (FindIndex) answers, made the first time it is needed; while
// it cannot be made (another program holds the lock) the find passes over the table, matching exactly as
// the index does, and tries to make it again at the next find. Another program's object holding the
// index's name is left alone: the find then always passes over the table, and says so once.
class ClientSearch
{
public:
    using Found = FindIndex::Found;

    static constexpr int kDefaultLimit = 50;
    // How long a find waits for another program's lock: the user is typing, and the next key tries again.
    static constexpr int kLockWaitMs = 250;

    explicit ClientSearch(ClientStore& store);
    ~ClientSearch();

    // A missing index of an SQLite database is filled on a thread of its own (FindIndexFiller) instead
    // of before the find: meanwhile each find passes over the table. The window's find box uses this.
    void setFillInBackground(bool inBackground) { m_fillInBackground = inBackground; }
    // Rows the background filling puts into the index in each of its writes.
    void setRowsPerFillStep(int rows) { m_rowsPerFillStep = rows; }
    // While the index is filled in the background: how much of the table it holds (0 to 100).
    std::optional<int> fillPercent() const;
    // The line a find's window shows while the index is filled.
    static QString fillingText(int percent);

    // Makes the index when the database has none yet (one write, filled from the table). A database
    // that cannot take it now (write-protected, locked, an SQLite without full-text search) is still
    // searched, by a pass over the table; the index is tried again at the next find.
    Status prepare();
    bool hasIndex() const { return m_indexed; }
    // Another program's object holds the index's name, so every find passes over the table.
    bool indexNameTaken() const { return m_nameTaken; }

    // The clients whose name, address lines, check, transit or account number hold every word typed
    // (each word as the start of a word of theirs), at most `limit`, the best matches first: on SQLite
    // those whose name holds every word, then the others, each in table order; a server ranks them,
    // in table order when so many match that ranking them all would keep the user waiting.
    Result<QList<Found>> find(const QString& typed, int limit = kDefaultLimit);

    // The numbers (from 1 in table order) of the clients a find of those words finds, in table order;
    // `keys` are the table's keys in order.
    Result<QList<int>> foundNumbers(const QList<qint64>& keys, const QString& typed, int limit);

    // The full-text query for those words: each word as the start of a word, all of them required.
    static QString matchExpression(const QStringList& words) { return FindIndex::matchExpression(words); }

private:
    Status startFilling();
    Result<QList<Found>> findByPass(const QString& typed, int limit);

    ClientStore& m_store;
    FindIndex m_index;
    bool m_indexed = false;
    bool m_nameTaken = false;
    bool m_fillInBackground = false;
    int m_rowsPerFillStep = FindIndex::kRowsPerStep;
    std::unique_ptr<FindIndexFiller> m_filler;
};

#pragma once

#include "common/result.h"

#include <functional>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ClientStore;
class QSqlQuery;

// The find's full-text index beside the table checkinformation and every statement of the find: on
// SQLite two FTS5 tables (every column the find looks in, and the names alone) kept in step by triggers, so
// that every writer (this program, another copy of it, any other SQLite program) keeps it right; on a
// PostgreSQL server a text-search index the server keeps itself. The index and its triggers are known as this
// program's by their exact definitions: an object of the same name that another program made is never dropped
// or replaced, and the find then passes over the table instead.
class FindIndex
{
public:
    // One client found: its key and the texts a list of findings shows.
    struct Found
    {
        qint64 key = 0;
        QString name;        // address1
        QString addressLine; // address2
        QString checknumber;
        QString transit;
        QString account;
        QString amount; // as stored
    };
    enum class State
    {
        Ready,   // the index and its triggers are there, as this program makes them
        Missing, // not there yet, only part of it, or as an earlier version made it: it can be made
        Filling, // made, and being filled from the table step by step (SQLite only)
        Foreign, // another program's object holds one of the index's names
    };
    // Rows of the table put into the index by one write while it is filled: a write of a moment, so that
    // another program's write waits no longer than that.
    static constexpr int kRowsPerStep = 10000;

    explicit FindIndex(ClientStore& store) : m_store(store) {}

    Result<State> state();
    // Makes the index (or what is missing of it) and fills it from the table, each write waiting at most
    // waitMs for another program's lock: begin() and then fill() until it is done.
    Status make(int waitMs);
    // Makes what is missing of the index, in one short write: on SQLite the index empty, with triggers
    // that keep the part filled so far in step, then filled by fill(); a server's index whole. Only
    // objects of this program's are dropped: the leftovers of an index that lacks a part, or an index
    // in the form an earlier version made.
    Status begin(int waitMs);
    // One step of filling the index: the next rows of the table, at most `rows`, in one write. Done when
    // every row is in; the triggers then keep the whole index in step. Any program may take the next
    // step: where the filling has got to is kept in the database.
    struct FillStep
    {
        bool done = false;
        qint64 filledUpTo = 0; // the key up to which the index holds the table
        qint64 lastKey = 0;    // the table's last key now
    };
    Result<FillStep> fill(int rows, int waitMs);
    // The clients with every word as the start of one of their words (as the index splits them), at
    // most limit, the best matches first. On SQLite those with every word in the name come first, then
    // the others, each in table order; a server ranks them, in table order beyond mostRanked matches.
    Result<QList<Found>> find(const QStringList& words, int limit, int mostRanked);
    // Every client in table order with the texts the find looks in (name, address lines, check, transit
    // and account number); visit returns false to stop.
    Status forEachClient(const std::function<bool(const Found& found, const QStringList& texts)>& visit);

    // The full-text query for those words: each word as the start of a word, all of them required.
    static QString matchExpression(const QStringList& words);

private:
    Result<QList<Found>> foundBy(QSqlQuery& query);
    // The definitions of those of these objects that the database holds, by name.
    Result<QMap<QString, QString>> presentObjects(const QStringList& names);

    ClientStore& m_store;
};

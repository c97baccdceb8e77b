#pragma once

#include "common/result.h"

#include <QList>
#include <QString>

class ClientStore;
class QSqlQuery;

// Finding clients by what the user remembers of them: a word of the name or of an address line, or the
// start of a check, transit or account number. The database keeps a full-text index beside the table
// checkinformation, made the first time it is needed and kept in step by the database's own triggers,
// so that every writer (this program, another copy of it, any other SQLite program) keeps it right.
// The table's columns are never changed. Every statement of the find is written here, in one place.
class ClientSearch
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

    static constexpr int kDefaultLimit = 50;

    explicit ClientSearch(ClientStore& store) : m_store(store) {}

    // Makes the index when the database has none yet (one write, filled from the table). A database
    // that cannot take it (write-protected, a lock held too long, an SQLite without full-text search)
    // is still searched, by a pass over the table.
    Status prepare();
    bool hasIndex() const { return m_indexed; }

    // The clients whose name, address lines, check, transit or account number hold every word typed
    // (each word as the start of a word of theirs), at most `limit`, the best matches first; in table
    // order when so many match that ranking them all would keep the user waiting.
    Result<QList<Found>> find(const QString& typed, int limit = kDefaultLimit);

    // The full-text query for those words: each word as the start of a word, all of them required.
    static QString matchExpression(const QStringList& words);

private:
    // Runs a prepared query of the findings' columns and reads what it found.
    Result<QList<Found>> foundBy(QSqlQuery& query);
    Result<QList<Found>> findIndexed(const QStringList& words, int limit);
    Result<QList<Found>> findByPass(const QStringList& words, int limit);
    // On a PostgreSQL server: a text-search index of the same columns, kept in step by the server itself.
    Result<QList<Found>> findOnServer(const QStringList& words, int limit);

    ClientStore& m_store;
    bool m_prepared = false;
    bool m_indexed = false;
};

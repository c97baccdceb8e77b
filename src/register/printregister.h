#pragma once

#include "common/result.h"

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class ClientStore;
class QIODevice;

// The print register: every check that went to a printer or into a PDF file, kept in the client
// database in a table of its own beside checkinformation (printregister), made when the first check is
// recorded. A check is recorded only after it was sent; previews are not.
class PrintRegister
{
public:
    struct Entry
    {
        QDateTime printedAt; // when it was sent
        QString client;      // the first address line
        QString checknumber;
        QString amount; // as stored: "349.99"
        QString transit;
        QString account;
        QString payee;
        QString destination; // the printer's name or the PDF file's path
    };

    // Which entries to list; empty parts choose every entry.
    struct Filter
    {
        QString client;      // words that start words of the client's name, case and accents aside
        QDate from;          // printed on this day or later (local time)
        QDate to;            // printed on this day or earlier
        QString checknumber; // the start of the check number
        QDateTime since;     // printed at this moment or later
    };

    explicit PrintRegister(ClientStore& store) : m_store(store) {}

    // Makes the table when the database has none yet.
    Status prepare();
    // Does the database hold the table?
    Result<bool> exists();

    // Records the checks sent together, in one write; an entry without a time is given the present one.
    Status record(const QList<Entry>& entries);
    // Whether the table takes these entries: they are written and taken back again, so that a check is
    // only sent when its record cannot fail for the table's sake (a column missing or added).
    Status canRecord(const QList<Entry>& entries);
    // The latest printing of every check the register holds, by identity().
    Result<QHash<QString, Entry>> latestPrints();
    // What makes two drafts the same check: the transit, account and check number as the MICR line
    // prints them (only the characters the MICR font draws, "D" and the dash symbol alike, blanks left
    // out); empty when one of them prints nothing (such a draft is no check to compare).
    static QString identity(const QString& transit, const QString& account, const QString& checknumber);

    // The entries the filter chooses, newest first; `oldestFirst` gives them in the order printed.
    Result<QList<Entry>> entries(const Filter& filter = {}, bool oldestFirst = false);

    // The register as CSV, under the rules of the client export: a header row, then one row per entry
    // in the order printed, formula-like cells guarded unless `raw`.
    Status writeCsv(QIODevice& out, const QDateTime& since, bool raw);
    static QStringList csvHeader();

private:
    // Writes the entries in one write, committed when `keep`, else taken back once every one was taken.
    Status write(const QList<Entry>& entries, bool keep);
    // Inserts the entries into the write begun; the reason when one is not taken.
    std::optional<QString> insert(const QList<Entry>& entries);

    ClientStore& m_store;
};

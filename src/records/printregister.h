#pragma once

#include "common/result.h"

#include <optional>
#include <QDate>
#include <QDateTime>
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
        QString client;      // a part of the client's name, letter case aside
        QDate from;          // printed on this day or later (local time)
        QDate to;            // printed on this day or earlier
        QString checknumber; // exactly this check number
        QDateTime since;     // printed at this moment or later
    };

    explicit PrintRegister(ClientStore& store) : m_store(store) {}

    // Makes the table when the database has none yet.
    Status prepare();
    // Does the database hold the table?
    Result<bool> exists();

    // Records the checks sent together, in one write; an entry without a time is given the present one.
    Status record(const QList<Entry>& entries);
    // The latest printing of the check with these numbers (each compared with its blanks trimmed), or
    // nothing when it was never printed or one of the numbers is empty.
    Result<std::optional<Entry>> lastPrintOf(const QString& transit, const QString& account,
                                             const QString& checknumber);
    // Every check the register holds, as identity() gives it.
    Result<QSet<QString>> printedChecks();
    // The numbers that make a check the same check: transit, account and check number, blanks trimmed;
    // empty when one of them is empty (such a draft is no check to compare).
    static QString identity(const QString& transit, const QString& account, const QString& checknumber);

    // The entries the filter chooses, newest first; `oldestFirst` gives them in the order printed.
    Result<QList<Entry>> entries(const Filter& filter = {}, bool oldestFirst = false);

    // "Check 1043 of Jane Doe for $349.99 was printed on 12/16/2026 to CheckPDF. Print it again?"
    static QString reprintQuestion(const Entry& earlier, const QString& checknumber, const QString& client,
                                   const QString& amount);

    // The register as CSV, under the rules of the client export: a header row, then one row per entry
    // in the order printed, formula-like cells guarded unless `raw`.
    Status writeCsv(QIODevice& out, const QDateTime& since, bool raw);
    static QStringList csvHeader();

private:
    ClientStore& m_store;
};

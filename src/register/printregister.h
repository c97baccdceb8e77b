#pragma once

#include "common/result.h"

#include <functional>
#include <optional>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class ClientStore;
class StoreTransaction;
class QIODevice;

// The print register: every check that went to a printer or into a PDF file, kept in the client
// database in a table of its own beside checkinformation (printregister), made when the first check is
// recorded. A check is recorded only after it was sent; previews are not. What became of a check
// afterwards is kept in two more tables, each made when first needed: voidregister (the checks made
// void, with the reason) and depositregister (the checks deposited, with the deposit list's number).
// Neither state is ever taken back: a void check stays void, a deposited one deposited. A check printed
// again (the same identity()) supersedes its earlier prints that are neither void nor deposited: only
// its latest print is offered for deposit, so that one check goes on one deposit.
class PrintRegister
{
public:
    struct Entry
    {
        qint64 id = 0;       // the entry's number, given in the order recorded
        QDateTime printedAt; // when it was sent
        QString client;      // the first address line
        QString checknumber;
        QString amount; // as stored: "349.99"
        QString transit;
        QString account;
        QString payee;
        QString destination; // the printer's name or the PDF file's path

        QDateTime voidedAt; // when it was made void; invalid while it is not
        QString voidReason;
        int depositNumber = 0; // the deposit list that holds it; 0 while it is not deposited
        QDateTime depositedAt;
        // The later print of the same check that supersedes this one; 0 while there is none.
        qint64 supersededBy = 0;

        // What became of the print system's job that carried the check: a file written whole, and a
        // print recorded before jobs were followed, count as printed.
        enum class Job
        {
            Printed,  // the printer took it whole
            Sent,     // the printer had not finished it when last asked
            Aborted,  // the print system or the printer gave up on it
            Cancelled // cancelled before it was printed
        };
        int jobId = 0; // the print system's job number; 0 for a file or where none is known
        Job job = Job::Printed;

        enum class State
        {
            Printed,
            Void,
            Deposited,
            Superseded, // printed, and printed again later
            Sent,       // its job was not finished when last asked
            NotPrinted  // its job was aborted or cancelled: the check never came out
        };
        State state() const;
        // "printed", "void", "deposited 12", "superseded by 14", "sent, job 123",
        // "not printed: aborted by the printer" or "not printed: cancelled"
        QString stateText() const;
    };

    // Which entries to list; empty parts choose every entry.
    struct Filter
    {
        QString client;         // words that start words of the client's name, case and accents aside
        QDate from;             // printed on this day or later (local time)
        QDate to;               // printed on this day or earlier
        QString checknumber;    // the start of the check number
        QDateTime since;        // printed at this moment or later
        bool toDeposit = false; // only checks neither void, deposited nor superseded
        // Only the entries of these checks (by identity()), read by the register's identity column.
        std::optional<QSet<QString>> identities;
    };

    explicit PrintRegister(ClientStore& store) : m_store(store) {}

    // Makes the table when the database has none yet.
    Status prepare();
    // Does the database hold the table?
    Result<bool> exists();

    // Entries made one at a time as they are written, so that a long run holds none of them whole: how
    // many there are, and the entry at an index (from 0).
    struct EntrySource
    {
        int count = 0;
        std::function<Entry(int index)> entry;

        static EntrySource of(const QList<Entry>& entries);
    };

    // Records the checks sent together, in one write; an entry without a time is given the present one.
    Status record(const QList<Entry>& entries);
    Status record(const EntrySource& entries);
    // The numbers of the entries recorded at that moment for that destination, in the order recorded.
    Result<QList<qint64>> idsOf(const QDateTime& printedAt, const QString& destination);

    // A client debited through an ACH file is an entry whose destination names the file: "ACH file
    // NAME". It is guarded against a second print or debit as a check is, and is never deposited.
    static QString achFileDestination(const QString& name);
    static bool isAchDebit(const Entry& entry);
    // Sets what became of a job for every entry it carried that was still sent.
    Status recordJob(int jobId, Entry::Job job);
    // Asks the print system what became of the jobs of entries still sent and records the ones that
    // ended; a database that cannot be written keeps them sent.
    void updateSentJobs();
    // Whether the table takes these entries: they are written and taken back again, so that a check is
    // only sent when its record cannot fail for the table's sake (a column missing or added).
    Status canRecord(const QList<Entry>& entries);
    Status canRecord(const EntrySource& entries);
    // The print of every check the register holds that the guard against a second print names, by
    // identity(): its deposited print when the check was deposited, else its latest print; void
    // prints aside.
    Result<QHash<QString, Entry>> latestPrints();
    // The same for these checks only: for a few checks, which a long register need not be read for.
    Result<QHash<QString, Entry>> latestPrintsOf(const QSet<QString>& identities);
    // What makes two drafts the same check: the transit, account and check number as the MICR line
    // prints them (only the characters the MICR font draws, "D" and the dash symbol alike, blanks left
    // out); empty when one of them prints nothing (such a draft is no check to compare).
    static QString identity(const QString& transit, const QString& account, const QString& checknumber);

    // The entries the filter chooses, newest first; `oldestFirst` gives them in the order printed.
    Result<QList<Entry>> entries(const Filter& filter, bool oldestFirst = false);
    // The same entries handed over one at a time, their states marked a few hundred at a time, so that
    // a long register is never held whole.
    Status eachEntry(const Filter& filter, bool oldestFirst, const std::function<void(Entry&& entry)>& take);
    Result<QList<Entry>> entries();
    // The numbers of the entries the filter chooses, in the order of entries(filter) (newest first),
    // read without their rows: only the number, and the client and check number where the filter
    // names them. A window lists a long register by them and reads the rows it shows with
    // entriesById(). The times printed have an index of their own, made here when the register has
    // none, that gives the order and the dates chosen. Neither `identities` nor `toDeposit` is taken.
    Result<QList<qint64>> entryIds(const Filter& filter);
    // The entries of these numbers with their states, by number; a number the register lacks is absent.
    Result<QHash<qint64, Entry>> entriesById(const QList<qint64>& ids);
    // The entry of that number; nothing when the register holds none.
    Result<std::optional<Entry>> entry(qint64 id);

    // Makes the check void for the reason given. Refused, naming why, for an entry the register does
    // not hold, one already void and one deposited.
    Status voidEntry(qint64 id, const QString& reason, const QDateTime& at = {});
    // Marks the entries deposited on a new deposit list, all of them or none, in one write; refused,
    // naming the first, when one is missing, void, deposited or superseded. The list's number is 1 more than
    // the highest given before.
    // The print system's job that carried the list is kept with it (0: a file, or no job known).
    Result<int> recordDeposit(const QList<qint64>& ids, const QDateTime& at = {}, int jobId = 0);
    // Whether the register takes these marks: its tables are made when missing, the marks written and
    // taken back again, so that a deposit list is only sent when its record cannot fail for the tables'
    // sake (a foreign table of that name, a database that cannot be written).
    Status canRecordDeposit(const QList<qint64>& ids, const QDateTime& at = {});
    // Every entry that can never go on a deposit list again (void, deposited, its job aborted or
    // cancelled, an ACH debit) carries a settled mark in the register's own row, set in the write that
    // settles it, and a deposit list reads only the entries without one, by their index: its cost
    // does not grow with the register. A mark only ever means settled; a list still leaves out an entry
    // settled by a program that sets no mark. A register made before the marks gets its column at once
    // and the marks of its void and deposited entries in steps, each one short write of a few thousand
    // entries, the index made in the last; until then lists read the whole register, as right as before.
    struct SettlingStep
    {
        bool done = false; // every mark is filled and the index made
        qint64 marked = 0; // the entries this step marked
        // How far the filling is: the marks of the state tables walked, of all they hold.
        qint64 walked = 0;
        qint64 total = 0;
    };
    static constexpr int kSettlingEntriesPerStep = 5000;
    // One step of filling the marks of a register made before them; done at once where none is left.
    Result<SettlingStep> markSettledStep(int entriesPerStep = kSettlingEntriesPerStep);
    // Steps until every mark is filled, told after each step; false stops after that step.
    Status markSettledEntries(const std::function<bool(const SettlingStep& step)>& progress = {},
                              int entriesPerStep = kSettlingEntriesPerStep);
    // The number the next deposit list will be given.
    Result<int> nextDepositNumber();
    // The highest entry number, 0 without entries: read from the key alone, it is at least how many
    // entries the register holds.
    Result<qint64> highestEntryId();
    // "Entry 12 (check 1043, Jane Doe)"
    static QString entryName(const Entry& entry);
    // The account as lists handed out show it: its last four digits behind asterisks ("****6789").
    static QString maskedAccount(const QString& account);

    // The register as CSV, under the rules of the client export: a header row, then one row per entry
    // in the order printed, formula-like cells guarded unless `raw`.
    // Columns another part keeps of some entries (an ACH debit's trace number) follow the register's own.
    struct CsvColumns
    {
        QStringList header;
        std::function<QStringList(const Entry& entry)> fields;
    };
    Status writeCsv(QIODevice& out, const QDateTime& since, bool raw, const CsvColumns& more = {});
    static QStringList csvHeader();

private:
    // Writes the entries in one write, committed when `keep`, else taken back once every one was taken.
    Status write(const EntrySource& entries, bool keep);
    // Inserts the entries inside the write; the reason when one is not taken.
    std::optional<QString> insert(StoreTransaction& write, const EntrySource& entries);
    // Makes the state tables missing; the tables present after it.
    Status prepareStates();
    struct Tables
    {
        bool entries = false;
        bool voids = false;
        bool deposits = false;
        bool entryJobs = false;   // printregister has its jobid and jobstate columns
        bool depositJobs = false; // depositregister has its jobid column
        bool identities = false;  // printregister keeps each entry's identity(), with its index
        bool depositNumbers = false; // depositregister's numbers have their index
        bool settledMarks = false;   // printregister has its settled column
        bool settling = false;       // the marks of an older register are being filled
        bool unsettledIndex = false; // the entries not settled have their index
        bool sentJobsIndex = false;  // the entries whose job is still at the printer have their index
    };
    // Adds the job columns to tables made before jobs were followed (every entry kept, counting as
    // printed), the identity column with its index to tables made before it (filled for every
    // entry), and the settled column (filled afterwards, markSettledStep); the tables present after it.
    Status addJobColumns();
    // Adds the identity column inside the write, fills it for the entries it has none, and makes its
    // index; the reason when it cannot.
    std::optional<QString> addIdentityColumn(StoreTransaction& write);
    Status addIdentities();
    // Runs the statements in one short write after the engine's schema lock.
    Status changeSchema(QStringList statements);
    // Adds the settled column, and the mark of how far its filling is, to tables made before it.
    Status addSettledColumn();
    // Makes the index of the entries whose job is still at the printer, once a reader; false when it
    // cannot.
    bool addSentJobsIndex();
    // Marks the entries settled inside the write; the reason when it cannot.
    std::optional<QString> markSettled(StoreTransaction& write, const QList<qint64>& ids,
                                       const QString& mark);
    Result<bool> indexExists(const QString& index);
    Result<bool> columnExists(const QString& table, const QString& column);
    // Makes the index of the times printed when the register has none; a register that cannot take it
    // is listed all the same, sorted as it is read.
    void indexPrintTimes();
    // The conditions of the filter's times printed on the register's rows `r`, with their values.
    static void addTimeConditions(const Filter& filter, QStringList& conditions, QVariantList& values);
    Result<Tables> tables();
    Result<bool> tableExists(const QString& table);
    // Sets supersededBy of the entries: the latest print of each check that is not void, by identity().
    // Reads only the prints of the entries' checks where the register keeps identities.
    Status markSuperseded(const Tables& present, QList<Entry>& entries);
    // latestPrints() of the entries the filter chooses.
    Result<QHash<QString, Entry>> latestPrintsAmong(const Filter& filter);
    // The latest print of each of these checks (by identity()) that is neither void nor failed, read
    // by the identity column.
    Result<QHash<QString, qint64>> latestOf(const Tables& present, const QSet<QString>& identities);
    // The same for every check, in one read of the register.
    Result<QHash<QString, qint64>> latestOfAll(const Tables& present);
    // The FROM part (from " FROM") and the conditions that choose the prints still out there, neither
    // void nor failed; `alias` names the register's rows, its void marks are `alias` followed by "v".
    struct OutstandingPrints
    {
        QString from;
        QStringList conditions;
    };
    static OutstandingPrints outstandingPrints(const Tables& present, const QString& alias);
    // entriesById(), with only the states and what names an entry in a message when `statesOnly`.
    Result<QHash<qint64, Entry>> entriesById(const QList<qint64>& ids, bool statesOnly);
    Result<QHash<qint64, Entry>> entriesById(const Tables& present, const QList<qint64>& ids, bool statesOnly);
    // Runs `change` in one write that no other change of states interleaves; commits when it
    // returns nothing and `keep`, else rolls back (and fails with its reason under `heading`).
    Status changeStates(const QString& heading,
                        const std::function<std::optional<QString>(StoreTransaction&)>& change,
                        bool keep = true);
    // The statements depositAll() runs, prepared for a number of entries.
    struct DepositableQueries
    {
        QSqlQuery judge;
        QSqlQuery mark;
        QString preparedFor;
    };
    // Marks these entries (each given once) deposited when every one is in the register and may be
    // deposited, as the register itself tells without reading them; false, marking nothing, when one
    // may not. Only where every entry has its identity.
    Result<bool> depositAll(const Tables& present, const QList<qint64>& ids, DepositableQueries& queries,
                            int number, const QString& when, int jobId);
    // Inserts the deposit marks of the entries; false when one is refused (the query's last error).
    static bool insertDeposits(QSqlQuery& insert, const QList<qint64>& ids, int number, const QString& when,
                               int jobId);
    // Marks the entries deposited, kept when `keep`, else taken back once every mark was taken.
    Result<int> writeDeposit(const QList<qint64>& ids, const QDateTime& at, int jobId, bool keep);

    ClientStore& m_store;
    bool m_sentJobsIndexTried = false; // made at most once a reader, which a busy database may delay
};

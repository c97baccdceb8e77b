#pragma once

#include "common/result.h"
#include "register/printregister.h"

#include <QChar>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class ClientStore;
class StoreTransaction;

// What the print register does not hold of a debit written to an ACH file, kept in two tables of the
// client database beside it, made when the first file is written: achfile (each file written: its day,
// its file ID modifier and where it went) and achentry (each debit: its print register entry, trace
// number, SEC code, effective date and the file's day and modifier). The debit's state (void,
// superseded) is its print register entry's.
class AchRegister
{
public:
    struct Debit
    {
        qint64 entryId = 0;
        QString traceNumber;
        QString sec;
        QDate effective;
        QDate fileDate;
        QChar modifier;
    };

    explicit AchRegister(ClientStore& store) : m_store(store) {}

    // The file ID modifier the next file of that day gets: A to Z, then 0 to 9, after those given
    // already; a failure when 36 files were written that day or the tables cannot be read.
    Result<QChar> nextModifier(const QDate& day);
    // Inside the write: makes the tables when missing, keeps the file with its modifier (refused when
    // another file of the day holds it) and its debits.
    Status record(StoreTransaction& write, const QDate& day, QChar modifier, const QString& destination,
                  const QList<Debit>& debits);
    // Every debit kept, by its print register entry; empty when no file was written yet.
    Result<QHash<qint64, Debit>> debits();
    // The print register's CSV columns of a debit (SEC code, trace number, effective date, the file's
    // day and modifier), empty for a check; none at all while no ACH file was written.
    Result<PrintRegister::CsvColumns> csvColumns();

private:
    Result<bool> tablesExist();

    ClientStore& m_store;
};

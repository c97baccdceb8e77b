#pragma once

#include "records/clientrecord.h"
#include "store/clientstore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// A check.mdb of many clients, written in one transaction so that 10,000 take a moment. Client n
// (counted from 1) is manyClient(n); the table is made by the store, as the program makes it.
namespace ManyClients {

// Client n: a name from two short lists, a street, the check number 100000 + n, a transit number of
// three banks, the account number 7000000000 + n, and an amount of $(10 + n % 900).25, except for every
// 97th client, whose amount of $0.50 the amount check refuses.
inline ClientRecord client(int n)
{
    static const QStringList first = {"Ada", "Ben", "Cora", "Dan", "Eva", "Finn", "Gus", "Hana", "Ivo", "Jo"};
    static const QStringList last = {"Baker", "Carter", "Dalton", "Ellis", "Foster", "Garcia", "Hughes",
                                     "Irwin", "Jensen", "Keller", "Lopez", "Moreno", "Nolan",  "Ortiz"};
    static const QStringList transits = {"021000021", "026009593", "011000138"};
    ClientRecord record;
    record[ClientRecord::address1] = first.at(n % first.size()) + u' ' + last.at((n / 10) % last.size());
    record[ClientRecord::address2] = QStringLiteral("%1 Main Street").arg(n % 500 + 1);
    record[ClientRecord::address3] = QStringLiteral("Springfield, IL 62701");
    record[ClientRecord::bank1] = QStringLiteral("First Example Bank");
    record[ClientRecord::branch] = QStringLiteral("1-2/210");
    record[ClientRecord::checknumber] = QString::number(100000 + n);
    record[ClientRecord::checkdate] = QStringLiteral("12/16/2026");
    record[ClientRecord::payee] = QStringLiteral("Sample Merchant Supplies");
    record[ClientRecord::amount] =
        n % 97 == 0 ? QStringLiteral("0.50") : QStringLiteral("%1.25").arg(10 + n % 900);
    record[ClientRecord::sig1] = QStringLiteral("Signature on file");
    record[ClientRecord::sig2] = QStringLiteral("Authorised");
    record[ClientRecord::transit] = transits.at(n % transits.size());
    record[ClientRecord::account] = QString::number(7000000000LL + n);
    return record;
}

// Makes the table at path (through the store) and stores clients 1..count; `special` replaces some of
// them (client number -> record). False when anything failed.
inline bool write(const QString& path, int count, const QMap<int, ClientRecord>& special = {})
{
    {
        auto store = ClientStore::open(path);
        if (!store)
            return false;
    }
    const QString connection = QStringLiteral("manyclients-writer");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open() && db.transaction()) {
            QStringList marks;
            for (int i = 0; i < ClientRecord::kFieldCount; ++i)
                marks.append(QStringLiteral("?"));
            QSqlQuery insert(db);
            ok = insert.prepare(QStringLiteral("INSERT INTO checkinformation (%1) VALUES (%2)")
                                    .arg(ClientRecord::columnNames().join(u','), marks.join(u',')));
            for (int n = 1; ok && n <= count; ++n) {
                const ClientRecord record = special.value(n, client(n));
                for (const ClientRecord::Field field : ClientRecord::kAllFields)
                    insert.bindValue(field, record[field]);
                ok = insert.exec();
            }
            insert.finish();
            ok = ok && db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace ManyClients

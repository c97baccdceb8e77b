// A second program on the same check.mdb, for the tests that need one:
//   recordswriter saves FILE [MS]  stores records without end, printing each one's number once stored;
//                                  each write waits at most MS ms (the store's wait when not given)
//                                  for another program's lock
//   recordswriter hold FILE MS     takes the database's write lock, prints "locked", keeps it MS ms
//   recordswriter add STORE NAME   stores one record whose first address line is NAME (a file or a
//                                  postgresql:// URL)
//   recordswriter midwrite FILE    changes every record in one transaction large enough to reach the
//                                  file before the commit, prints "writing" and waits, never committing
//   recordswriter change STORE N FIELD TEXT   sets one field of the Nth record (from 1) of a file or a
//                                  postgresql:// URL, as another workstation saving it
//   recordswriter remove STORE N   deletes the Nth record of a file or a postgresql:// URL
#include "store/clientstore.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: recordswriter saves|hold|add|midwrite FILE [ARG]\n";
        return 2;
    }
    const QString mode = args.at(1);
    const QString path = args.at(2);

    if (mode == QLatin1String("hold")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hold"));
        db.setDatabaseName(path);
        if (!db.open())
            return 1;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE")))
            return 1;
        out << "locked" << Qt::endl;
        QThread::msleep(args.value(3).toULong());
        query.exec(QStringLiteral("COMMIT"));
        out << "released" << Qt::endl;
        return 0;
    }

    if (mode == QLatin1String("midwrite")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("midwrite"));
        db.setDatabaseName(path);
        if (!db.open())
            return 1;
        QSqlQuery query(db);
        // A cache of a few pages makes SQLite write changed pages into the file before the commit, with
        // their old contents saved in the journal first.
        if (!query.exec(QStringLiteral("PRAGMA cache_size = 2")) ||
            !query.exec(QStringLiteral("BEGIN IMMEDIATE")) ||
            !query.exec(QStringLiteral("UPDATE checkinformation SET memo1 = hex(randomblob(1500))")))
            return 1;
        out << "writing" << Qt::endl;
        for (;;)
            QThread::sleep(60);
    }

    if (mode == QLatin1String("change") || mode == QLatin1String("remove")) {
        const auto location = StoreLocation::fromText(path);
        if (!location) {
            err << location.error() << "\n";
            return 1;
        }
        auto other = ClientStore::open(location.value(), ClientStore::Options());
        if (!other) {
            err << other.error() << "\n";
            return 1;
        }
        const auto keys = other.value()->keys();
        const int number = args.value(3).toInt();
        if (!keys || number < 1 || number > keys.value().size())
            return 1;
        const qint64 key = keys.value().at(number - 1);
        const auto written = [](const Result<ClientStore::WriteOutcome>& outcome) {
            return outcome && outcome.value() == ClientStore::WriteOutcome::Written;
        };
        if (mode == QLatin1String("remove"))
            return written(other.value()->remove(key)) ? 0 : 1;
        const int field = int(ClientRecord::columnNames().indexOf(args.value(4)));
        if (field < 0)
            return 2;
        ClientRecord::Changes change{{ClientRecord::Field(field), args.value(5)}};
        return written(other.value()->update(key, change)) ? 0 : 1;
    }

    ClientStore::Options options;
    if (mode == QLatin1String("saves") && args.size() > 3)
        options.busyTimeoutMs = args.at(3).toInt();
    auto opened = ClientStore::open(StoreLocation::fromText(path).value(), options);
    if (!opened) {
        err << opened.error() << "\n";
        return 1;
    }
    ClientStore& store = *opened.value();
    if (mode == QLatin1String("add")) {
        ClientRecord record;
        record[ClientRecord::address1] = args.value(3);
        return store.insert(record) ? 0 : 1;
    }
    if (mode == QLatin1String("saves")) {
        for (qint64 n = 1;; ++n) {
            ClientRecord record;
            record[ClientRecord::address1] = QStringLiteral("Client %1").arg(n);
            record[ClientRecord::amount] = QStringLiteral("%1.00").arg(n);
            record[ClientRecord::longhand] = QString(200, QLatin1Char('x'));
            const auto key = store.insert(record);
            if (!key) {
                err << key.error() << "\n";
                return 1;
            }
            // Also a change to an earlier record, the other kind of write.
            ClientRecord::Changes change;
            change.insert(ClientRecord::memo1, QStringLiteral("saved %1").arg(n));
            if (const auto updated = store.update(key.value(), change); !updated) {
                err << updated.error() << "\n";
                return 1;
            }
            out << n << Qt::endl; // acknowledged: both writes are committed
        }
    }
    err << "unknown mode " << mode << "\n";
    return 2;
}

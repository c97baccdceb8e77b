#pragma once

#include "records/clientrecord.h"
#include "store/clientstore.h"

#include <QList>
#include <QString>

// The client records a test finds stored in a database file, in table order, read through a read-only
// store so that reading changes nothing; empty when the file cannot be opened or holds no table.
inline QList<ClientRecord> storedRecordsOf(const QString& databasePath)
{
    QList<ClientRecord> records;
    ClientStore::Options readOnly;
    readOnly.access = ClientStore::Access::ReadOnly;
    auto opened = ClientStore::open(databasePath, readOnly);
    if (!opened)
        return records;
    (void)opened.value()->forEachRecord([&](const ClientRecord& record) {
        records.append(record);
        return true;
    });
    return records;
}

#pragma once

#include "common/result.h"
#include "records/clientrecord.h"
#include "store/storeconnection.h"

#include <QMap>
#include <QString>

// The table checkinformation as the store finds it at the opening: made when missing (where the store
// may write), refused when it lacks one of the record's columns, and given the index on the first
// address line that the order import's duplicate check uses and the mark of the highest key it gave.
class StoreSchema
{
public:
    // The declared type of each column whose type makes SQLite turn number-like texts into numbers.
    using NumericColumns = QMap<ClientRecord::Field, QString>;

    static Result<NumericColumns> prepare(StoreConnection& connection, StoreConnection::Access access);

private:
    explicit StoreSchema(StoreConnection& connection) : m_connection(connection) {}
    Result<NumericColumns> prepare(StoreConnection::Access access);
    // The table's columns, lower-cased, with their declared types; empty when there is no table.
    Result<QMap<QString, QString>> tableColumns();
    Result<QMap<QString, QString>> makeTable();
    void makeFirstLineIndex();
    Status makeLastKeyMark();

    StoreConnection& m_connection;
};

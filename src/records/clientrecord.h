#pragma once

#include <array>
#include <QString>
#include <QStringList>

// One client's check draft: one row of the table checkinformation. The fields are numbered as the
// record area's boxes txtFields 0 to 22, which are also the table's column order.
struct ClientRecord
{
    enum Field : int
    {
        address1,
        address2,
        address3,
        address4,
        address5,
        bank1,
        bank2,
        bank3,
        bank4,
        bank5,
        branch,
        checknumber,
        checkdate,
        payee,
        amount,
        longhand,
        memo1,
        memo2,
        sig1,
        sig2,
        transit,
        account,
        checkcoordname,
    };
    static constexpr int kFieldCount = 23;

    std::array<QString, kFieldCount> fields;

    QString& operator[](int field) { return fields[static_cast<std::size_t>(field)]; }
    const QString& operator[](int field) const { return fields[static_cast<std::size_t>(field)]; }
    bool operator==(const ClientRecord&) const = default;

    // The column names in field order: "address1" ... "checkcoordname".
    static const QStringList& columnNames();
};

#pragma once

#include <array>
#include <QMap>
#include <QString>
#include <QStringList>

// One client's check draft: one row of the table checkinformation. The fields are named here once, in
// the table's column order; every box, check text, import destination and export column reaches a
// value through its Field.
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

    // Every field in column order.
    static constexpr std::array<Field, kFieldCount> kAllFields = {
        address1, address2, address3, address4,    address5,  bank1,   bank2,          bank3,
        bank4,    bank5,    branch,   checknumber, checkdate, payee,   amount,         longhand,
        memo1,    memo2,    sig1,     sig2,        transit,   account, checkcoordname,
    };
    // The client's account lines, top to bottom.
    static constexpr std::array<Field, 5> kAddressLines = {address1, address2, address3, address4, address5};
    // The bank's lines, top to bottom.
    static constexpr std::array<Field, 5> kBankLines = {bank1, bank2, bank3, bank4, bank5};

    std::array<QString, kFieldCount> fields;
    // New texts for some fields of a stored record.
    using Changes = QMap<Field, QString>;

    QString& operator[](Field field) { return fields[static_cast<std::size_t>(field)]; }
    const QString& operator[](Field field) const { return fields[static_cast<std::size_t>(field)]; }
    bool operator==(const ClientRecord&) const = default;

    // The column names in field order: "address1" ... "checkcoordname".
    static const QStringList& columnNames();
    // The column that holds a field.
    static const QString& columnName(Field field) { return columnNames().at(field); }
};

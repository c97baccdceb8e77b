#pragma once

#include <array>
#include <QString>

// The 17 values of an online order as the import window shows them.
struct ImportedOrder
{
    // In the order the Clear Fields command empties the boxes.
    enum Field
    {
        branch,
        checkNumber,
        checkDate,
        transit,
        account,
        clientLine1,
        clientLine2,
        clientLine3,
        clientLine4,
        clientLine5,
        bankLine1,
        bankLine2,
        bankLine3,
        bankLine4,
        bankLine5,
        productName,
        total,
        FieldCount
    };

    std::array<QString, FieldCount> values;

    QString& operator[](Field field) { return values[field]; }
    const QString& operator[](Field field) const { return values[field]; }
    bool operator==(const ImportedOrder&) const = default;

    // Client line 1..5 and bank line 1..5.
    static Field clientLine(int line) { return Field(clientLine1 + line - 1); }
    static Field bankLine(int line) { return Field(bankLine1 + line - 1); }

    // The name of the box that shows the value ("txtimportacc1"), also its objectName in the window.
    static QString boxName(Field field);
    // The label beside the box ("Account 1").
    static QString label(Field field);

    void clear() { values.fill(QString()); }
};

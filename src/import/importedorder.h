#pragma once

#include <array>
#include <QString>

// The 17 values of an online order as the import window shows them, each named after its box.
struct ImportedOrder
{
    // In the order the Clear Fields command empties the boxes.
    enum Field
    {
        txtimportbranch,
        txtimportchknum,
        txtimportchkdate,
        txtimporttransit,
        txtimportaccount,
        txtimportacc1,
        txtimportacc2,
        txtimportacc3,
        txtimportacc4,
        txtimportacc5,
        txtbankacct1,
        txtbankacct2,
        txtbankacct3,
        txtbankacct4,
        txtbankacct5,
        txtimportproductname,
        txtimportTotal,
        FieldCount
    };

    std::array<QString, FieldCount> values;

    QString& operator[](Field field) { return values[field]; }
    const QString& operator[](Field field) const { return values[field]; }
    bool operator==(const ImportedOrder&) const = default;

    // Client line 1..5 and bank line 1..5.
    static Field clientLine(int line) { return Field(txtimportacc1 + line - 1); }
    static Field bankLine(int line) { return Field(txtbankacct1 + line - 1); }

    // The name of the box that shows the value ("txtimportacc1"), also its objectName in the window.
    static QString boxName(Field field);
    // The label beside the box ("Account 1").
    static QString label(Field field);

    void clear() { values.fill(QString()); }
};

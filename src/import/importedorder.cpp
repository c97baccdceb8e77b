/*
 * Looks up the box name and label of an order value in one constant table, indexed directly by
 * Field.
 */
#include "import/importedorder.h"

namespace {
struct FieldNames
{
    const char* box;
    const char* label;
};

// Rows must keep the order of ImportedOrder::Field: clientLine1 is 5 and so finds "txtimportacc1".
// A row too few still compiles and leaves null pointers at the end.
constexpr std::array<FieldNames, ImportedOrder::FieldCount> kNames{{
    {"txtimportbranch", "Branch Number"},
    {"txtimportchknum", "Check Number"},
    {"txtimportchkdate", "Check Date"},
    {"txtimporttransit", "Transit #"},
    {"txtimportaccount", "Account #"},
    {"txtimportacc1", "Account 1"},
    {"txtimportacc2", "Account 2"},
    {"txtimportacc3", "Account 3"},
    {"txtimportacc4", "Account 4"},
    {"txtimportacc5", "Account 5"},
    {"txtbankacct1", "Bank Line 1"},
    {"txtbankacct2", "Bank Line 2"},
    {"txtbankacct3", "Bank Line 3"},
    {"txtbankacct4", "Bank Line 4"},
    {"txtbankacct5", "Bank Line 5"},
    {"txtimportproductname", "Product"},
    {"txtimportTotal", "Total $"},
}};
} // namespace

QString ImportedOrder::boxName(Field field)
{
    // The index is not checked, so field must be below FieldCount.
    return QString::fromLatin1(kNames[field].box);
}

QString ImportedOrder::label(Field field)
{
    return QString::fromLatin1(kNames[field].label);
}

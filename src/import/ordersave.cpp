#include "import/ordersave.h"

#include "common/money.h"
#include "common/text.h"

namespace {

struct Required
{
    ImportedOrder::Field field;
    const char* message;
};

constexpr Required kRequired[] = {
    {ImportedOrder::txtimportbranch, "Branch number text field is missing."},
    {ImportedOrder::txtimportchknum, "Check number text field is missing."},
    {ImportedOrder::txtimporttransit, "Transit Number text field is missing."},
    {ImportedOrder::txtimportaccount, "Account Number text field is missing."},
    {ImportedOrder::txtimportacc1, "Account 1 text field is missing."},
    {ImportedOrder::txtimportacc2, "Account 2 text field is missing."},
    {ImportedOrder::txtimportacc3, "Account 3 text field is missing."},
    {ImportedOrder::txtbankacct1, "Bank Line 1 text field is missing."},
    {ImportedOrder::txtimportTotal, "Check Amount text field is missing."},
};

// Where each value goes among the main window's boxes (txtFields index), in the order it is copied.
struct Destination
{
    ImportedOrder::Field field;
    int index;
    bool trimmed;
};

constexpr Destination kDestinations[] = {
    {ImportedOrder::txtimportbranch, 10, true},  {ImportedOrder::txtimportchknum, 11, true},
    {ImportedOrder::txtimportchkdate, 12, true}, {ImportedOrder::txtimporttransit, 20, true},
    {ImportedOrder::txtimportaccount, 21, true}, {ImportedOrder::txtimportacc1, 0, true},
    {ImportedOrder::txtimportacc2, 1, true},     {ImportedOrder::txtimportacc3, 2, true},
    {ImportedOrder::txtimportacc4, 3, true},     {ImportedOrder::txtimportacc5, 4, true},
    {ImportedOrder::txtbankacct1, 5, false},     {ImportedOrder::txtbankacct2, 6, false},
    {ImportedOrder::txtbankacct3, 7, false},     {ImportedOrder::txtbankacct4, 8, false},
    {ImportedOrder::txtbankacct5, 9, false},
};

} // namespace

std::optional<OrderSave::MissingValue> OrderSave::firstMissingValue(const ImportedOrder& order)
{
    for (const Required& required : kRequired) {
        if (Text::trimSpaces(order[required.field]).isEmpty()) {
            return MissingValue{required.field,
                                {QString::fromLatin1(required.message), QStringLiteral("Error"),
                                 MessagePort::Icon::Stop, MessagePort::Buttons::Ok}};
        }
    }
    return std::nullopt;
}

OrderSave::RecordEdits OrderSave::recordEdits(const ImportedOrder& order)
{
    RecordEdits edits;
    for (const Destination& destination : kDestinations) {
        const QString& value = order[destination.field];
        edits.fields.append({destination.index, destination.trimmed ? Text::trimSpaces(value) : value});
    }
    // The total is in US dollars, read without the locale's separators; a total that is no amount is
    // copied as it stands.
    const QString& total = order[ImportedOrder::txtimportTotal];
    const auto cents = Money::centsFromOrderTotal(total);
    edits.amount = cents ? Money::currencyText(*cents) : total;
    return edits;
}

MessagePort::Message OrderSave::savedMessage()
{
    return {QStringLiteral("Record saved to database of clients."), QString(), MessagePort::Icon::None,
            MessagePort::Buttons::Ok};
}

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

// Where each value goes in the new record, in the order it is copied.
struct Destination
{
    ImportedOrder::Field value;
    ClientRecord::Field field;
    bool trimmed;
};

constexpr Destination kDestinations[] = {
    {ImportedOrder::txtimportbranch, ClientRecord::branch, true},
    {ImportedOrder::txtimportchknum, ClientRecord::checknumber, true},
    {ImportedOrder::txtimportchkdate, ClientRecord::checkdate, true},
    {ImportedOrder::txtimporttransit, ClientRecord::transit, true},
    {ImportedOrder::txtimportaccount, ClientRecord::account, true},
    {ImportedOrder::txtimportacc1, ClientRecord::address1, true},
    {ImportedOrder::txtimportacc2, ClientRecord::address2, true},
    {ImportedOrder::txtimportacc3, ClientRecord::address3, true},
    {ImportedOrder::txtimportacc4, ClientRecord::address4, true},
    {ImportedOrder::txtimportacc5, ClientRecord::address5, true},
    {ImportedOrder::txtbankacct1, ClientRecord::bank1, false},
    {ImportedOrder::txtbankacct2, ClientRecord::bank2, false},
    {ImportedOrder::txtbankacct3, ClientRecord::bank3, false},
    {ImportedOrder::txtbankacct4, ClientRecord::bank4, false},
    {ImportedOrder::txtbankacct5, ClientRecord::bank5, false},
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
        const QString& value = order[destination.value];
        edits.fields.append({destination.field, destination.trimmed ? Text::trimSpaces(value) : value});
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

#include "import/ordersave.h"

#include "amount/amountcheck.h"
#include "amount/amountlimit.h"
#include "common/money.h"
#include "common/text.h"
#include "records/defaultpayee.h"
#include "store/clientstore.h"

namespace {

struct Required
{
    ImportedOrder::Field field;
    const char* message;
};

constexpr Required kRequired[] = {
    {ImportedOrder::branch, "Branch number text field is missing."},
    {ImportedOrder::checkNumber, "Check number text field is missing."},
    {ImportedOrder::transit, "Transit Number text field is missing."},
    {ImportedOrder::account, "Account Number text field is missing."},
    {ImportedOrder::clientLine1, "Account 1 text field is missing."},
    {ImportedOrder::clientLine2, "Account 2 text field is missing."},
    {ImportedOrder::clientLine3, "Account 3 text field is missing."},
    {ImportedOrder::bankLine1, "Bank Line 1 text field is missing."},
    {ImportedOrder::total, "Check Amount text field is missing."},
};

// Where each value goes in the new record, in the order it is copied.
struct Destination
{
    ImportedOrder::Field value;
    ClientRecord::Field field;
    // When false, the text is copied with its outer spaces.
    bool trimmed;
};

// The total has no row because it is converted and returned apart from these, in edits.amount.
constexpr Destination kDestinations[] = {
    {ImportedOrder::branch, ClientRecord::branch, true},
    {ImportedOrder::checkNumber, ClientRecord::checknumber, true},
    {ImportedOrder::checkDate, ClientRecord::checkdate, true},
    {ImportedOrder::transit, ClientRecord::transit, true},
    {ImportedOrder::account, ClientRecord::account, true},
    {ImportedOrder::clientLine1, ClientRecord::address1, true},
    {ImportedOrder::clientLine2, ClientRecord::address2, true},
    {ImportedOrder::clientLine3, ClientRecord::address3, true},
    {ImportedOrder::clientLine4, ClientRecord::address4, true},
    {ImportedOrder::clientLine5, ClientRecord::address5, true},
    {ImportedOrder::bankLine1, ClientRecord::bank1, false},
    {ImportedOrder::bankLine2, ClientRecord::bank2, false},
    {ImportedOrder::bankLine3, ClientRecord::bank3, false},
    {ImportedOrder::bankLine4, ClientRecord::bank4, false},
    {ImportedOrder::bankLine5, ClientRecord::bank5, false},
};

} // namespace

std::optional<OrderSave::MissingValue> OrderSave::firstMissingValue(const ImportedOrder& order)
{
    for (const Required& required : kRequired) {
        // A value of spaces alone counts as missing. Only blankness is tested, so a total that is
        // no amount passes here.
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
    // The total is read by the amount rule, as the amount box reads a typed amount; a total that is no
    // amount is copied as it stands.
    const QString& total = order[ImportedOrder::total];
    const auto cents = Money::centsFromBoxText(total);
    edits.amount = cents ? Money::currencyText(*cents) : total;
    return edits;
}

OrderSave::StoreSettings OrderSave::StoreSettings::fromDataFolder()
{
    return {AmountLimit::inDataFolder(), DefaultPayee::inDataFolder().value_or(QString())};
}

Result<qint64> OrderSave::storeClient(ClientStore& store, const ImportedOrder& order)
{
    return storeClient(store, order, StoreSettings::fromDataFolder());
}

Result<qint64> OrderSave::storeClient(ClientStore& store, const ImportedOrder& order,
                                      const StoreSettings& settings)
{
    if (const auto missing = firstMissingValue(order))
        return Result<qint64>::failure(missing->message.text);
    // A total that states two amounts is stored as neither: the order waits for the one meant.
    if (const Money::AmountReading total = Money::readAmount(order[ImportedOrder::total]); total.twoWays)
        return Result<qint64>::failure(
            Money::twoReadingsMessage(order[ImportedOrder::total], *total.twoWays));
    const RecordEdits edits = recordEdits(order);
    ClientRecord record;
    for (const FieldEdit& edit : edits.fields)
        record[edit.field] = edit.text;
    // The amount column holds the amount as a plain decimal and the longhand its words, as the main
    // window stores an amount typed into its amount box.
    record[ClientRecord::amount] = Money::storedAmount(edits.amount);
    record[ClientRecord::longhand] = AmountCheck(settings.amountLimit).wordsToStore(edits.amount);
    record[ClientRecord::payee] = settings.payee;
    return store.insert(record);
}

MessagePort::Message OrderSave::savedMessage()
{
    return {QStringLiteral("Record saved to database of clients."), QString(), MessagePort::Icon::None,
            MessagePort::Buttons::Ok};
}

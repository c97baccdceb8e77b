#pragma once

#include "amount/amountlimit.h"
#include "common/messageport.h"
#include "common/result.h"
#include "import/importedorder.h"
#include "records/clientrecord.h"

#include <optional>
#include <QList>
#include <QString>

class ClientStore;

// What saving an imported order means: the values it requires, the new client record it becomes and
// storing that record. The import window and the command line both store their orders through
// storeClient.
namespace OrderSave {
struct MissingValue
{
    ImportedOrder::Field field;
    MessagePort::Message message; // error icon, title "Error"
};

// The first required value that is empty after trimming, in the order they are checked.
std::optional<MissingValue> firstMissingValue(const ImportedOrder& order);

// One edit of the new record: the field and its new text.
struct FieldEdit
{
    ClientRecord::Field field;
    QString text;
    bool operator==(const FieldEdit&) const = default;
};

struct RecordEdits
{
    QList<FieldEdit> fields; // in the order they are made
    QString amount;          // for the amount box, in currency form when it is a number
};

// The values as they go into the new record's boxes: client lines and numbers trimmed, bank lines as
// they are, the total in the US dollar form the amount box shows ("$1,234.50"). The product name is
// not saved.
RecordEdits recordEdits(const ImportedOrder& order);

// What storing an order reads from the data folder: the amount limit (amountlimit.txt) the longhand
// words are made under and the default payee (payto.txt). Read once for the orders of one import.
struct StoreSettings
{
    AmountLimit amountLimit;
    QString payee;
    static StoreSettings fromDataFolder();
};

// Stores the order as a new client record, in one insert: the values as recordEdits gives them, the
// amount as the amount column holds it (a plain decimal) with the longhand words the amount check gives
// it under the data folder's amount limit, and the default payee of the data folder's payto.txt. An
// order missing a required value is refused with that value's message and stores nothing; so is one
// whose total reads as two amounts (Money::readAmount), with the message naming both. The new
// record's key, or why nothing was stored.
// Inside an open StoreTransaction on the store the insert is a savepoint of that write: it lasts when
// that write commits, and a refusal takes back only this order.
Result<qint64> storeClient(ClientStore& store, const ImportedOrder& order);
// The same under settings already read (StoreSettings::fromDataFolder).
Result<qint64> storeClient(ClientStore& store, const ImportedOrder& order, const StoreSettings& settings);

// Shown after each saved order.
MessagePort::Message savedMessage();
} // namespace OrderSave

#pragma once

#include "common/messageport.h"
#include "import/importedorder.h"
#include "records/clientrecord.h"

#include <optional>
#include <QList>
#include <QString>

// What saving an imported order means, apart from the record store itself: the values it requires
// and what it writes into the current record's boxes. The import window and the command line share it.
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

// Shown after each saved order.
MessagePort::Message savedMessage();
} // namespace OrderSave

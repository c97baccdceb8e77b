#pragma once

#include "records/clientrecord.h"

#include <QString>

// The boxes that edit the current client record: one box per field of ClientRecord and the visible
// amount box beside them (the amount field's own box stays hidden). The record area is the buffer the
// program uses.
class EditBuffer
{
public:
    virtual ~EditBuffer() = default;
    virtual QString fieldText(ClientRecord::Field field) const = 0;
    virtual void setFieldText(ClientRecord::Field field, const QString& text) = 0;
    // The visible amount box.
    virtual QString amountText() const = 0;
    virtual void setAmountText(const QString& text) = 0;
};

#pragma once

#include "records/clientrecord.h"
#include "records/editbuffer.h"

#include <QString>

// The boxes of the main window, as plain texts: what the recordset shows and reads there.
class PlainBoxes : public EditBuffer
{
public:
    QString fieldText(ClientRecord::Field field) const override { return m_record[field]; }
    void setFieldText(ClientRecord::Field field, const QString& text) override { m_record[field] = text; }
    QString amountText() const override { return m_amount; }
    void setAmountText(const QString& text) override { m_amount = text; }

private:
    ClientRecord m_record;
    QString m_amount;
};

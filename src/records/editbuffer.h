#pragma once

#include <QString>

// The boxes that edit the current client record: txtFields 0 to 22 (numbered as ClientRecord's
// fields) and the visible amount box txtamount. The record area is the buffer the program uses.
class EditBuffer
{
public:
    static constexpr int kAmountBox = 23; // txtamount; box 14 is the hidden second amount box
    static constexpr int kBoxCount = 24;

    virtual ~EditBuffer() = default;
    virtual QString boxText(int box) const = 0;
    virtual void setBoxText(int box, const QString& text) = 0;
};

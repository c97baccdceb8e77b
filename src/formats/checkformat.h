#pragma once

#include <QString>
#include <array>

// One check format: where each element of a check is printed, in inches from the top-left corner of
// the printable area, and the format's name. In memory each field is the text of its 8-character
// field in coordinates.dat, blanks included.
struct CheckFormat
{
    // Field numbers in file order.
    enum Field {
        branch_x, branch_y, date_x, date_y, checkno_x, checkno_y,
        acct1_x, acct1_y, acct2_x, acct2_y, acct3_x, acct3_y, acct4_x, acct4_y, acct5_x, acct5_y,
        bank1_x, bank1_y, bank2_x, bank2_y, bank3_x, bank3_y, bank4_x, bank4_y, bank5_x, bank5_y,
        amount_x, amount_y, amount_line_x, amount_line_y, amount_line_end_x,
        transit_x, transit_y, account_x, account_y,
        sig1_x, sig1_y, sig2_x, sig2_y,
        payto_x, payto_y, payee_x, payee_y, payee_line_x, payee_line_y, payee_line_end_x,
        longhand_x, longhand_y, longhand_line_x, longhand_line_y, longhand_line_end_x,
        memo1_x, memo1_y, memo2_x, memo2_y,
        format_name,
        FieldCount
    };
    static constexpr int kFieldWidth = 8;
    static constexpr int kRecordSize = FieldCount * kFieldWidth; // 448 bytes

    std::array<QString, FieldCount> fields;

    const QString& operator[](Field f) const { return fields[f]; }
    QString& operator[](Field f) { return fields[f]; }

    // A record of 56 blank fields.
    static CheckFormat blank()
    {
        CheckFormat format;
        format.fields.fill(QString(kFieldWidth, u' '));
        return format;
    }
};
static_assert(CheckFormat::kRecordSize == 448);

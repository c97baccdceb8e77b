#!/usr/bin/python3
"""Writes a coordinates.dat holding one check format for a standard business check.

The check is 8.5 x 3.5 in and sits at the top of a letter-size sheet, its top-left corner on the
sheet's top-left corner. Coordinates in coordinates.dat count from the top-left corner of the
printer's printable area, so the printer's unprintable left and top margins are subtracted from every
position (--margin-left, --margin-top; 0 for a printer that prints to the sheet's edge, such as a PDF
printer).

Every position below is named and measured on the check itself, in inches from its top-left corner.
A text is placed by the top-left corner of its text cell: the top of the cell is the font's full ascent
above the baseline, so each text's y is its baseline minus that ascent.

Usage: make-sample-coordinates.py [--margin-left IN] [--margin-top IN] [--check-number-digits N] OUT
"""

import argparse

# The check.
CHECK_WIDTH = 8.5
CHECK_HEIGHT = 3.5

# Ascents of the check's fonts at their print sizes, in inches. Regular texts use an 8 pt sans-serif
# face (about 0.905 em of ascent), the payee and amount a 10 pt serif face (about 0.891 em).
PT = 1 / 72
SANS_8_ASCENT = 8 * PT * 0.905
SERIF_10_ASCENT = 10 * PT * 0.891

# The program's MICR E13B font: em 1000 units with an ascender of 800 units, printed at 12 pt, so the
# cell's top lies 800/1000 x 12 pt = 0.1333 in above the baseline. Each character advances 1/8 in and
# its glyph is drawn at the right of its cell, so a cell's left edge is the text's x.
MICR_POINT_SIZE = 12
MICR_ASCENT = 800 / 1000 * MICR_POINT_SIZE * PT
MICR_PITCH = 1 / 8
# The MICR baseline lies 3/16 in above the check's bottom edge, inside the clear band.
MICR_BASELINE_ABOVE_BOTTOM = 3 / 16
# Character positions are numbered from the right: position 1's right edge is 5/16 in from the
# check's right edge.
MICR_POSITION_1_RIGHT_EDGE = 5 / 16
# The transit field runs from position 43 (the first transit symbol) to position 33.
TRANSIT_FIELD_FIRST_POSITION = 43
# The printed MICR line is: on-us, check number, on-us, blank, transit, 9 digits, transit, blank,
# account number, on-us. Its first character lies this many positions left of the first transit
# symbol: the blank, the closing on-us, the check number's digits and the opening on-us.
def micr_line_first_position(check_number_digits):
    return TRANSIT_FIELD_FIRST_POSITION + 1 + 1 + check_number_digits + 1
# The account number starts after the closing transit symbol (position 33) and a blank.
ACCOUNT_FIRST_POSITION = 31

# Regular text layout.
LEFT_COLUMN = 0.40        # client name and address, caption, longhand, memos
TOP_LINE_BASELINE = 0.40  # first line of the client's and the bank's blocks
LINE_PITCH = 0.15         # between lines of a block at 8 pt
BANK_COLUMN = 3.60
CHECK_NUMBER_X = 7.50
BRANCH_X = 7.40           # the fractional routing number under the check number
BRANCH_BASELINE = 0.60
DATE_X = 6.40
DATE_BASELINE = 1.05
PAY_LINE_BASELINE = 1.50
PAY_TO_CAPTION_X = LEFT_COLUMN
PAYEE_X = 1.45
PAYEE_LINE_START_X = 1.40
PAYEE_LINE_END_X = 6.20
AMOUNT_X = 6.70
AMOUNT_LINE_START_X = 6.55
AMOUNT_LINE_END_X = 8.10
UNDERLINE_BELOW_BASELINE = 0.03
LONGHAND_BASELINE = 1.90
LONGHAND_LINE_END_X = 7.25  # " DOLLARS" follows the longhand line, 0.1 in above it
MEMO_BASELINE = 2.55
SIGNATURE_X = 5.20
FORMAT_NAME = "Business"


def check_format(check_number_digits):
    """The 55 coordinates and the name, by field name, measured on the check."""
    f = {}

    def text(name, x, baseline, ascent=SANS_8_ASCENT):
        f[name + "_x"] = x
        f[name + "_y"] = baseline - ascent

    for line in range(5):
        text("acct%d" % (line + 1), LEFT_COLUMN, TOP_LINE_BASELINE + line * LINE_PITCH)
        text("bank%d" % (line + 1), BANK_COLUMN, TOP_LINE_BASELINE + line * LINE_PITCH)
    text("checkno", CHECK_NUMBER_X, TOP_LINE_BASELINE)
    text("branch", BRANCH_X, BRANCH_BASELINE)
    text("date", DATE_X, DATE_BASELINE)
    text("payto", PAY_TO_CAPTION_X, PAY_LINE_BASELINE)
    text("payee", PAYEE_X, PAY_LINE_BASELINE, SERIF_10_ASCENT)
    f["payee_line_x"] = PAYEE_LINE_START_X
    f["payee_line_y"] = PAY_LINE_BASELINE + UNDERLINE_BELOW_BASELINE
    f["payee_line_end_x"] = PAYEE_LINE_END_X
    text("amount", AMOUNT_X, PAY_LINE_BASELINE, SERIF_10_ASCENT)
    f["amount_line_x"] = AMOUNT_LINE_START_X
    f["amount_line_y"] = PAY_LINE_BASELINE + UNDERLINE_BELOW_BASELINE
    f["amount_line_end_x"] = AMOUNT_LINE_END_X
    text("longhand", LEFT_COLUMN, LONGHAND_BASELINE)
    f["longhand_line_x"] = LEFT_COLUMN
    f["longhand_line_y"] = LONGHAND_BASELINE + UNDERLINE_BELOW_BASELINE
    f["longhand_line_end_x"] = LONGHAND_LINE_END_X
    text("memo1", LEFT_COLUMN, MEMO_BASELINE)
    text("memo2", LEFT_COLUMN, MEMO_BASELINE + LINE_PITCH)
    text("sig1", SIGNATURE_X, MEMO_BASELINE)
    text("sig2", SIGNATURE_X, MEMO_BASELINE + LINE_PITCH)

    def position_left_edge(position):
        return CHECK_WIDTH - MICR_POSITION_1_RIGHT_EDGE - position * MICR_PITCH

    micr_top = CHECK_HEIGHT - MICR_BASELINE_ABOVE_BOTTOM - MICR_ASCENT
    f["transit_x"] = position_left_edge(micr_line_first_position(check_number_digits))
    f["transit_y"] = micr_top
    # Kept for reference only: where the account number lands on the MICR line.
    f["account_x"] = position_left_edge(ACCOUNT_FIRST_POSITION)
    f["account_y"] = micr_top
    return f


# Field names in file order: 56 fields of 8 characters each, 448 bytes a record.
FIELDS = (
    "branch_x branch_y date_x date_y checkno_x checkno_y "
    "acct1_x acct1_y acct2_x acct2_y acct3_x acct3_y acct4_x acct4_y acct5_x acct5_y "
    "bank1_x bank1_y bank2_x bank2_y bank3_x bank3_y bank4_x bank4_y bank5_x bank5_y "
    "amount_x amount_y amount_line_x amount_line_y amount_line_end_x "
    "transit_x transit_y account_x account_y sig1_x sig1_y sig2_x sig2_y "
    "payto_x payto_y payee_x payee_y payee_line_x payee_line_y payee_line_end_x "
    "longhand_x longhand_y longhand_line_x longhand_line_y longhand_line_end_x "
    "memo1_x memo1_y memo2_x memo2_y format_name"
).split()
FIELD_WIDTH = 8


# The MICR line is kept to 1/10000 in: its placement has tight tolerances. Every other position is
# rounded to 1/100 in, easier to read and adjust in the Coordinates Setup window.
MICR_FIELDS = ("transit_x", "transit_y", "account_x", "account_y")


def field_text(field, value):
    text = "%.4f" % (value if field in MICR_FIELDS else round(value, 2))
    text = text.rstrip("0")
    if len(text.split(".")[1]) < 2:
        text += "0" * (2 - len(text.split(".")[1]))
    return text


def record(coordinates, name):
    out = b""
    for field in FIELDS:
        text = name if field == "format_name" else field_text(field, coordinates[field])
        data = text.encode("cp1252")
        if len(data) > FIELD_WIDTH:
            raise SystemExit("%s: %r does not fit in %d characters" % (field, text, FIELD_WIDTH))
        out += data.ljust(FIELD_WIDTH, b" ")
    assert len(out) == len(FIELDS) * FIELD_WIDTH == 448
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--margin-left", type=float, default=0.0,
                        help="the printer's unprintable left margin, inches (default 0)")
    parser.add_argument("--margin-top", type=float, default=0.0,
                        help="the printer's unprintable top margin, inches (default 0)")
    parser.add_argument("--check-number-digits", type=int, default=4,
                        help="digits of the check numbers printed on the MICR line (default 4)")
    parser.add_argument("output", help="the coordinates.dat to write")
    args = parser.parse_args()

    on_check = check_format(args.check_number_digits)
    coordinates = {}
    for field, value in on_check.items():
        margin = args.margin_left if field.endswith("_x") else args.margin_top
        coordinates[field] = value - margin
        if coordinates[field] < 0:
            raise SystemExit("%s lies inside the printer's margin" % field)
    with open(args.output, "wb") as out:
        out.write(record(coordinates, FORMAT_NAME))


if __name__ == "__main__":
    main()

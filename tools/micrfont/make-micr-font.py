#!/usr/bin/python3
"""Builds Checkwright's MICR font, family "MICR E13B", from the table of bars in micr-e13b-bars.txt.

Sizes: em 1000 units and an advance of 750 units, so at 12 pt (1/6 in) one character is exactly
0.125 in wide; the grid unit u = 0.013 in is 78 units and the 9u character height 702 units. Every
glyph is right-aligned in its cell, its right edge 102 units (about 1.31u) inside the cell's right side.
Ascender 800 and descender -200 in hhea, OS/2 typo and win metrics alike, so a text cell's top lies
800/1000 em above the baseline.

The output is deterministic (fixed timestamps), so a rebuild can be compared byte for byte with the
committed resources/micr-e13b.ttf.

Usage: /usr/bin/python3 tools/micrfont/make-micr-font.py [--bars FILE] [--output FILE]
Needs fontTools (Debian: python3-fonttools).
"""

import argparse
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ADVANCE = 750
GRID_UNIT = 78  # 0.013 in at 12 pt
RIGHT_EDGE = 648  # the common right edge of every glyph inside its cell
ASCENDER = 800
DESCENDER = -200
# 2024-01-01 00:00:00 UTC in seconds since 1904-01-01, the font's fixed creation and change time.
FIXED_TIMESTAMP = 3786825600

# Glyph name -> the characters that draw it. "A" to "D" are the usual keyboard mapping of MICR fonts;
# U+2446..U+2449 are the Unicode OCR symbols (U+2448 is on-us and U+2449 dash despite their names).
CHARACTERS = {
    "zero": "0", "one": "1", "two": "2", "three": "3", "four": "4",
    "five": "5", "six": "6", "seven": "7", "eight": "8", "nine": "9",
    "transit": "A\u2446", "amount": "B\u2447", "onus": "C\u2448", "dash": "D\u2449",
}

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BARS = os.path.join(HERE, "micr-e13b-bars.txt")
DEFAULT_OUTPUT = os.path.join(HERE, "..", "..", "resources", "micr-e13b.ttf")


def read_bars(path):
    """Returns [(name, width_u, [(x0, x1, y0, y1), ...]), ...] in table order."""
    glyphs = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [part.strip() for part in line.split("|")]
            head = parts[0].split()
            if len(head) != 2 or len(parts) < 2:
                sys.exit(f"{path}:{number}: expected 'name width | x0-x1,y0-y1 | ...'")
            bars = []
            for bar in parts[1:]:
                xs, ys = bar.split(",")
                x0, x1 = (float(v) for v in xs.split("-"))
                y0, y1 = (float(v) for v in ys.split("-"))
                if not (x0 < x1 and y0 < y1):
                    sys.exit(f"{path}:{number}: empty bar {bar}")
                bars.append((x0, x1, y0, y1))
            glyphs.append((head[0], int(head[1]), bars))
    return glyphs


def to_units(value_u):
    return int(math.floor(value_u * GRID_UNIT + 0.5))


def outline_of(rectangles):
    """The outline of a union of axis-aligned rectangles as closed contours, outer contours clockwise
    and holes counter-clockwise (y up), without overlaps and without collinear points."""
    xs = sorted({v for r in rectangles for v in (r[0], r[1])})
    ys = sorted({v for r in rectangles for v in (r[2], r[3])})
    filled = set()
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            cx, cy = (xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2
            if any(r[0] < cx < r[1] and r[2] < cy < r[3] for r in rectangles):
                filled.add((i, j))
    # Boundary edges of the filled cells, each directed with the filled side on its right.
    edges = {}
    for i, j in sorted(filled):
        x0, x1, y0, y1 = xs[i], xs[i + 1], ys[j], ys[j + 1]
        if (i - 1, j) not in filled:
            edges.setdefault((x0, y0), []).append((x0, y1))
        if (i, j + 1) not in filled:
            edges.setdefault((x0, y1), []).append((x1, y1))
        if (i + 1, j) not in filled:
            edges.setdefault((x1, y1), []).append((x1, y0))
        if (i, j - 1) not in filled:
            edges.setdefault((x1, y0), []).append((x0, y0))
    contours = []
    while edges:
        start = min(edges)
        contour = [start]
        point = start
        while True:
            targets = edges[point]
            target = targets.pop(0) if len(targets) == 1 else _rightmost_turn(contour, targets)
            if not targets:
                del edges[point]
            if target == start:
                break
            contour.append(target)
            point = target
        contours.append(_without_collinear(contour))
    return contours


def _rightmost_turn(contour, targets):
    # Two contours touch at a corner: keep turning the same way so each stays a simple loop.
    px, py = contour[-2] if len(contour) > 1 else contour[-1]
    cx, cy = contour[-1]
    dx, dy = cx - px, cy - py
    best = max(targets, key=lambda t: -(dx * (t[1] - cy) - dy * (t[0] - cx)))
    targets.remove(best)
    return best


def _without_collinear(contour):
    points = []
    n = len(contour)
    for k in range(n):
        ax, ay = contour[k - 1]
        bx, by = contour[k]
        cx, cy = contour[(k + 1) % n]
        if (bx - ax) * (cy - by) - (by - ay) * (cx - bx) != 0:
            points.append((bx, by))
    return points


def draw_glyph(width_u, bars):
    left = RIGHT_EDGE - width_u * GRID_UNIT
    rectangles = [(left + to_units(x0), left + to_units(x1), to_units(y0), to_units(y1))
                  for x0, x1, y0, y1 in bars]
    pen = TTGlyphPen(None)
    for contour in outline_of(rectangles):
        pen.moveTo(contour[0])
        for point in contour[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


def build(bars_path, output_path):
    glyphs = read_bars(bars_path)
    names = [name for name, _, _ in glyphs]
    if sorted(names) != sorted(CHARACTERS):
        sys.exit(f"{bars_path}: expected the glyphs {', '.join(CHARACTERS)}")

    order = [".notdef", "space"] + names
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    cmap = {0x20: "space"}
    for name, characters in CHARACTERS.items():
        for character in characters:
            cmap[ord(character)] = name
    builder.setupCharacterMap(cmap)

    outlines = {".notdef": TTGlyphPen(None).glyph(), "space": TTGlyphPen(None).glyph()}
    for name, width_u, bars in glyphs:
        outlines[name] = draw_glyph(width_u, bars)
    builder.setupGlyf(outlines)
    metrics = {}
    for name in order:
        glyph = outlines[name]
        glyph.recalcBounds(builder.font["glyf"])
        metrics[name] = (ADVANCE, getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENDER, descent=DESCENDER, lineGap=0)
    builder.setupNameTable({
        "copyright": "Copyright (c) 2026 The Checkwright developers. MIT License.",
        "familyName": "MICR E13B",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Checkwright: MICR E13B Regular 1.000",
        "fullName": "MICR E13B Regular",
        "version": "Version 1.000",
        "psName": "MICRE13B-Regular",
        "description": "E-13B MICR characters drawn on the 0.013 in grid; 12 pt gives the 0.125 in pitch.",
    })
    builder.setupOS2(
        version=4,
        xAvgCharWidth=ADVANCE,
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,  # installable: the font is embedded in printed and saved documents
        achVendID="CHKW",
        fsSelection=(1 << 6) | (1 << 7),  # REGULAR, USE_TYPO_METRICS
        sTypoAscender=ASCENDER,
        sTypoDescender=DESCENDER,
        sTypoLineGap=0,
        usWinAscent=ASCENDER,
        usWinDescent=-DESCENDER,
        sxHeight=9 * GRID_UNIT,
        sCapHeight=9 * GRID_UNIT,
        usDefaultChar=0,
        usBreakChar=0x20,
        usMaxContext=1,
        ulUnicodeRange1=1,  # Basic Latin
        ulUnicodeRange2=1 << (39 - 32),  # Optical Character Recognition
        ulCodePageRange1=1,  # Latin 1
    )
    builder.setupPost(isFixedPitch=1, underlinePosition=-100, underlineThickness=50)
    builder.setupHead(unitsPerEm=UNITS_PER_EM, created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP,
                      fontRevision=1.0)
    builder.setupMaxp()
    builder.font["head"].macStyle = 0
    builder.font["head"].flags = 0b1011  # baseline at 0, left sidebearing at xMin, integer ppem
    builder.font.recalcTimestamp = False
    builder.save(output_path)


def main():
    parser = argparse.ArgumentParser(description="Builds the MICR E13B font from its table of bars.")
    parser.add_argument("--bars", default=DEFAULT_BARS, help="the table of bars")
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="the font file to write")
    arguments = parser.parse_args()
    build(arguments.bars, arguments.output)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Builds Checkwright's MICR font, family "MICR E13B", from the table of bars in micr-e13b-bars.txt.

Each glyph is the union of its bars and, for the 7, the slanted band that joins its stem to its right
stroke (a parallelogram); the outline's outer corners and stroke ends are then rounded with arcs of the
radius the table gives (0.5u unless a line says otherwise), and inner corners only where a line asks
(the 0's counter). The arcs are TrueType quadratic curves of at most 45 degrees each.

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
from fractions import Fraction

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.roundTools import otRound
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ADVANCE = 750
GRID_UNIT = 78  # 0.013 in at 12 pt
RIGHT_EDGE = 648  # the common right edge of every glyph inside its cell
ASCENDER = 800
DESCENDER = -200
# Corner radii in u unless a glyph's line says otherwise: outer corners and stroke ends are rounded
# as E-13B draws them, inner corners stay sharp.
DEFAULT_OUTER_RADIUS = 0.5
DEFAULT_INNER_RADIUS = 0.0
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


class Glyph:
    """One line of the table: the glyph's name, width in u, bars, the optional slanted band and the
    radii of its corners, all in u."""

    def __init__(self, name, width_u):
        self.name = name
        self.width_u = width_u
        self.bars = []  # (x0, x1, y0, y1)
        self.band = None  # (x0, x1, centre_y, degrees)
        self.outer_radius = DEFAULT_OUTER_RADIUS
        self.inner_radius = DEFAULT_INNER_RADIUS


def _range(text):
    low, high = (float(v) for v in text.split("-"))
    return low, high


def read_bars(path):
    """Returns the glyphs of the table in table order."""
    glyphs = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [part.strip() for part in line.split("|")]
            head = parts[0].split()
            if len(head) < 2 or len(parts) < 2:
                sys.exit(f"{path}:{number}: expected 'name width [shaping] | x0-x1,y0-y1 | ...'")
            glyph = Glyph(head[0], int(head[1]))
            try:
                for shaping in head[2:]:
                    key, value = shaping.split("=")
                    if key == "outer":
                        glyph.outer_radius = float(value)
                    elif key == "inner":
                        glyph.inner_radius = float(value)
                    elif key == "band":
                        xs, rest = value.split(",")
                        centre, degrees = rest.split("@")
                        glyph.band = (*_range(xs), float(centre), float(degrees))
                    else:
                        raise ValueError(key)
                for bar in parts[1:]:
                    xs, ys = bar.split(",")
                    x0, x1 = _range(xs)
                    y0, y1 = _range(ys)
                    if not (x0 < x1 and y0 < y1):
                        raise ValueError(f"empty bar {bar}")
                    glyph.bars.append((x0, x1, y0, y1))
            except ValueError as error:
                sys.exit(f"{path}:{number}: cannot read {error}")
            glyphs.append(glyph)
    return glyphs


def to_units(value_u):
    return int(math.floor(value_u * GRID_UNIT + 0.5))


def band_polygon(left, band):
    """The slanted band as a parallelogram in font units, clockwise (y up): vertical ends at x0 and x1,
    long sides rising at the band's angle, 1u apart measured square to them, centred on centre_y
    halfway between its ends."""
    x0, x1, centre, degrees = band
    slope = math.tan(math.radians(degrees))
    half_height = 0.5 / math.cos(math.radians(degrees))  # half of 1u, measured vertically
    middle = (x0 + x1) / 2

    def at(x, side):
        return (left + to_units(x), to_units(centre + (x - middle) * slope + side * half_height))

    return [at(x0, -1), at(x0, 1), at(x1, 1), at(x1, -1)]


def _cross(ax, ay, bx, by):
    return ax * by - ay * bx


def _strictly_inside(point, polygon):
    # Clockwise (y up): the inside lies to the right of every edge.
    px, py = point
    for k in range(len(polygon)):
        ax, ay = polygon[k - 1]
        bx, by = polygon[k]
        if _cross(bx - ax, by - ay, px - ax, py - ay) >= 0:
            return False
    return True


def _split_parameters(a, b, polygons):
    """Where the other polygons' edges meet the edge a-b, as fractions of its length."""
    ax, ay = a
    dx, dy = b[0] - ax, b[1] - ay
    cuts = {Fraction(0), Fraction(1)}
    for polygon in polygons:
        for k in range(len(polygon)):
            (cx, cy), (ex, ey) = polygon[k - 1], polygon[k]
            fx, fy = ex - cx, ey - cy
            denominator = _cross(dx, dy, fx, fy)
            if denominator != 0:
                t = Fraction(_cross(cx - ax, cy - ay, fx, fy), denominator)
                s = Fraction(_cross(cx - ax, cy - ay, dx, dy), denominator)
                if 0 < t < 1 and 0 <= s <= 1:
                    cuts.add(t)
            elif _cross(cx - ax, cy - ay, dx, dy) == 0:
                # Collinear: the other edge's ends cut this one.
                length = dx * dx + dy * dy
                for px, py in ((cx, cy), (ex, ey)):
                    t = Fraction((px - ax) * dx + (py - ay) * dy, length)
                    if 0 < t < 1:
                        cuts.add(t)
    return sorted(cuts)


def outline_of(polygons):
    """The outline of a union of convex polygons (each clockwise, y up, integer corners) as closed
    contours, outer contours clockwise and holes counter-clockwise, without overlaps and without
    collinear points. Every edge is cut where other edges meet it; a piece is kept when just outside
    it, on the side away from its own polygon, lies no polygon (shared and inner edges go)."""
    epsilon = Fraction(1, 10**9)
    pieces = set()
    for index, polygon in enumerate(polygons):
        others = polygons[:index] + polygons[index + 1:]
        for k in range(len(polygon)):
            a, b = polygon[k - 1], polygon[k]
            cuts = _split_parameters(a, b, others)
            dx, dy = b[0] - a[0], b[1] - a[1]
            for t0, t1 in zip(cuts, cuts[1:]):
                start = (a[0] + t0 * dx, a[1] + t0 * dy)
                end = (a[0] + t1 * dx, a[1] + t1 * dy)
                middle = (a[0] + (t0 + t1) / 2 * dx, a[1] + (t0 + t1) / 2 * dy)
                outside = (middle[0] - epsilon * dy, middle[1] + epsilon * dx)  # left of a-b
                if not any(_strictly_inside(outside, other) for other in polygons):
                    pieces.add((start, end))
    edges = {}
    for start, end in sorted(pieces):
        edges.setdefault(start, []).append(end)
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


def _rounded_corners(contour, outer_radius, inner_radius, name):
    """The arc that replaces each corner of a contour (clockwise outside, y up): it runs from "start" to
    "end" on the edges beside the corner, around "centre", turning by "turn" radians. Outer corners
    (turning right) take the outer radius, inner ones the inner radius; 0 keeps a corner sharp."""
    corners = []
    n = len(contour)
    for k in range(n):
        px, py = (float(v) for v in contour[k - 1])
        vx, vy = (float(v) for v in contour[k])
        nx, ny = (float(v) for v in contour[(k + 1) % n])
        ax, ay = vx - px, vy - py
        bx, by = nx - vx, ny - vy
        la, lb = math.hypot(ax, ay), math.hypot(bx, by)
        ax, ay, bx, by = ax / la, ay / la, bx / lb, by / lb
        turn = math.atan2(_cross(ax, ay, bx, by), ax * bx + ay * by)  # negative: a right turn
        radius = outer_radius if turn < 0 else inner_radius
        tangent = radius * math.tan(abs(turn) / 2)
        start = (vx - ax * tangent, vy - ay * tangent)
        end = (vx + bx * tangent, vy + by * tangent)
        # The centre lies on the inside of the turn, square to the incoming edge.
        side = -1 if turn < 0 else 1
        centre = (start[0] - side * ay * radius, start[1] + side * ax * radius)
        corners.append({"start": start, "end": end, "centre": centre, "radius": radius, "turn": turn,
                        "tangent": tangent, "before": la, "after": lb})
    for k in range(n):
        # Two arcs on one edge must not overlap: the table's strokes leave room for them.
        if corners[k]["tangent"] + corners[(k + 1) % n]["tangent"] > corners[k]["after"] + 1e-6:
            sys.exit(f"{name}: an edge at {contour[k]} is too short for the rounding of its corners")
    return corners


def _arc(pen, corner):
    """The corner's arc as quadratic curves of at most 45 degrees each (within 0.4 % of the radius)."""
    sweep = corner["turn"]
    pieces = max(1, math.ceil(abs(sweep) / (math.pi / 4) - 1e-9))
    cx, cy = corner["centre"]
    sx, sy = corner["start"]
    begin = math.atan2(sy - cy, sx - cx)
    step = sweep / pieces
    radius = corner["radius"]
    for piece in range(pieces):
        middle = begin + (piece + 0.5) * step
        reach = radius / math.cos(step / 2)  # where the tangents at both ends of the piece meet
        control = (cx + reach * math.cos(middle), cy + reach * math.sin(middle))
        if piece == pieces - 1:
            end = corner["end"]
        else:
            angle = begin + (piece + 1) * step
            end = (cx + radius * math.cos(angle), cy + radius * math.sin(angle))
        pen.qCurveTo(_whole(control), _whole(end))


def _whole(point):
    return (otRound(point[0]), otRound(point[1]))


def draw_glyph(glyph):
    left = RIGHT_EDGE - glyph.width_u * GRID_UNIT
    polygons = []
    for x0, x1, y0, y1 in glyph.bars:
        x0, x1 = left + to_units(x0), left + to_units(x1)
        y0, y1 = to_units(y0), to_units(y1)
        polygons.append([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])
    if glyph.band:
        polygons.append(band_polygon(left, glyph.band))
    pen = TTGlyphPen(None)
    outer = glyph.outer_radius * GRID_UNIT
    inner = glyph.inner_radius * GRID_UNIT
    for contour in outline_of(polygons):
        corners = _rounded_corners(contour, outer, inner, glyph.name)
        pen.moveTo(_whole(corners[0]["end"]))
        for corner in corners[1:] + corners[:1]:
            if _whole(corner["start"]) != pen_point(pen):
                pen.lineTo(_whole(corner["start"]))
            if corner["tangent"] > 0:
                _arc(pen, corner)
        pen.closePath()
    return pen.glyph()


def pen_point(pen):
    return tuple(pen.points[-1]) if pen.points else None


def build(bars_path, output_path):
    glyphs = read_bars(bars_path)
    names = [glyph.name for glyph in glyphs]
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
    for glyph in glyphs:
        outlines[glyph.name] = draw_glyph(glyph)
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

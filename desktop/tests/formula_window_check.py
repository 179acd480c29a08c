#!/usr/bin/env python3
"""Looks for the typeset braking formula in a screenshot of its page:
d = v^2 / 2a, t = v / a has two fractions side by side, so the picture must
hold two fraction rules on one line -- short horizontal bars of exactly the
text colour -- each with ink of that colour above and below it (numerator and
denominator). Plain text has no such bars.

    formula_window_check.py SCREENSHOT.png RRGGBB
Prints the box of the formula found; exit status 0 when found, 1 otherwise.
Reads 8-bit RGB and RGBA PNGs without interlacing, with the standard library.
"""
import struct
import sys
import zlib


def read_png(path, crop=None):
    """Width, height and rows of (r, g, b) pixels; with crop=(W, H), only the
    top left W x H of the image, the rest never turned into pixels."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unsupported PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    kept_width, kept_height = (width, height) if crop is None else (min(width, crop[0]), min(height, crop[1]))
    rows, prev = [], bytearray(stride)
    for y in range(kept_height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        # An unfiltered row (the window probe writes only those) is as it is.
        for i in range(stride if f else 0):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        kept = line[:kept_width * channels]
        rows.append(list(zip(kept[0::channels], kept[1::channels], kept[2::channels])))
        prev = line
    return kept_width, kept_height, rows


def main():
    path, hex_colour = sys.argv[1], sys.argv[2]
    ink = tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))
    width, height, rows = read_png(path)
    near = lambda p: sum(abs(p[i] - ink[i]) for i in range(3)) < 90

    # Runs of exactly the ink colour, 12 to 80 pixels long.
    runs = []
    for y in range(height):
        row, x = rows[y], 0
        while x < width:
            if row[x] != ink:
                x += 1
                continue
            start = x
            while x < width and row[x] == ink:
                x += 1
            if 12 <= x - start <= 80:
                runs.append((y, start, x))
    # A rule is one or two rows thick with ink above and below it within 20 px.
    rules = []
    for y, x0, x1 in runs:
        if any(r == (y - 1, x0, x1) for r in runs):
            continue  # the second row of a rule already seen
        def ink_in(ya, yb):
            return sum(1 for yy in range(max(ya, 0), min(yb, height)) for xx in range(x0, x1) if near(rows[yy][xx]))
        if ink_in(y - 20, y - 2) >= 8 and ink_in(y + 3, y + 22) >= 8:
            rules.append((y, x0, x1))
    # Two of them on one line.
    for i, a in enumerate(rules):
        for b in rules[i + 1:]:
            if abs(a[0] - b[0]) <= 3 and b[1] - a[2] > 20:
                print("formula box: x %d..%d, y %d..%d" % (a[1], b[2], a[0] - 22, a[0] + 24))
                return 0
    print("no typeset formula found (%d candidate rules)" % len(rules))
    return 1


if __name__ == "__main__":
    sys.exit(main())

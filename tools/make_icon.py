#!/usr/bin/env python3
"""Draws the program's window icon and writes it as a PNG.

The artwork: a navy tile with rounded corners, a pink road running in
perspective to the horizon with navy centre dashes, and three pink speed
streaks beside it. 256 x 256 pixels, 8-bit RGBA with straight alpha; the
corners outside the tile are transparent. Edges are smoothed by sampling
every pixel on a 4 x 4 grid.

The result is committed as desktop/data/icon.png and embedded into the
program at build time; run this again only to change the artwork.

Usage: make_icon.py [OUT.png]   (default: desktop/data/icon.png)
Standard library only.
"""

import os
import struct
import sys
import zlib

SIZE = 256
GRID = 4  # samples per pixel along each axis

NAVY = (30, 42, 74)
PINK = (255, 91, 146)

# The tile.
TILE_LO, TILE_HI, TILE_RADIUS = 8.0, 248.0, 52.0

# The road: its centre line, the horizon and its half width there and at
# the bottom of the tile.
ROAD_X = 128.0
HORIZON_Y = 60.0
ROAD_TOP_HALF = 5.0
ROAD_BOTTOM_HALF = 74.0

# Centre dashes as (near end, far end) in y; their half width follows the
# road's perspective.
DASHES = ((246.0, 214.0), (196.0, 172.0), (158.0, 141.0), (129.0, 117.0), (108.0, 100.0), (92.0, 87.0))

# Speed streaks as capsules: (x from, x to, y, half thickness).
STREAKS = ((30.0, 86.0, 104.0, 7.0), (20.0, 74.0, 134.0, 7.0), (34.0, 66.0, 164.0, 7.0))


def road_half_width(y):
    t = (y - HORIZON_Y) / (TILE_HI - HORIZON_Y)
    return ROAD_TOP_HALF + t * (ROAD_BOTTOM_HALF - ROAD_TOP_HALF)


def in_tile(x, y):
    if not (TILE_LO <= x <= TILE_HI and TILE_LO <= y <= TILE_HI):
        return False
    cx = min(max(x, TILE_LO + TILE_RADIUS), TILE_HI - TILE_RADIUS)
    cy = min(max(y, TILE_LO + TILE_RADIUS), TILE_HI - TILE_RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= TILE_RADIUS ** 2


def in_road(x, y):
    return y >= HORIZON_Y and abs(x - ROAD_X) <= road_half_width(y)


def in_dash(x, y):
    for near, far in DASHES:
        if far <= y <= near:
            # A dash is a sixth of the road's width at its height.
            return abs(x - ROAD_X) <= road_half_width(y) / 6.0
    return False


def in_streak(x, y):
    for x0, x1, yc, half in STREAKS:
        px = min(max(x, x0), x1)
        if (x - px) ** 2 + (y - yc) ** 2 <= half ** 2:
            return True
    return False


def sample(x, y):
    """The colour at one point, painted back to front; None is transparent."""
    if not in_tile(x, y):
        return None
    colour = NAVY
    if in_road(x, y):
        colour = NAVY if in_dash(x, y) else PINK
    elif in_streak(x, y):
        colour = PINK
    return colour


def render():
    rows = []
    step = 1.0 / GRID
    offsets = [(i + 0.5) * step for i in range(GRID)]
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            r = g = b = n = 0
            for oy in offsets:
                for ox in offsets:
                    c = sample(px + ox, py + oy)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        n += 1
            if n == 0:
                row += b"\0\0\0\0"
            else:
                # Straight alpha: the colour of the covered samples, the
                # coverage as alpha.
                row += bytes((round(r / n), round(g / n), round(b / n), round(255 * n / GRID ** 2)))
        rows.append(bytes(row))
    return rows


def png_chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(rows):
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[0] if argv else os.path.normpath(os.path.join(here, "..", "desktop", "data", "icon.png"))
    data = png_bytes(render())
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)
    print(f"{out}: {SIZE} x {SIZE} RGBA, {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Looks at the network figure in a screenshot: finds the node discs by their
two fills (a plain node and one the answer names), and checks that each disc
holds a name that stands out from it by at least 4.5:1 (the most distinct
pixel inside the disc against the disc's own colour).

    window_node_contrast.py SCREENSHOT.png [WIDTH HEIGHT]
With WIDTH and HEIGHT, only the window (at the screen's top left, of that
size) is looked at, not the rest of a screen much larger than it.
Exit status 0 when at least three discs are found and each holds such a name.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formula_window_check import read_png  # noqa: E402

DISCS = [(0x55, 0x52, 0x5F), (0xB8, 0x24, 0x5A)]


def luminance(p):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in p[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def main():
    crop = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else None
    width, height, rows = read_png(sys.argv[1], crop)
    # Pixels of a disc fill, gathered into discs: a pixel within 30 px of a
    # disc's first pixel belongs to it.
    discs = []
    for y in range(height):
        for x in range(width):
            p = rows[y][x]
            if p not in DISCS:
                continue
            for d in discs:
                if d["fill"] == p and abs(d["x"] - x) < 30 and abs(d["y"] - y) < 30:
                    d["x0"], d["x1"] = min(d["x0"], x), max(d["x1"], x)
                    d["y1"] = max(d["y1"], y)
                    d["n"] += 1
                    break
            else:
                discs.append({"fill": p, "x": x, "y": y, "x0": x, "x1": x, "y0": y, "y1": y, "n": 1})
    discs = [d for d in discs if d["n"] >= 80]  # not a stray pixel
    if len(discs) < 3:
        print("found %d node discs" % len(discs))
        return 1
    bad = 0
    for d in discs:
        best = 1.0
        for y in range(d["y0"], d["y1"] + 1):
            for x in range(d["x0"], d["x1"] + 1):
                best = max(best, contrast(rows[y][x], d["fill"]))
        print("disc #%02x%02x%02x at %d,%d: name contrast %.2f" % (d["fill"] + (d["x"], d["y"], best)))
        bad += best < 4.5
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Looks at a figure's summary line in a screenshot: the first line of the
figures' green text (the summary above the plot of the first figure, which
names a quantity with an underscore, such as v_peak) must show its
underscore, a run of ink at least four pixels long at the foot of the line
(the underscore lies as low as the descender of a p, or lower), where the
letters leave only the narrow descenders of p and ;. The page's card is
light.

    figure_underscore_check.py SCREENSHOT.png X0 X1
X0 and X1 bound the columns of the first figure.
Exit status 0 when the underscore is there.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formula_window_check import read_png  # noqa: E402


def green_ink(p):
    r, g, b = p[:3]
    return g > r + 25 and g > b + 10 and g < 200


def ink(p):
    return sum(p[:3]) < 700


def main():
    width, height, rows = read_png(sys.argv[1])
    x0, x1 = int(sys.argv[2]), int(sys.argv[3])
    inked = [y for y in range(height) if any(green_ink(rows[y][x]) for x in range(x0, min(x1, width)))]
    if not inked:
        print("no green text found")
        return 1
    # The first line: the rows of ink that follow the first one without a gap.
    top = inked[0]
    bottom = top
    while bottom + 1 < height and any(green_ink(rows[bottom + 1][x]) for x in range(x0, min(x1, width))):
        bottom += 1
    # The baseline: the lowest row that most letters reach; below it only
    # descenders and the underscore.
    xs = range(x0, min(x1, width))
    counts = {y: sum(1 for x in xs if ink(rows[y][x])) for y in range(top, bottom + 1)}
    baseline = max(y for y in counts if counts[y] >= 0.3 * max(counts.values()))
    longest = 0
    for y in range(baseline + 2, min(bottom + 4, height)):
        run = 0
        for x in xs:
            run = run + 1 if ink(rows[y][x]) else 0
            longest = max(longest, run)
    print("summary line rows %d to %d, baseline %d: longest run of ink below it %d px" % (top, bottom, baseline, longest))
    return 0 if longest >= 4 else 1


if __name__ == "__main__":
    sys.exit(main())

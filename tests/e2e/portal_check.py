#!/usr/bin/env python3
"""Pixel checks for the partner portal's runs (standard library only; the PNG reader is the viewer check's).

  portal_check.py colour FILE RRGGBB MIN MAX [TOP]
      the share of FILE's pixels within a small distance of the colour lies in [MIN, MAX]; with TOP, only
      the top TOP share of the picture's height is counted (the header, where the partner's logo stands)
"""
import sys

from viewer_frame_check import read_png

TOLERANCE = 24  # summed absolute channel difference that still counts as the colour


def colour_share(path, hexcolour, top):
    width, height, channels, rows = read_png(path)
    target = [int(hexcolour[i:i + 2], 16) for i in (0, 2, 4)]
    rows = rows[:max(1, int(height * top))]
    hits = 0
    for row in rows:
        for x in range(width):
            if sum(abs(row[x * channels + k] - target[k]) for k in range(3)) <= TOLERANCE:
                hits += 1
    return hits / (width * len(rows))


def main(argv):
    if len(argv) in (6, 7) and argv[1] == "colour":
        top = float(argv[6]) if len(argv) == 7 else 1.0
        share = colour_share(argv[2], argv[3].lstrip("#"), top)
        low, high = float(argv[4]), float(argv[5])
        print(f"{argv[2]}: #{argv[3].lstrip('#')} covers {share:.2%} (expected {low:.2%} to {high:.2%})")
        return 0 if low <= share <= high else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

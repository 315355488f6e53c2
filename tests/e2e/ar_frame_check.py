#!/usr/bin/env python3
"""Pixel checks on the AR screenshots (standard library only; the share and changed checks are the
viewer's, see viewer_frame_check.py).

  ar_frame_check.py shade BEFORE.png AFTER.png MIN
      at least the share MIN of the pixels got darker from BEFORE to AFTER without changing their colour
      (every channel scaled by about the same factor between 0.45 and 0.92): a shadow fell on them
  ar_frame_check.py same A.png B.png MAX
      at most the share MAX of the pixels differ between A and B
"""
import sys

from viewer_frame_check import differing_share, read_png


def shaded_share(path_a, path_b):
    wa, ha, ca, a = read_png(path_a)
    wb, hb, cb, b = read_png(path_b)
    if (wa, ha) != (wb, hb):
        raise SystemExit(f"{path_a} and {path_b} differ in size")
    shaded = 0
    for ra, rb in zip(a, b):
        for x in range(wa):
            before = [ra[x * ca + k] for k in range(3)]
            after = [rb[x * cb + k] for k in range(3)]
            if min(before) < 24:
                continue
            ratios = [after[k] / before[k] for k in range(3)]
            if 0.45 <= min(ratios) and max(ratios) <= 0.92 and max(ratios) - min(ratios) <= 0.12:
                shaded += 1
    return shaded / (wa * ha)


def main(argv):
    if len(argv) == 5 and argv[1] == "shade":
        share = shaded_share(argv[2], argv[3])
        print(f"{argv[2]} -> {argv[3]}: {share:.2%} of the pixels lie in a shadow (expected at least "
              f"{float(argv[4]):.2%})")
        return 0 if share >= float(argv[4]) else 1
    if len(argv) == 5 and argv[1] == "same":
        share = differing_share(argv[2], argv[3])
        print(f"{argv[2]} -> {argv[3]}: {share:.1%} of the pixels differ (expected at most {float(argv[4]):.0%})")
        return 0 if share <= float(argv[4]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

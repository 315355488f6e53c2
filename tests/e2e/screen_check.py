#!/usr/bin/env python3
"""Pixel checks on the screens' screenshots (standard library only; the PNG reader is the viewer check's).

  screen_check.py changed A.png B.png MIN     at least the share MIN of the pixels differ between A and B
  screen_check.py same A.png B.png MAX        at most the share MAX of the pixels differ between A and B
"""
import sys

from viewer_frame_check import differing_share


def main(argv):
    if len(argv) == 5 and argv[1] in ("changed", "same"):
        share = differing_share(argv[2], argv[3])
        limit = float(argv[4])
        if argv[1] == "changed":
            print(f"{argv[2]} -> {argv[3]}: {share:.1%} of the pixels changed (expected at least {limit:.0%})")
            return 0 if share >= limit else 1
        print(f"{argv[2]} -> {argv[3]}: {share:.1%} of the pixels changed (expected at most {limit:.0%})")
        return 0 if share <= limit else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Pixel checks on the viewer's screenshots (standard library only).

  viewer_frame_check.py share BACKGROUND.png FRAME.png MIN MAX
      the share of FRAME's pixels that differ from BACKGROUND (the same view with nothing placed yet)
      lies in [MIN, MAX]
  viewer_frame_check.py changed A.png B.png MIN
      at least the share MIN of the pixels differ between A and B
"""
import struct
import sys
import zlib

THRESHOLD = 40  # summed absolute channel difference that counts as a different pixel


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour)
            if depth != 8 or channels is None or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB(A) non-interlaced PNGs are read here")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        prev = line
    return width, height, channels, rows


def differing_share(path_a, path_b):
    wa, ha, ca, a = read_png(path_a)
    wb, hb, cb, b = read_png(path_b)
    if (wa, ha) != (wb, hb):
        raise SystemExit(f"{path_a} and {path_b} differ in size")
    different = 0
    for ra, rb in zip(a, b):
        for x in range(wa):
            d = sum(abs(ra[x * ca + k] - rb[x * cb + k]) for k in range(3))
            different += d > THRESHOLD
    return different / (wa * ha)


def main(argv):
    if len(argv) == 6 and argv[1] == "share":
        share = differing_share(argv[2], argv[3])
        low, high = float(argv[4]), float(argv[5])
        print(f"{argv[3]}: the model covers {share:.1%} of the frame (expected {low:.0%} to {high:.0%})")
        return 0 if low <= share <= high else 1
    if len(argv) == 5 and argv[1] == "changed":
        share = differing_share(argv[2], argv[3])
        print(f"{argv[2]} -> {argv[3]}: {share:.1%} of the pixels changed (expected at least {float(argv[4]):.0%})")
        return 0 if share >= float(argv[4]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

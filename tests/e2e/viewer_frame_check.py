#!/usr/bin/env python3
"""Pixel checks on the viewer's screenshots (standard library only).

  viewer_frame_check.py share BACKGROUND.png FRAME.png MIN MAX
      the share of FRAME's pixels that differ from BACKGROUND (the same view with nothing placed yet)
      lies in [MIN, MAX]
  viewer_frame_check.py changed A.png B.png MIN
      at least the share MIN of the pixels differ between A and B
  viewer_frame_check.py similar A.png B.png MAX
      at most the share MAX of the pixels differ between A and B
  viewer_frame_check.py bright-box A.png B.png TOP BOTTOM MARGIN TOLERANCE [X0,Y0,X1,Y1 ...]
      the near-white pixels (a white radome; the studio's backdrop stays darker) between the rows TOP and
      BOTTOM (from the bottom) keep MARGIN pixels from the sides and those rows in both pictures, and their
      boxes match within TOLERANCE pixels: the model stood where it is framed from the first picture on;
      the rectangles after them (rows from the top: white controls over the view) are left out
  viewer_frame_check.py dark-share FRAME.png TOP BOTTOM MIN
      at least the share MIN of the pixels between the rows TOP and BOTTOM (from the bottom) are near black
      (a satellite's solar panels; the studio's backdrop never is)
  viewer_frame_check.py inside BACKGROUND.png FRAME.png TOP BOTTOM MARGIN
      between the rows TOP (from the top) and BOTTOM (from the bottom), which leave out the screen's header
      and hint, the pixels of FRAME that differ from BACKGROUND (the model) keep MARGIN pixels from the
      sides and from those rows: the model is in the frame, not cut off or pressed to an edge
  viewer_frame_check.py region-changed A.png B.png X0 Y0 X1 Y1 MIN
      at least the share MIN of the pixels in the rectangle (rows from the top) differ between A and B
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


def differing(a, b, ca, cb, x, y):
    return sum(abs(a[y][x * ca + k] - b[y][x * cb + k]) for k in range(3)) > THRESHOLD


def model_box(path_background, path_frame, top, bottom):
    wa, ha, ca, a = read_png(path_background)
    wb, hb, cb, b = read_png(path_frame)
    if (wa, ha) != (wb, hb):
        raise SystemExit(f"{path_background} and {path_frame} differ in size")
    box = None
    for y in range(top, ha - bottom):
        for x in range(wa):
            if differing(a, b, ca, cb, x, y):
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x),
                                                         max(box[3], y))
    return wa, ha, box


BRIGHT = 232
DARK = 60


def bright_box(path, top, bottom, skip=()):
    w, h, c, rows = read_png(path)
    box = None
    for y in range(top, h - bottom):
        row = rows[y]
        for x in range(w):
            if any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in skip):
                continue
            if min(row[x * c], row[x * c + 1], row[x * c + 2]) >= BRIGHT:
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x),
                                                         max(box[3], y))
    return w, h, box


def region_share(path_a, path_b, x0, y0, x1, y1):
    wa, ha, ca, a = read_png(path_a)
    wb, hb, cb, b = read_png(path_b)
    if (wa, ha) != (wb, hb):
        raise SystemExit(f"{path_a} and {path_b} differ in size")
    count = sum(differing(a, b, ca, cb, x, y) for y in range(y0, min(y1, ha)) for x in range(x0, min(x1, wa)))
    return count / max(1, (min(x1, wa) - x0) * (min(y1, ha) - y0))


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
    if len(argv) == 5 and argv[1] == "similar":
        share = differing_share(argv[2], argv[3])
        print(f"{argv[2]} -> {argv[3]}: {share:.1%} of the pixels changed (expected at most {float(argv[4]):.0%})")
        return 0 if share <= float(argv[4]) else 1
    if len(argv) >= 8 and argv[1] == "bright-box":
        top, bottom, margin, tolerance = (int(v) for v in argv[4:8])
        skip = [tuple(int(v) for v in r.split(",")) for r in argv[8:]]
        boxes = []
        for path in argv[2:4]:
            w, h, box = bright_box(path, top, bottom, skip)
            print(f"{path}: near-white pixels in {box} (rows {top}..{h - bottom}, width {w})")
            if box is None or box[0] < margin or box[2] >= w - margin or box[1] < top + margin or \
                    box[3] >= h - bottom - margin:
                return 1
            boxes.append(box)
        return 0 if all(abs(a - b) <= tolerance for a, b in zip(*boxes)) else 1
    if len(argv) == 6 and argv[1] == "dark-share":
        top, bottom, low = int(argv[3]), int(argv[4]), float(argv[5])
        w, h, c, rows = read_png(argv[2])
        dark = sum(max(rows[y][x * c:x * c + 3]) < DARK for y in range(top, h - bottom) for x in range(w))
        share = dark / (w * (h - top - bottom))
        print(f"{argv[2]}: {share:.1%} of the pixels are near black (expected at least {low:.0%})")
        return 0 if share >= low else 1
    if len(argv) == 7 and argv[1] == "inside":
        top, bottom, margin = int(argv[4]), int(argv[5]), int(argv[6])
        w, h, box = model_box(argv[2], argv[3], top, bottom)
        if box is None:
            print(f"{argv[3]}: no model between the rows {top} and {h - bottom}")
            return 1
        ok = box[0] >= margin and box[2] < w - margin and box[1] >= top + margin and box[3] < h - bottom - margin
        print(f"{argv[3]}: the model spans x {box[0]}..{box[2]} of {w}, y {box[1]}..{box[3]} of rows {top}.."
              f"{h - bottom} (a margin of {margin} expected)")
        return 0 if ok else 1
    if len(argv) == 9 and argv[1] == "region-changed":
        x0, y0, x1, y1 = (int(v) for v in argv[4:8])
        share = region_share(argv[2], argv[3], x0, y0, x1, y1)
        print(f"{argv[2]} -> {argv[3]}: {share:.1%} of ({x0},{y0})-({x1},{y1}) changed (expected at least "
              f"{float(argv[8]):.0%})")
        return 0 if share >= float(argv[8]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

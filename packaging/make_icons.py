#!/usr/bin/python3
"""Makes the desktop icon from one of the viewer's own toolbar pictures.

Usage:  packaging/make_icons.py PICTURE.xpm OUT_DIR SIZE...

Writes OUT_DIR/SIZE/zarn.png for each size (the picture magnified by whole pixels where the
size allows, each picture pixel a square; smaller sizes by averaging) and OUT_DIR/zarn.svg,
the same picture as one square per pixel, which scales without blurring.
Needs nothing beyond Python itself: the PNG writer is a few lines on zlib.
"""

import os
import re
import struct
import sys
import zlib


def read_xpm(path):
    """The picture as rows of (r, g, b, a) tuples; XPM with one or more characters a pixel."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="latin-1").read())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1] if "c" in rest else rest[-1]
        if value.lower() == "none":
            colours[key] = (0, 0, 0, 0)
        elif value.startswith("#") and len(value) == 7:
            colours[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
        else:
            raise SystemExit("%s: colour %r is not #rrggbb or None" % (path, value))
    rows = []
    for line in strings[1 + ncolours:1 + ncolours + height]:
        rows.append([colours[line[i:i + cpp]] for i in range(0, width * cpp, cpp)])
    return width, height, rows


def scaled(width, height, rows, size):
    """The picture centred on a transparent size x size square."""
    side = max(width, height)
    out = [[(0, 0, 0, 0)] * size for _ in range(size)]
    if size >= side:
        k = size // side
        ox, oy = (size - width * k) // 2, (size - height * k) // 2
        for y in range(height * k):
            for x in range(width * k):
                out[oy + y][ox + x] = rows[y // k][x // k]
        return out
    # Smaller than the picture: each output pixel averages the picture pixels it covers,
    # weighted by their opacity so transparent ones do not darken the edges.
    f = side / size
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            n = 0
            for sy in range(int(y * f), max(int(y * f) + 1, int((y + 1) * f))):
                for sx in range(int(x * f), max(int(x * f) + 1, int((x + 1) * f))):
                    if sy < height and sx < width:
                        r, g, b, a = rows[sy][sx]
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
                    n += 1
            a = acc[3]
            out[y][x] = (0, 0, 0, 0) if a == 0 else (
                round(acc[0] / a), round(acc[1] / a), round(acc[2] / a), round(a / n))
    return out


def write_png(path, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_svg(path, width, height, rows):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
             'viewBox="0 0 %d %d" shape-rendering="crispEdges">' % (
                 width * 8, height * 8, width, height)]
    for y, row in enumerate(rows):
        x = 0
        while x < width:
            r, g, b, a = row[x]
            run = 1
            while x + run < width and row[x + run] == row[x]:
                run += 1
            if a:
                parts.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % (x, y, run, r, g, b))
            x += run
    parts.append("</svg>\n")
    with open(path, "w") as f:
        f.write("\n".join(parts))


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    width, height, rows = read_xpm(argv[1])
    out = argv[2]
    for size in (int(s) for s in argv[3:]):
        os.makedirs(os.path.join(out, str(size)), exist_ok=True)
        write_png(os.path.join(out, str(size), "zarn.png"), scaled(width, height, rows, size))
    write_svg(os.path.join(out, "zarn.svg"), width, height, rows)


if __name__ == "__main__":
    main(sys.argv)

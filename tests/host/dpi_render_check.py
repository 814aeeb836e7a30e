#!/usr/bin/env python3
"""The invoice at a monitor's DPI: rendered by the Win32 backend at the scale
DPI/96 in a Wine prefix of that DPI, and by Qt at the same scale.

    dpi_render_check.py QT_PAPERLET WIN_PAPERLET_EXE DPI [--wine WINE]

The two images must have the same size, and most of their pixels must agree
(each backend draws text with its own engine, so the glyphs differ; the
boxes, lines, fills and where the texts stand do not). Ends with
"dpi render DPI: passed" or "dpi render DPI: failed".
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Pixels within this much of each other in every channel agree; at least this
# part of them must. The invoice agrees in about 88 % at 1.5x and 92 % at 2x.
TOLERANCE = 48
AGREEING = 0.8


def read_png(path):
    """Width, height and rows of RGB(A) bytes of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height, bpp = 8, b"", 0, 0, 0
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, chunk = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(path + ": not 8-bit RGB or RGBA")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def agreement(first, second):
    w, h, bpp1, rows1 = first
    _, _, bpp2, rows2 = second
    same = total = 0
    for y in range(0, h, 2):
        r1, r2 = rows1[y], rows2[y]
        for x in range(0, w, 2):
            p, q = r1[x * bpp1:x * bpp1 + 3], r2[x * bpp2:x * bpp2 + 3]
            total += 1
            same += max(abs(p[i] - q[i]) for i in range(3)) <= TOLERANCE
    return same / total if total else 0


def main():
    args = sys.argv[1:]
    wine = "wine"
    if "--wine" in args:
        i = args.index("--wine")
        wine = args[i + 1]
        del args[i:i + 2]
    if len(args) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    qt, win, dpi = args[0], args[1], int(args[2])
    scale = str(dpi / 96)
    form = os.path.join(ROOT, "examples", "invoice.json")
    with tempfile.TemporaryDirectory() as tmp:
        qt_png, win_png = os.path.join(tmp, "qt.png"), os.path.join(tmp, "win32.png")
        subprocess.run([qt, "render", form, "-o", qt_png, "--scale", scale], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([wine, win, "render", form, "-o", win_png, "--scale", scale], check=True,
                       stdout=subprocess.DEVNULL)
        a, b = read_png(qt_png), read_png(win_png)
    ok = a[:2] == b[:2]
    share = agreement(a, b) if ok else 0
    ok = ok and share >= AGREEING
    print(f"dpi render {dpi}: Qt {a[0]}x{a[1]}, Win32 {b[0]}x{b[1]}, {share:.1%} of pixels agree")
    print(f"dpi render {dpi}: {'passed' if ok else 'failed'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

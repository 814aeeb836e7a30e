#!/usr/bin/env python3
"""Write the toolbox bitmap: a 16 x 15 picture of a form, as form designers
show a control in their toolbox.

    toolbox_bitmap.py OUT.bmp
"""

import struct
import sys

WIDTH, HEIGHT = 16, 15

# One letter a pixel, top row first: a sheet with a title bar, two fields and
# the grid of lines.
PICTURE = [
    "................",
    "..kkkkkkkkkkk...",
    "..kbbbbbbbbbk...",
    "..kwwwwwwwwwk...",
    "..kwggwwwgggk...",
    "..kwwwwwwwwwk...",
    "..kkkkkkkkkkk...",
    "..kwwkwwwkwwk...",
    "..kkkkkkkkkkk...",
    "..kwwkwwwkwwk...",
    "..kkkkkkkkkkk...",
    "..kwwkwwwkwwk...",
    "..kkkkkkkkkkk...",
    "................",
    "................",
]
# The toolbox shows the bottom left pixel's colour (here the background) as
# transparent.
COLOURS = {".": (192, 192, 192), "k": (64, 64, 64), "b": (128, 0, 0), "w": (255, 255, 255), "g": (160, 160, 160)}


def bitmap():
    assert len(PICTURE) == HEIGHT and all(len(row) == WIDTH for row in PICTURE)
    stride = (WIDTH * 3 + 3) & ~3
    rows = []
    for row in reversed(PICTURE):  # a bitmap's rows go from the bottom up
        data = b"".join(bytes(COLOURS[c][::-1]) for c in row)  # blue, green, red
        rows.append(data + b"\0" * (stride - len(data)))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(bitmap())


if __name__ == "__main__":
    main()

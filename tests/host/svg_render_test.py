#!/usr/bin/env python3
"""The SVG of a form: `paperlet render FORM.json -o FORM.svg` and the Python
module's render_svg write well-formed XML (xmllint), with the host's texts as
text, never as markup; drawn back by librsvg (rsvg-convert), each example
matches the PNG of the same form but for antialiasing.

    svg_render_test.py PAPERLET EXAMPLES_DIR

Ends with "svg: N passed, M failed".
"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"

# A pixel differs where a channel is off by more than antialiasing moves it;
# the two text engines place a glyph's edge a pixel apart here and there, so
# a few such pixels are expected, and a missing or misplaced part is not.
CHANNEL_SLACK = 96
MOST_DIFFERING = 0.02


def read_png(path):
    """The pixels of an 8-bit, non-interlaced PNG as rows of (r, g, b)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos : pos + 4])
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), (path, depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        prev = line
    return width, height, [[tuple(r[x * bpp : x * bpp + 3]) for x in range(width)] for r in rows]


def differing(png_a, png_b):
    wa, ha, a = read_png(png_a)
    wb, hb, b = read_png(png_b)
    if (wa, ha) != (wb, hb):
        return 1.0
    off = sum(1 for y in range(ha) for x in range(wa)
              if max(abs(p - q) for p, q in zip(a[y][x], b[y][x])) > CHANNEL_SLACK)
    return off / (wa * ha)


def run(*command):
    out = subprocess.run(command, capture_output=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} exited {out.returncode}: {out.stderr.decode(errors='replace')}")
    return out


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    paperlet, examples = sys.argv[1], sys.argv[2]
    passed = failed = 0

    def check(name, ok, why=""):
        nonlocal passed, failed
        if ok:
            passed += 1
            print(f"ok   {name}")
        else:
            failed += 1
            print(f"FAIL {name}: {why}")

    with tempfile.TemporaryDirectory() as tmp:
        for example in sorted(f for f in os.listdir(examples) if f.endswith(".json")):
            stem = os.path.join(tmp, example[:-5])
            form = os.path.join(examples, example)
            try:
                run(paperlet, "render", form, "-o", stem + ".svg")
                run(paperlet, "render", form, "-o", stem + ".png")
                run("xmllint", "--noout", stem + ".svg")
                run("rsvg-convert", stem + ".svg", "-o", stem + ".back.png")
                share = differing(stem + ".png", stem + ".back.png")
                check(f"{example} drawn back ({share:.2%} of the pixels differ)", share <= MOST_DIFFERING,
                      f"{share:.1%} of the pixels differ from the PNG (at most {MOST_DIFFERING:.0%})")
            except Exception as e:  # a step that fails fails the example
                check(f"{example} drawn back", False, str(e))

        # Host text is text: markup characters, quotes and a control
        # character no XML document may hold, in captions and a font's name.
        hostile = "<b>&amp;</b> \"q\" 'a' ]]> \x01 end"
        calls = [["FormType", 1], ["Width", 200], ["Height", 80], ["Start"],
                 ["AddLabel"], ["llSetDimensions", 5, 5, 190, 20], ["llVisible", True],
                 ["llFontName", "Sans\" onload=\"x"], ["Label", 0, hostile],
                 ["AddLabel"], ["llSetDimensions", 5, 30, 190, 40], ["llVisible", True], ["llBorderStyle", 1],
                 ["Label", 1, hostile + "\r\nsecond row"],
                 ["Finish"]]
        form = os.path.join(tmp, "hostile.json")
        with open(form, "w", encoding="utf-8") as f:
            json.dump(calls, f)
        svg = os.path.join(tmp, "hostile.svg")
        try:
            out = subprocess.run([paperlet, "render", form, "-o", svg], capture_output=True, timeout=120)
            run("xmllint", "--noout", svg)
            root = ET.parse(svg).getroot()
            texts = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
            shown = hostile.replace("\x01", "\ufffd")
            families = {t.get("font-family") for t in root.iter(SVG + "text")}
            check("host text is escaped text", texts.count(shown) == 1 and shown + "second row" in texts and
                  not list(root.iter(SVG + "b")),
                  f"exit {out.returncode}, texts {texts!r}")
            check("a font's name stays one attribute", 'Sans" onload="x' in families and
                  all(e.get("onload") is None for e in root.iter()), f"families {families!r}")
        except Exception as e:
            check("host text is escaped text", False, str(e))

        # The Python module writes the same file as the command.
        python = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "python")
        lib = os.environ.get("PAPERLET_LIBRARY") or os.path.join(os.path.dirname(os.path.abspath(paperlet)),
                                                                  "libpaperlet.so")
        script = ("import json, sys, paperlet\n"
                  "with paperlet.Paperlet() as form:\n"
                  "    assert not list(form.play(json.load(open(sys.argv[1], encoding='utf-8'))))\n"
                  "    form.render_svg(sys.argv[2])\n")
        try:
            by_module = os.path.join(tmp, "module.svg")
            env = dict(os.environ, PAPERLET_LIBRARY=lib, PYTHONPATH=python, PYTHONDONTWRITEBYTECODE="1")
            # An interpreter that loads a library built with the sanitizers loads their runtime first.
            if os.environ.get("PAPERLET_PRELOAD"):
                env["LD_PRELOAD"] = os.environ["PAPERLET_PRELOAD"]
            out = subprocess.run([sys.executable, "-c", script, os.path.join(examples, "invoice.json"), by_module],
                                 capture_output=True, timeout=120, env=env)
            if out.returncode != 0:
                raise RuntimeError(out.stderr.decode(errors="replace"))
            run(paperlet, "render", os.path.join(examples, "invoice.json"), "-o", os.path.join(tmp, "cli.svg"))
            same = open(by_module, "rb").read() == open(os.path.join(tmp, "cli.svg"), "rb").read()
            check("render_svg of the Python module", same, "its SVG differs from the command's")
        except Exception as e:
            check("render_svg of the Python module", False, str(e))

    print(f"svg: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""How long drawing a form with a 16 MB caption takes against the same form
with a short one, for each kind that shows a text: both forms are built once,
then drawn in turns (short, long, short, long, ...) in one process, and the
figure is the median of the per-pair ratios. It is reported, not checked.

    PAPERLET_LIBRARY=build/libpaperlet.so scripts/long-text-figure.py [PAIRS]
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python"))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import paperlet  # noqa: E402

MB = 1024 * 1024


def form(kind, text):
    f = paperlet.Paperlet()
    f.play([["Width", 640], ["Height", 392], ["FormType", 3], ["Start"]])
    setup = {
        "label": [["AddLabel"], ["llSetDimensions", 10, 10, 200, 20], ["Label", 0, text], ["llVisible", True]],
        "text box": [["AddTextBox"]] * 4 + [["tbSetDimensions", 10, 10, 200, 20], ["TextBox", 3, text],
                                            ["tbVisible", True]],
        "combo box": [["AddCombo"], ["cSetDimensions", 10, 10, 200], ["Combo", 0, text], ["cVisible", True]],
        "check box": [["AddCheckBox"], ["cbSetDimensions", 10, 10, 200, 20], ["cbText", text], ["cbVisible", True]],
    }[kind]
    failures = f.play(setup + [["Finish"]])
    if failures:
        raise SystemExit(f"{kind}: {failures}")
    return f


def seconds(f):
    started = time.perf_counter()
    f.render_image()
    return time.perf_counter() - started


def main():
    pairs = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    long_text = "word " * (16 * MB // 5)
    for kind in ("label", "text box", "combo box", "check box"):
        short, long = form(kind, "word " * 4), form(kind, long_text)
        seconds(short), seconds(long)  # the first drawing loads the fonts
        ratios, shorts, longs = [], [], []
        for _ in range(pairs):
            a, b = seconds(short), seconds(long)
            shorts.append(a)
            longs.append(b)
            ratios.append(b / a)
        print(f"{kind}: 16 MB caption {statistics.median(longs) * 1000:.2f} ms, short caption "
              f"{statistics.median(shorts) * 1000:.2f} ms, median ratio {statistics.median(ratios):.2f}")
        short.close()
        long.close()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Every font setting is drawn: a text box, a label, a combo box and a check
box rendered in the plain font and in each of bold, italic, underline and
strike-out, by the command of one backend; a widget whose picture in a
setting is the same as in the plain font fails that setting.

    font_settings_test.py PAPERLET [--wine WINE]

PAPERLET is the command (paperlet, or paperlet.exe run by WINE).
Ends with "font settings: N passed, M failed".
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg_render_test import read_png  # noqa: E402

SETTINGS = ["Bold", "Italic", "Underline", "StrikeThrough"]
# Each kind's prefix of members, where it lies and its text.
WIDGETS = [
    ("text box", "tb", "AddTextBox", (10, 10, 130, 21), ["TextBox", 0, "2024-03-15"]),
    ("label", "ll", "AddLabel", (160, 10, 130, 21), ["Label", 0, "Delivery No."]),
    ("combo box", "c", "AddCombo", (10, 60, 130, 0), ["Combo", 0, "Courier express"]),
    ("check box", "cb", "AddCheckBox", (160, 60, 130, 21), ["cbText", "Signed on delivery"]),
]


def form(setting):
    calls = [["Width", 300], ["Height", 100], ["BackColor", 16777215], ["FormType", 1], ["Start"]]
    for _, prefix, add, (x, y, w, h), text in WIDGETS:
        # A combo box's height follows its font.
        calls += [[add], [prefix + "SetDimensions", x, y, w] + ([h] if h else []),
                  [prefix + "FontName", "Liberation Sans"], [prefix + "FontSize", 10]]
        if setting:
            calls.append([prefix + "Font" + setting, True])
        calls.append([prefix + "Visible", True])
        if text[0] == "cbText":
            calls.append(text)
    calls.append(["Finish"])
    calls += [text for *_, text in WIDGETS if text[0] != "cbText"]
    return calls


def main():
    args = sys.argv[1:]
    command = []
    if "--wine" in args:
        i = args.index("--wine")
        command = [args[i + 1]]
        del args[i : i + 2]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    command.append(args[0])
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        pictures = {}
        for setting in [None] + SETTINGS:
            name = setting or "plain"
            path = os.path.join(tmp, name + ".json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(form(setting), f)
            out = subprocess.run(command + ["render", path, "-o", os.path.join(tmp, name + ".png")],
                                 capture_output=True, timeout=300)
            if out.returncode != 0:
                print(f"FAIL {name}: render exited {out.returncode}: {out.stderr.decode(errors='replace')}")
                failed += 1
                continue
            pictures[name] = read_png(os.path.join(tmp, name + ".png"))[2]
        plain = pictures.get("plain")
        for setting in SETTINGS:
            for kind, _, _, (x, y, w, h), _ in WIDGETS:
                picture = pictures.get(setting)
                if plain is None or picture is None:
                    continue
                h = h or 24  # a combo box is as tall as its font makes it
                region = lambda p: [row[x : x + w] for row in p[y : y + h]]  # noqa: E731
                if region(picture) == region(plain):
                    failed += 1
                    print(f"FAIL {kind} in {setting.lower()}: drawn as in the plain font")
                else:
                    passed += 1
                    print(f"ok   {kind} in {setting.lower()}")
    print(f"font settings: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

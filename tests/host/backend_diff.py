#!/usr/bin/env python3
"""The backends played against each other: generated forms through
`paperlet dump` on Qt and `paperlet.exe dump` on Win32, and with --web through
the WebAssembly module under node (web/tools/dump.mjs), compared on the exit
status, every call's status and every field of the dump but those
shared_vectors.KNOWN_DIFFERENCES lists (the README's platform differences).

    backend_diff.py QT_PAPERLET [WIN_PAPERLET_EXE] [--web DUMP_MJS] [--forms N]
                    [--seed S] [--wine WINE] [--save FOLDER]

The forms' user actions raise events (Enter, double clicks on every column
and row, scrolls to both ends, the arrow keys with Shift), and each dump's
"events" says what they told the host, so the backends are compared on those
too.

First replays every form of tests/fuzz/corpus/backends/ (differences found
before, kept with their fix), then N generated forms (300 unless told) from
seed S (the run's date unless told, printed, so a run can be repeated). A
form that differs is written to FOLDER when one is given, to be added to the
corpus. Texts are letters only and numbers plain integers: how each platform
reads a date or an amount from a text is a known difference.

Whether every line of a text shows is
measured by each platform's text engine; in a generated form's boxes, cut a
pixel either way, the two may differ, so that field is left to the tests of
the examples' lines, which must show on every backend.

Ends with "backend forms: N passed, M failed".
"""

import json
import os
import random
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shared_vectors  # noqa: E402

import subprocess  # noqa: E402

ROOT = shared_vectors.ROOT
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus", "backends")

WORDS = ["Date", "Net", "Carrier", "Paid", "Total", "Ship to", "A|B", "", "x" * 300, "Gr\u00fc\u00dfe", "<b>b</b> &amp;"]


def integer(r):
    return r.choice([0, 1, 2, 5, 12, 40, 120, 400, -1, -5, 32767, 32768, 70000, r.randint(0, 800)])


def color(r):
    return r.choice([0, 0x00FFFFFF, 0x000000FF, 0x80000005, 0x80000008, r.randint(0, 0xFFFFFF)])


def boolean(r):
    return r.choice([True, False, 0, 1])


def text(r):
    return r.choice(WORDS)


def index(r):
    return r.choice([-1, 0, 1, 2, 3, 4, 5, 99])


ADDS = ["AddCombo", "AddTextBox", "AddShape", "AddLine", "AddCheckBox", "AddLabel"]
# Member: a maker of its arguments.
CALLS = {
    "FormType": lambda r: [r.choice([0, 1, 2, 3, 4, 5, 6])],
    "Width": lambda r: [r.choice([200, 400, 640, 0, -5])],
    "Height": lambda r: [r.choice([150, 300, 480, 0])],
    "BackColor": lambda r: [color(r)],
    "Zoom": lambda r: [r.choice([50, 100, 150, 0])],
    "Finish": lambda r: [],
    "Start": lambda r: [],
    "tDisplayLines": lambda r: [r.choice([0, 1, 3, 6, 12, 20, -1])],
    "tSetDimensions": lambda r: [integer(r), integer(r), integer(r)],
    "tSetColumnWidths": lambda r: [r.choice([0, 40, 60, 80]) for _ in range(9)],
    "tShowGrid": lambda r: [boolean(r)],
    "tShowTotal": lambda r: [boolean(r)],
    "tGridColor": lambda r: [color(r)],
    "TransactionCount": lambda r: [r.choice([0, 1, 5, 30])],
    "cSetDimensions": lambda r: [integer(r), integer(r), integer(r)],
    "cFontSize": lambda r: [r.choice([8, 9, 12, 0, 100000])],
    "cFontBold": lambda r: [boolean(r)],
    "cBackColor": lambda r: [color(r)],
    "cForeColor": lambda r: [color(r)],
    "cVisible": lambda r: [boolean(r)],
    "cTabStop": lambda r: [boolean(r)],
    "cTabIndex": lambda r: [integer(r)],
    "cToolTip": lambda r: [text(r)],
    "Combo": lambda r: [index(r), text(r)],
    "cbSetDimensions": lambda r: [integer(r), integer(r), integer(r), integer(r)],
    "cbText": lambda r: [text(r)],
    "cbVisible": lambda r: [boolean(r)],
    "cbTabIndex": lambda r: [integer(r)],
    "cbForeColor": lambda r: [color(r)],
    "CheckBox": lambda r: [index(r), text(r)],
    "llSetDimensions": lambda r: [integer(r), integer(r), integer(r), integer(r)],
    "llAlignment": lambda r: [r.choice(["0", "1", "2", "left", "x"])],
    "llBorder": lambda r: [boolean(r)],
    "llBackColor": lambda r: [color(r)],
    "llVisible": lambda r: [boolean(r)],
    "Label": lambda r: [index(r), text(r)],
    "tbSetDimensions": lambda r: [integer(r), integer(r), integer(r), integer(r)],
    "tbBackColor": lambda r: [color(r)],
    "tbVisible": lambda r: [boolean(r)],
    "tbTabStop": lambda r: [boolean(r)],
    "tbTabIndex": lambda r: [integer(r)],
    "tbToolTip": lambda r: [text(r)],
    "tbFontSize": lambda r: [r.choice([8, 9, 12, 0])],
    "sSetDimensions": lambda r: [integer(r), integer(r), integer(r), integer(r)],
    "sShapeType": lambda r: [r.choice([0, 1, 2, 3, 4, 5, 6, 9])],
    "sFillStyle": lambda r: [r.choice([0, 1, 2, 7, 8])],
    "sVisible": lambda r: [boolean(r)],
    "lnSetDimensions": lambda r: [integer(r), integer(r), integer(r), integer(r)],
    "lnBorderWidth": lambda r: [r.choice([0, 1, 3, 40])],
    "lnVisible": lambda r: [boolean(r)],
    "NoSuchMember": lambda r: [],
}
COLUMNS = ["InventNo", "Description", "Qty", "UnitPrice", "Total", "Unit", "Discount"]
ACTIONS = [
    lambda r: ["@tab"],
    lambda r: ["@tab", "Shift"],
    lambda r: ["@scroll", r.choice([0, 1, 3, 99, -2, -32768, 32767])],
    lambda r: ["@focus", r.choice(["Qty", "Description", "Texts", "Combos", "Checks"]), r.choice([0, 1, 2])],
    lambda r: ["@key", "Qty", None, r.choice(["Down", "Up", "Left", "Right", "Tab", "Enter"])],
    # What raises events: Enter in a cell, double clicks anywhere in the
    # grid, the keys with Shift.
    lambda r: ["@key", r.choice(COLUMNS), r.choice([None, 0, 3, 7]), "Enter"],
    lambda r: ["@doubleclick", r.choice(COLUMNS + ["TotalTotal"]), r.choice([0, 1, 4, 7, 12, 19])],
    lambda r: ["@key", r.choice(COLUMNS), None, r.choice(["Down", "Up", "Left", "Right", "Tab"]), "Shift"],
]


def generate(r):
    """A form: a start (an example cut short, or a bare form type), then calls
    and user actions."""
    start = r.choice(["invoice.json", "items.json", None])
    calls = []
    if start:
        base = shared_vectors.load(start)
        calls = base[: r.randint(len(base) // 2, len(base))]
    else:
        calls = [["FormType", r.randint(0, 6)], ["Width", 500], ["Height", 400]]
    members = list(CALLS)
    for _ in range(r.randint(5, 40)):
        roll = r.random()
        if roll < 0.2:
            calls.append([r.choice(ADDS)])
        elif roll < 0.85:
            name = r.choice(members)
            calls.append([name] + CALLS[name](r))
        else:
            calls.append(r.choice(ACTIONS)(r))
    if r.random() < 0.7:
        calls.append(["Finish"])
    for _ in range(r.randint(0, 4)):
        calls.append(r.choice(ACTIONS)(r))
    return calls


def play(command, form):
    # Into files, not pipes: the helper programs Wine starts beside the first
    # program of a prefix inherit its output and hold a pipe open until its
    # server ends, seconds after the program.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.run(command + ["dump", form], stdout=out, stderr=err, timeout=120).returncode
        out.seek(0)
        err.seek(0)
        try:
            dumped = json.loads(out.read().decode("utf-8"))
        except ValueError:
            dumped = None
        return code, dumped, err.read().decode(errors="replace")


# One Wine program at a time: the programs of one prefix share a desktop, and
# one whose window is activated takes the focus from the other's, which then
# dumps none.
wine_turn = threading.Lock()


def compare(qt, win, form):
    a = play(qt, form)
    if not win:
        return a, []
    with wine_turn:
        b = play(win, form)
    return a, differ(a, b)


def web_dumps(command, paths):
    """Each form's exit status and dump from one node process: (status, dump, "")."""
    out = subprocess.run(command + ["each"] + paths, capture_output=True, timeout=600)
    lines = out.stdout.decode("utf-8").splitlines()
    if out.returncode != 0 or len(lines) != len(paths):
        raise RuntimeError(f"the web dumps ended with {out.returncode}: {out.stderr.decode(errors='replace')[:400]}")
    return [(r["code"], r["dump"], "") for r in map(json.loads, lines)]


def differ(a, b):
    found = []
    if a[0] != b[0]:
        found.append(f"exit status {a[0]} against {b[0]}")
    if a[1] is None or b[1] is None:
        if a[1] is not b[1]:
            found.append(f"a dump against none (exit {a[0]} | {b[0]}): {a[2].strip()[:200]} | {b[2].strip()[:200]}")
    else:
        found += [d for d in shared_vectors.differences(a[1], b[1]) if "every line shows" not in d]
    return found


def main():
    args = sys.argv[1:]
    opts = {"--forms": "300", "--seed": time.strftime("%Y%m%d"), "--wine": "wine", "--save": "", "--web": ""}
    for key in list(opts):
        if key in args:
            i = args.index(key)
            opts[key] = args[i + 1]
            del args[i : i + 2]
    if len(args) not in (1, 2) or (len(args) == 1 and not opts["--web"]):
        print(__doc__, file=sys.stderr)
        return 2
    qt = [args[0]]
    win = [opts["--wine"], args[1]] if len(args) == 2 else None
    web = ["node", opts["--web"]] if opts["--web"] else None
    seed = int(opts["--seed"])
    print(f"backend forms: seed {seed}")
    r = random.Random(seed)
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        forms = []
        for name in sorted(os.listdir(CORPUS)):
            if name.endswith(".json"):
                forms.append((f"corpus {name}", os.path.join(CORPUS, name), None))
        for n in range(int(opts["--forms"])):
            calls = generate(r)
            path = os.path.join(folder, f"form-{seed}-{n}.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(calls, f)
            forms.append((f"form {n}", path, calls))
        # Two at a time: one form's Qt side while the other's Wine side runs.
        with ThreadPoolExecutor(max_workers=2) as pool:
            compared = list(pool.map(lambda f: compare(qt, win, f[1]), forms))
        results = [[f"win32: {d}" for d in found] for _, found in compared]
        if web:
            webs = web_dumps(web, [path for _, path, _ in forms])
            for i, ((reference, _), other) in enumerate(zip(compared, webs)):
                results[i] += [f"web: {d}" for d in differ(reference, other)]
        for (name, path, calls), found in zip(forms, results):
            if not found:
                passed += 1
                continue
            failed += 1
            print(f"FAIL {name}: {len(found)} differences")
            for line in found[:10]:
                print("   ", line)
            if opts["--save"] and calls is not None:
                os.makedirs(opts["--save"], exist_ok=True)
                target = os.path.join(opts["--save"], os.path.basename(path))
                with open(target, "w", encoding="utf-8") as f:
                    f.write("[\n" + ",\n".join("  " + json.dumps(c, ensure_ascii=False) for c in calls) + "\n]\n")
                print("    saved as", target)
    print(f"backend forms: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

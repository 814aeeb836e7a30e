#!/usr/bin/env python3
"""Same forms, same dumps: plays every shared vector on the Qt backend and on
the Win32 one, the web one or both, and compares each one's widget dumps
with Qt's field by field, and each widget's draw list (dump --looks) with
Qt's operation by operation, up to the first that differs.

    shared_vectors.py QT_PAPERLET [WIN_PAPERLET_EXE] [--wine WINE] [--web DUMP_MJS]

DUMP_MJS is web/tools/dump.mjs, the WebAssembly module's dump under node.

The vectors are the forms of examples/ and variants of them made here: the
grid at 1, 6 and 20 rows, scrolling, Finish called twice, the Tab key, the
arrow keys and clicks, and calls that fail. Each variant is a form of its own
written to a temporary folder, so a failure can be replayed by hand.

Prints one line a vector and ends with "shared vectors: N passed, M failed".
"""

import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Fields that differ between the backends by nature, with the reason. A path
# is matched against the end of the field's path in the dump.
KNOWN_DIFFERENCES = {
    # A combo box's height follows the height of a line of its font, and each
    # backend measures its fonts with its own text engine.
    ("ComboBox", "height"): "measured from the font by the backend",
}


def load(name):
    with open(os.path.join(ROOT, "examples", name), encoding="utf-8") as f:
        return json.load(f)


def with_rows(calls, rows):
    return [["tDisplayLines", rows] if c and c[0] == "tDisplayLines" else c for c in calls]


def short_store(calls):
    """A store of 30 slots holding the form's first 10 lines: the rows past
    them show no stored line."""
    out, added = [], 0
    for c in calls:
        if c and c[0] == "TransactionCount":
            c = ["TransactionCount", 30]
        if c and c[0] == "AddTrans":
            added += 1
            if added > 10:
                continue
        out.append(c)
    return out


def vectors():
    invoice = load("invoice.json")
    items = load("items.json")
    keys = [["@focus", "Qty", 0]] + [["@key", "Qty", None, "Down"]] * 9 + [
        ["@key", "Qty", None, "Right"],
        ["@key", "UnitPrice", None, "Left", "Shift"],
        ["@key", "Qty", None, "Up"],
    ]
    # Enter and double clicks, the scroll at the last row, and a scroll under
    # the focused cell: the dumps' "events" say what each told the host.
    activations = [
        ["@focus", "Qty", 6],
        ["@key", "Qty", 6, "Enter"],
        ["@key", "Qty", 6, "Down"],
        ["@key", "Qty", 7, "Down"],
        ["@key", "Qty", 7, "Enter"],
        ["@doubleclick", "Total", 5],
        ["@scroll", 20],
        ["@key", "Total", 5, "Enter"],
        ["@focus", "TotalTotal"],
        ["@key", "TotalTotal", None, "Enter"],
    ]
    failing = [
        ["tbSetDimensions", 1e12, 0, 10, 10],   # beyond what a widget takes
        ["cFontSize", 12],                      # no combo box yet in an invoice
        ["TextBox", 99, "nowhere"],             # an index no text box has
        ["tbTabIndex", 70000],                  # overflows 16 bits
        ["NoSuchMember", 1],
        ["tbBackColor", "&H80000005"],          # a system colour as automation clients write it
    ]
    return [
        ("invoice", invoice),
        ("items", items),
        ("grid at 1 row", with_rows(invoice, 1)),
        ("grid at 6 rows", with_rows(invoice, 6)),
        ("grid at 20 rows", with_rows(invoice, 20)),
        ("scrolled", invoice + [["@scroll", 3], ["@scroll", 99], ["@scroll", 5]]),
        ("finished twice", invoice + [["Finish"]]),
        ("tab order walked", invoice + [["@tab"]] * 7 + [["@tab", "Shift"]] * 2),
        ("arrow keys and clicks", invoice + keys + [["@focus", "TotalTotal"], ["@key", "TotalTotal", None, "Down"]]),
        ("keys in a short grid", with_rows(invoice, 1) + keys),
        ("failing calls", invoice[:40] + failing + invoice[40:]),
        ("items clicked", items + [["@focus", "Texts", 1], ["@tab"], ["@tab"], ["@focus", "Labels", 1]]),
        ("lines activated", invoice + activations),
        ("an empty row activated", short_store(invoice) + activations),
        # Without tSetDimensions every row has the same top: a click lands on
        # the topmost row painted there. A cell past the surface's edge is
        # clicked on nothing.
        ("rows sharing one top clicked", [c for c in invoice if c[0] != "tSetDimensions"] + activations),
        ("cells past the surface clicked", [["Height", 230] if c[0] == "Height" else c for c in invoice]
         + [["@doubleclick", "Total", 1], ["@doubleclick", "Total", 6], ["@doubleclick", "Qty", 2]]),
        ("32,768 labels", many_labels()),
        ("right-to-left invoice", load("rtl.json")),
        ("Chinese invoice", load("cjk.json")),
    ]


# Vectors played with options of the command: the form mirrored, its arrow
# keys and the scroll bar used as a right-to-left reader uses them.
def vectors_with_options():
    rtl = load("rtl.json")
    keys = [["@focus", "Qty", 0], ["@key", "Qty", None, "Left"], ["@key", "UnitPrice", None, "Right"],
            ["@key", "Qty", None, "Right"], ["@scroll", 4]]
    return [
        ("right-to-left invoice mirrored", rtl + keys, ["--direction", "rtl"]),
        ("invoice mirrored", load("invoice.json") + keys, ["--direction", "rtl"]),
    ]


def many_labels():
    """A form of as many labels as the 16-bit indexes allow, each shown, over
    the whole surface."""
    calls = [["Width", 640], ["Height", 480], ["FormType", 1], ["Start"]]
    for i in range(32767):
        calls += [["AddLabel"], ["llSetDimensions", (i * 7) % 600, (i * 3) % 440, 40, 14], ["llVisible", True],
                  ["Label", i, "L%d" % i]]
    return calls + [["Finish"]]


def dump(command, form, options=()):
    out = subprocess.run(command + ["dump", "--looks", form, *options], capture_output=True, timeout=300)
    if out.returncode not in (0, 1):
        raise RuntimeError(f"{' '.join(command)} dump exited {out.returncode}: {out.stderr.decode(errors='replace')}")
    return json.loads(out.stdout.decode("utf-8"))


# How much of a text shows is measured by the backend that lays it out, each
# with its own text engine: a text its box cuts may wrap into other lines on
# each. What must agree is whether every line shows; a backend that cannot
# tell (the web module, whose page lays the texts out) says null, which
# agrees with anything.
MEASURED = {"lines", "linesShown", "missingGlyphs"}


def fits(widget):
    lines, shown = widget.get("lines"), widget.get("linesShown")
    return None if lines is None or shown is None else lines == shown


# Numbers in a draw operation: a combo box is as tall as a line of its font
# (KNOWN_DIFFERENCES), so the geometry of its operations follows the
# backend's measure; what it draws, in which colours and fonts, may not.
NUMBER = re.compile(r"-?\d+(\.\d+)?(e-?\d+)?")


def look_differences(a, b, kinds):
    """The first operation of each widget's draw list that differs."""
    a, b = a or [], b or []
    if [w["name"] for w in a] != [w["name"] for w in b]:
        yield f".looks: the widgets drawn differ ({len(a)} against {len(b)})"
        return
    for x, y in zip(a, b):
        measured = kinds.get(x["name"]) == "ComboBox"
        ops_a = [NUMBER.sub("#", op) if measured else op for op in x["ops"]]
        ops_b = [NUMBER.sub("#", op) if measured else op for op in y["ops"]]
        for i, (p, q) in enumerate(zip(ops_a, ops_b)):
            if p != q:
                yield f".looks[{x['name']}] operation {i}: {p!r} against {q!r}"
                break
        else:
            if len(ops_a) != len(ops_b):
                yield f".looks[{x['name']}]: {len(ops_a)} operations against {len(ops_b)}"


def differences(a, b, path="", kind=None):
    if path == "" and isinstance(a, dict) and isinstance(b, dict) and ("looks" in a or "looks" in b):
        kinds = {w.get("name"): w.get("kind") for w in a.get("widgets", [])}
        yield from look_differences(a.get("looks"), b.get("looks"), kinds)
        a = {k: v for k, v in a.items() if k != "looks"}
        b = {k: v for k, v in b.items() if k != "looks"}
    if isinstance(a, dict) and isinstance(b, dict):
        kind = a.get("kind", kind)
        if fits(a) is not None and fits(b) is not None and fits(a) != fits(b):
            yield f"{path}: every line shows on one backend, not on the other " \
                  f"({a.get('linesShown')} of {a.get('lines')} against {b.get('linesShown')} of {b.get('lines')})"
        for key in sorted(set(a) | set(b)):
            if (kind, key) in KNOWN_DIFFERENCES or key in MEASURED:
                continue
            yield from differences(a.get(key), b.get(key), f"{path}.{key}", kind)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            yield f"{path}: {len(a)} entries against {len(b)}"
        for i, (x, y) in enumerate(zip(a, b)):
            label = x.get("name", x.get("member", i)) if isinstance(x, dict) else i
            yield from differences(x, y, f"{path}[{label}]", kind)
    elif a != b:
        yield f"{path}: {a!r} against {b!r}"


def main():
    args = sys.argv[1:]
    wine = "wine"
    if "--wine" in args:
        i = args.index("--wine")
        wine = args[i + 1]
        del args[i : i + 2]
    others = []
    if "--web" in args:
        i = args.index("--web")
        others.append(("web", ["node", args[i + 1]]))
        del args[i : i + 2]
    if len(args) not in (1, 2) or (len(args) == 1 and not others):
        print(__doc__, file=sys.stderr)
        return 2
    qt = [args[0]]
    if len(args) == 2:
        others.insert(0, ("win32", [wine, args[1]]))
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, calls, options in [(n, c, []) for n, c in vectors()] + vectors_with_options():
            form = os.path.join(folder, name.replace(" ", "_") + ".json")
            with open(form, "w", encoding="utf-8") as f:
                json.dump(calls, f)
            found = []
            try:
                reference = dump(qt, form, options)
                for backend, command in others:
                    found += [f"{backend}: {d}" for d in differences(reference, dump(command, form, options))]
            except Exception as e:  # a backend that fails to dump fails the vector
                found.append(str(e))
            if found:
                failed += 1
                print(f"FAIL {name}: {len(found)} fields differ")
                for line in found[:20]:
                    print("   ", line)
            else:
                passed += 1
                print(f"ok   {name}")
    print(f"shared vectors: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

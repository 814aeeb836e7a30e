#!/usr/bin/env python3
"""The top inclusive costs of a callgrind profile, for scripts/bench.sh.

Reads `callgrind_annotate --inclusive=yes` on stdin and prints the functions
with the largest inclusive share of the instructions counted. The event loop
and the bench itself are how every cost is reached rather than a cost, so they
are left out; so are recursion cycles, which callgrind counts twice. A chain of
calls that each pass everything on (the same count all the way down) shows as
its deepest function, with the first of the chain named after it.

    callgrind_annotate --inclusive=yes OUT | bench/callgrind_top.py [COUNT [TIMES]]

With TIMES, the number of times the profiled part ran (steps, builds,
calls), each function's instructions are also given per time.
"""

import re
import sys

PLUMBING = re.compile(
    r"^(main|\(below main\)|__libc_start|g_main_|QCoreApplication|QApplication|QApplicationPrivate::notify|"
    r"QEventDispatcher|QPAEventDispatcher|QWidget::event|QFrame::event|QAbstractScrollArea::event|"
    r"QScrollArea::event|bench::|0x)")
LINE = re.compile(r"\s*([\d,]+)\s+\(\s*([\d.]+)%\)\s+(.*)")


def strip_parameters(name):
    """`a::b<c>(int, d) const` -> `a::b<c>`: the parameter list found from the end."""
    name = re.sub(r"\s+const$", "", name)
    if not name.endswith(")"):
        return name
    depth = 0
    for i in range(len(name) - 1, -1, -1):
        if name[i] == ")":
            depth += 1
        elif name[i] == "(":
            depth -= 1
            if depth == 0:
                return name[:i]
    return name


def short(name):
    """Template arguments and anonymous namespaces make a name long without saying more."""
    name = name.replace("(anonymous namespace)::", "")
    out, depth = [], 0
    for ch in name:
        if ch == "<":
            if depth == 0:
                out.append("<>")
            depth += 1
        elif ch == ">" and depth:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    times = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    rows = []
    for line in sys.stdin:
        m = LINE.match(line)
        if not m:
            continue
        ir, pct, where = int(m.group(1).replace(",", "")), float(m.group(2)), m.group(3)
        if "PROGRAM TOTALS" in where:
            each = f", {ir // times:,} each of {times:,} times" if times else ""
            print(f"  {ir:,} instructions{each}")
            continue
        lib = re.search(r"\[[^\]]*?/([^/\]]+?)(\.so[.\d]*)?\]$", where)
        fn = re.sub(r"\s*\[[^\]]*\]$", "", where)
        fn = fn.split(":", 1)[1] if re.match(r"^(\?\?\?|\S+\.[cS]):", fn) else fn
        if pct > 100 or re.search(r"'\d+$", fn):
            continue  # a recursion cycle
        name = short(strip_parameters(fn))
        if PLUMBING.match(name):
            continue
        rows.append((ir, pct, name, lib.group(1) if lib else ""))

    shown = 0
    i = 0
    while i < len(rows) and shown < count:
        j = i
        while j + 1 < len(rows) and abs(rows[j + 1][0] - rows[i][0]) <= rows[i][0] * 0.0005:
            j += 1
        ir, pct, name, lib = rows[j]
        via = f", reached from {rows[i][2]}" if j > i else ""
        each = f"  {ir // times:>10,}" if times else ""
        print(f"  {pct:5.1f}%{each}  {name}  ({lib}{via})")
        shown += 1
        i = j + 1


if __name__ == "__main__":
    main()

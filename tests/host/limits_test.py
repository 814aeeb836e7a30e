#!/usr/bin/env python3
"""The limits of the interface, end to end through the command: each form
plays to its end, every call answers the status it should, and the process
stays within a ceiling of peak memory (its largest resident set, as
/usr/bin/time reports it for the command).

    limits_test.py PAPERLET [--sanitized] [--only NAME]

--sanitized raises the ceilings for a build under the sanitizers, whose
shadow memory and quarantine come on top. Prints one line a case (its exit
status, peak memory and seconds, which are reported and not checked) and ends
with "limits: N passed, M failed".
"""

import json
import mmap
import os
import re
import subprocess
import sys
import tempfile
import time

MB = 1024 * 1024
OVERFLOW = "0x8002000A"
SUBSCRIPT = "0x8002000B"

# Failures a form may answer without a fault in the control.
FAULTS = ("0x8000FFFF", "0x8007000E")  # an internal failure, out of memory

ITEM_KINDS = ["Combo", "TextBox", "Shape", "Line", "CheckBox", "Label"]


def grid(rows, top=0, more=()):
    return [["Width", 640], ["Height", 392], ["FormType", 1], ["Start"], ["AddTransaction"],
            ["tDisplayLines", rows], ["tSetDimensions", 13, top, 620], ["Finish"], *more]


def string_setters(text):
    """Every string setter of the interface given `text`, on forms that have
    a widget for each."""
    items = [["Width", 640], ["Height", 392], ["FormType", 3], ["Start"]]
    for kind in ("Combo", "CheckBox", "Label"):
        items += [["Add" + kind], ["Add" + kind]]
    items += [["AddTextBox"]] * 7
    items += [["cSetDimensions", 10, 10, 200], ["cbSetDimensions", 10, 40, 200, 20],
              ["llSetDimensions", 10, 70, 200, 40], ["tbSetDimensions", 10, 120, 200, 40]]
    for name in ("cFontName", "cToolTip", "cbFontName", "cbText", "cbToolTip", "llAlignment", "llFontName",
                 "llToolTip", "tbFontName", "tbToolTip"):
        items.append([name, text])
    for name in ("Combo", "CheckBox", "Label"):
        items += [[name, 0, text], [name, 1, text]]
    items += [["TextBox", i, text] for i in range(7)]
    items += [["cVisible", True], ["cbVisible", True], ["llVisible", True], ["tbVisible", True], ["Finish"]]

    invoice = [["Width", 640], ["Height", 392], ["FormType", 1], ["Start"], ["AddTextBox"], ["AddTextBox"],
               ["AddTextBox"], ["AddTransaction"], ["tFontName", text], ["tDisplayLines", 8],
               ["tSetDimensions", 13, 150, 620], ["TransactionCount", 3]]
    invoice += [["AddTrans", text, text, text, 1, 2, 0, 2, 0, 2]] * 3
    for name in ("DiscTotal", "SubTTotal", "TxTotal", "TTotal", "Dep", "FTotal"):
        invoice.append([name, text])
    invoice += [["TextBox", i, text] for i in range(3)]
    invoice += [["Finish"], ["@focus", "Description", 0], ["@key", "Description", 0, "Down"], ["@tab"]]
    return items, invoice


def caption(kind, text):
    setup = {
        "Label": [["AddLabel"], ["llSetDimensions", 10, 10, 200, 20], ["Label", 0, text], ["llVisible", True]],
        "TextBox": [["AddTextBox"]] * 4 + [["tbSetDimensions", 10, 10, 200, 20], ["TextBox", 3, text],
                                           ["tbVisible", True]],
        "Combo": [["AddCombo"], ["cSetDimensions", 10, 10, 200], ["Combo", 0, text], ["cVisible", True]],
        "CheckBox": [["AddCheckBox"], ["cbSetDimensions", 10, 10, 200, 20], ["cbText", text], ["cbVisible", True]],
    }[kind]
    return [["Width", 640], ["Height", 392], ["FormType", 3], ["Start"], *setup, ["Finish"]]


class Case:
    def __init__(self, name, command, form, exit, failures=None, ceiling_mb=200, check=None, path=None):
        self.name = name
        self.command = command      # "dump" or "render"
        self.form = form            # a list of calls or the text of one, or None with `path`
        self.exit = exit
        self.failures = failures    # {call number: status}, the calls that must fail; None: not checked
        self.ceiling_mb = ceiling_mb
        self.check = check          # a function of (stdout, stderr) that returns a problem or None
        self.path = path            # a file to read in place of the form
        self.peer = None            # a form played first, whose peak bounds this one's
        self.above_peer_mb = 0      # how far above the peer's peak this one may go


def cases():
    out = []
    # 32,767 items of each kind are loaded; the 32,768th overflows the counter.
    for kind in ITEM_KINDS:
        form = [["FormType", 3], ["Start"]] + [["Add" + kind]] * 32768 + [["Finish"]]
        out.append(Case(f"32,768 {kind} items", "dump", form, 1, {2 + 32768: OVERFLOW}, 250))
    # The store sized at two billion lines costs nothing until a line comes.
    out.append(Case("TransactionCount 2,147,483,647", "dump",
                    grid(8, 150, [["TransactionCount", 2147483647], ["AddTrans", "A", "last", "pc", 1, 2, 0, 2, 0, 2],
                                  ["@scroll", 32767], ["@focus", "Qty", 0]]),
                    1, {9: OVERFLOW}, 150))
    lines = [["AddTrans", f"L{i}", "line", "pc", 1, 2, 0, 2, 0.16, 2.16] for i in range(32768)]
    out.append(Case("32,768 lines", "dump", grid(20, 0, [["TransactionCount", 32767], *lines, ["@scroll", 32747]]),
                    1, {9 + 1 + 32767: OVERFLOW}, 200))
    # The layout reaches 1,925 rows; the 1,926th overflows it, and so do 32,767.
    out.append(Case("1,925 rows", "dump", grid(1925, 0, [["@focus", "Qty", 1924], ["@key", "Qty", 1924, "Down"]]),
                    0, {}, 150))
    out.append(Case("1,926 rows", "dump", grid(1926), 1, {7: OVERFLOW}, 150))
    out.append(Case("32,767 rows", "dump", grid(32767, 0, [["@tab"]]), 1, {7: OVERFLOW}, 250))
    out.append(Case("32,767 rows rendered", "render", grid(32767), 1, {7: OVERFLOW}, 250))
    # A mebibyte in every string setter, dumped whole and drawn. (A text with
    # the line-break marker is held to 16-bit positions, and overflows.)
    text = "x" * (MB - 3) + "end"
    items, invoice = string_setters(text)

    def whole(stdout, _):
        whole_caption = b'"name": "Labels[1]",\n      "kind": "Label",\n      "visible": true,'
        ok = stdout.find(whole_caption) >= 0 and stdout.find(b'"text": "' + text.encode() + b'"') >= 0
        return None if ok else "the caption is not whole in the dump"

    out.append(Case("1 MB in every string setter of the items", "dump", items, 1, None, 600, whole))
    out.append(Case("1 MB in every string setter of the items, drawn", "render", items, 1, None, 600))
    out.append(Case("1 MB in every string setter of an invoice", "dump", invoice, 1, None, 600))
    out.append(Case("1 MB in every string setter of an invoice, drawn", "render", invoice, 1, None, 600))
    # 16 MB captions.
    # 16 MB captions, of words and of one word (which wraps nowhere): each
    # peaks within four times the text's UTF-16 size above the same form with
    # a short caption, played just before it (before, one word laid out whole
    # took up to 317 MB and 4 s; a text was copied five times).
    sixteen = "word " * (16 * MB // 5)
    word = "x" * (16 * MB)
    for kind in ("Label", "TextBox", "Combo", "CheckBox"):
        for what, long_text in (("", sixteen), ("one word of ", word)):
            c = Case(f"16 MB caption of {what}a {kind}, drawn", "render", caption(kind, long_text), 0, {}, 500)
            c.peer = caption(kind, "short caption")
            c.above_peer_mb = 4 * 2 * len(long_text) / MB
            out.append(c)
    # The surface as large as the interface allows: the window a user action
    # shows costs the screen.
    tall = [["Height", 16711935], ["FormType", 3], ["Start"], ["AddTextBox"], ["tbSetDimensions", 10, 10, 100, 20],
            ["tbTabStop", True], ["tbTabIndex", 1], ["tbVisible", True], ["Finish"], ["@tab"],
            ["@focus", "Texts", 0], ["@key", "Texts", 0, "Tab"]]

    def focused(stdout, _):
        return None if stdout.find(b'"focus": "Texts[0]"') >= 0 else "the text box lost the focus"

    out.append(Case("Height 16,711,935 with user actions", "dump", tall, 0, {}, 300, focused))
    big = [["Width", 32767], ["Height", 32767]] + tall[1:]
    out.append(Case("32,767 x 32,767 with user actions", "dump", big, 0, {}, 300, focused))
    out.append(Case("32,767 x 32,767 rendered", "render", big, 2, None, 300,
                    lambda _, err: None if "too large to render" in err else "not refused as too large"))
    # The largest image render draws: two copies of its 256 M pixels at the
    # most, the one drawn and the one written.
    out.append(Case("16,000 x 16,000 rendered", "render", [["Width", 16000], ["Height", 16000], ["Start"], ["Finish"]],
                    0, {}, 2100))
    out.append(Case("16,777,215 x 16,777,215 with user actions", "dump",
                    [["Width", 16777215], ["Height", 16777215]] + tall[1:], 0, {}, 300, focused))
    # Input the player refuses or reads as it stands.
    out.append(Case("a number beyond the double range", "dump",
                    '[["Width", 1e999], ["Height", -1e999], ["Zoom", 1e-999], ["tShowDeposit", 1e999]]', 1,
                    {1: OVERFLOW, 2: OVERFLOW}, 100))
    out.append(Case("/dev/zero", "dump", None, 2, None, 100,
                    lambda _, err: None if "not a regular file" in err else "not refused as a device",
                    path="/dev/zero"))
    out.append(Case("a file past 64 MiB", "dump", None, 2, None, 100,
                    lambda _, err: None if "64 MiB" in err else "not refused by its size", path="LARGE"))
    return out


FAILURE = re.compile(r": call (\d+)(?: \([^)]*\))?(?:: argument \d+ .*?)?: (0x[0-9A-F]{8}) ")


def peak_of(paperlet, command, form, folder):
    """The peak memory and time of `paperlet command form`."""
    path = os.path.join(folder, "peer.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(form, f)
    peak_path = os.path.join(folder, "peer-peak")
    args = [paperlet, command, path] + (["-o", os.path.join(folder, "peer.png")] if command == "render" else [])
    started = time.monotonic()
    subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak_path, *args], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - started
    with open(peak_path) as f:
        return int(f.read().split()[-1]) / 1024, seconds


def run(paperlet, case, folder, sanitized):
    peer = peak_of(paperlet, case.command, case.peer, folder) if case.peer else None
    path = case.path
    if path == "LARGE":
        path = os.path.join(folder, "large.json")
        with open(path, "wb") as f:
            f.write(b"[")
            f.truncate(64 * MB + 1)
    elif path is None:
        path = os.path.join(folder, "form.json")
        with open(path, "w", encoding="utf-8") as f:
            if isinstance(case.form, str):
                f.write(case.form)
            else:
                json.dump(case.form, f)
    args = [paperlet, case.command, path]
    if case.command == "render":
        args += ["-o", os.path.join(folder, "form.png")]
    out_path = os.path.join(folder, "stdout")
    peak_path = os.path.join(folder, "peak")
    # The command is started by time(1), a small process: a child of this
    # one would count the pages of this interpreter in its peak.
    started = time.monotonic()
    with open(out_path, "wb") as out:
        p = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak_path, *args], stdout=out,
                           stderr=subprocess.PIPE)
    seconds = time.monotonic() - started
    err = p.stderr.decode("utf-8", "replace")
    code = p.returncode
    with open(peak_path) as f:
        peak_mb = int(f.read().split()[-1]) / 1024
    ceiling = case.ceiling_mb * 3 + 300 if sanitized else case.ceiling_mb

    problems = []
    if code != case.exit:
        problems.append(f"exit {code}, expected {case.exit}")
    if peak_mb > ceiling:
        problems.append(f"peak {peak_mb:.0f} MB over the ceiling of {ceiling} MB")
    if peer and not sanitized:
        case.peer_line = f" (short: {peer[0]:.0f} MB, {peer[1]:.2f} s)"
        if peak_mb > peer[0] + case.above_peer_mb:
            problems.append(f"peak {peak_mb:.0f} MB more than {case.above_peer_mb:.0f} MB above the short "
                            f"caption's {peer[0]:.0f} MB")
    reported = {int(n): s for n, s in FAILURE.findall(err)}
    faults = {n: s for n, s in reported.items() if s in FAULTS}
    if faults:
        problems.append(f"calls answered a fault: {faults}")
    if case.failures is not None and reported != case.failures:
        problems.append(f"failed calls {reported}, expected {case.failures}")
    if case.check and not problems:
        # Mapped, not read: a dump may be large.
        with open(out_path, "rb") as f:
            size = os.fstat(f.fileno()).st_size
            stdout = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) if size else b""
            problem = case.check(stdout, err)
            if size:
                stdout.close()
        if problem:
            problems.append(problem)
    if problems and err:
        problems.append("stderr: " + err[-500:].strip())
    return code, peak_mb, seconds, problems


def main():
    args = sys.argv[1:]
    sanitized = "--sanitized" in args
    only = None
    if "--only" in args:
        i = args.index("--only")
        only = args[i + 1]
        del args[i : i + 2]
    args = [a for a in args if a != "--sanitized"]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    paperlet = args[0]
    passed = failed = 0
    for case in cases():
        if only and only not in case.name:
            continue
        with tempfile.TemporaryDirectory() as folder:
            code, peak_mb, seconds, problems = run(paperlet, case, folder, sanitized)
        line = f"{case.name}: exit {code}, peak {peak_mb:.0f} MB, {seconds:.2f} s{getattr(case, 'peer_line', '')}"
        if problems:
            failed += 1
            print("FAIL " + line)
            for p in problems:
                print("    " + p)
        else:
            passed += 1
            print("ok   " + line)
        sys.stdout.flush()
    print(f"limits: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

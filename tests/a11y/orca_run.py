#!/usr/bin/python3
"""What Orca says of the invoice: a run of the screen reader against
`paperlet show`, its speech taken from its debug log.

Run inside a display and a private D-Bus session (scripts/orca-run.sh makes
them). Starts Orca with speech and braille output off: every utterance is
still written to the debug log as "SPEECH OUTPUT: '...'", and without a
sound device speech-dispatcher would hold Orca up at its first utterance.
Then shows the form and does what a user would: clicks the last line on
screen, Down past it (the lines scroll), Right, then F6 to the totals and
the arrows to the amount due, keyboard alone, and F6 back into the grid.
Writes what Orca said, in order, one utterance a line, to LOG_DIR/said.txt.

    orca_run.py PAPERLET FORM.json LOG_DIR
"""

import os
import re
import subprocess
import sys
import time

import pyatspi


def application(name=None, pid=None, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app and ((pid and app.get_process_id() == pid) or (name and app.name == name)):
                    return app
            except Exception:
                pass
        time.sleep(0.3)
    return None


def find(root, pred, depth=0):
    if root is None or depth > 8:
        return None
    try:
        if pred(root):
            return root
        if root.getRoleName() == "table":
            return None
        for i in range(root.childCount):
            found = find(root.getChildAtIndex(i), pred, depth + 1)
            if found:
                return found
    except Exception:
        return None
    return None


def click(obj):
    x, y, w, h = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def key(name, wait=1.5):
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(wait)


def main():
    paperlet, form, logs = sys.argv[1:4]
    debug = os.path.join(logs, "orca.debug")
    prefs = os.path.join(logs, "prefs")
    os.makedirs(prefs, exist_ok=True)
    procs = []
    try:
        orca = subprocess.Popen(["orca", "--disable", "speech", "--disable", "braille", "--disable", "braille-monitor",
                                 "--user-prefs", prefs, "--debug-file", debug],
                                stdout=open(os.path.join(logs, "orca.out"), "w"), stderr=subprocess.STDOUT)
        procs.append(orca)
        if application(name="orca") is None:
            print("orca-run: Orca did not come onto the accessibility bus", file=sys.stderr)
            return 1
        shown = subprocess.Popen([paperlet, "show", form])
        procs.append(shown)
        app = application(pid=shown.pid)
        if app is None:
            print("orca-run: the form did not come onto the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(1.5)
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(shown.pid)],
                                 capture_output=True, text=True).stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=False)
        time.sleep(2)

        table = find(app, lambda o: o.getRoleName() == "table")
        if table is not None:
            t = table.queryTable()
            rows = [r for r in range(t.nRows) if t.getAccessibleAt(r, 3).getState().contains(pyatspi.STATE_SHOWING)]
            click(t.getAccessibleAt(max(rows), 3))
            time.sleep(1.5)
            key("Down")
            key("Right")
        # The amount due by keyboard alone: F6 to the first total, Left
        # round to the total, Down to the deposit and to the amount due.
        key("F6")
        key("Left")
        key("Down")
        key("Down")
        key("F6")
    finally:
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()

    # "SPEECH OUTPUT: 'Amount due read only text.'{'established': False}"
    said = []
    with open(debug, errors="replace") as f:
        for line in f:
            m = re.search(r" - SPEECH OUTPUT: '(.*)' ?\{", line)
            if m:
                said.append(m.group(1))
    with open(os.path.join(logs, "said.txt"), "w") as out:
        out.writelines(s + "\n" for s in said)
    return 0 if said else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""What a screen reader gets of the invoice, through the real AT-SPI bus.

Run inside a display and a private D-Bus session with the accessibility bus
(scripts/a11y-test.sh makes them): shows the form with `paperlet show` and the
peer QTableView of the same lines, reads both trees with pyatspi, sends real
keys with xdotool and listens to the events. Exits 0 when every check holds,
1 with the failures listed otherwise.

    screen_reader_check.py PAPERLET PEER FORM.json
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

HEADERS = ["Item", "Description", "Unit", "Quantity", "Price", "Discount", "Subtotal", "Tax", "Total"]
TOTALS = ["Discount total", "Subtotal", "Tax total", "Total", "Deposit", "Amount due"]
DECORATION = {"image", "separator", "filler", "unknown", "redundant object"}

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def pump(seconds):
    """Runs the main loop that delivers the events for a while."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.02)


def application(pid, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def find(root, pred, depth=0):
    if depth > 8 or root is None:
        return None
    try:
        if pred(root):
            return root
        for i in range(root.childCount):
            found = find(root.getChildAtIndex(i), pred, depth + 1)
            if found:
                return found
    except Exception:
        return None
    return None


def text_of(obj):
    try:
        return obj.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def walk(root, depth=0):
    yield root, depth
    if depth > 6 or root.getRoleName() == "table":
        return
    for i in range(root.childCount):
        yield from walk(root.getChildAtIndex(i), depth + 1)


def table_facts(table):
    t = table.queryTable()
    headers = [t.getColumnHeader(c).name if t.getColumnHeader(c) else "" for c in range(t.nColumns)]
    return t.nRows, t.nColumns, headers


def window_of(pid, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[-1]
        time.sleep(0.2)
    return None


def click(obj):
    x, y, w, h = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def main():
    paperlet, peer, form = sys.argv[1:4]
    events = []
    focused = []  # every object the focus was heard on, the whole run

    def heard(event):
        src = event.source
        try:
            role = src.getRoleName()
            name = src.name
        except Exception:
            return
        row = None
        if role == "table cell":
            try:
                row = src.parent.queryTable().getRowAtIndex(src.getIndexInParent())
            except Exception:
                row = None
        events.append((event.type, role, name, row, text_of(src)))
        if event.type.startswith("focus") or event.type == "object:state-changed:focused" and event.detail1:
            focused.append((role, name))

    pyatspi.Registry.registerEventListener(heard, "focus:", "object:state-changed:focused",
                                           "object:property-change:accessible-value")

    procs = []
    try:
        form_proc = subprocess.Popen([paperlet, "show", form])
        procs.append(form_proc)
        peer_proc = subprocess.Popen([peer, form])
        procs.append(peer_proc)
        app = application(form_proc.pid)
        peer_app = application(peer_proc.pid)
        check(app is not None and peer_app is not None, "both windows are on the accessibility bus")
        if app is None or peer_app is None:
            return
        pump(1.0)
        check(not any(t.startswith("focus") and not n for t, r, n, row, x in events),
              "no focus event went to an unnamed object while the window opened")
        # The window activated: its first stop takes the focus, and is what
        # the reader hears last, not the form that passed it on.
        win = window_of(form_proc.pid)
        check(win is not None, "the form's window is found")
        if win is None:
            return
        subprocess.run(["xdotool", "windowactivate", "--sync", win], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], check=False)
        pump(1.0)
        opened = [(r, n) for t, r, n, row, x in events if t.startswith("focus")]
        print("     heard as the window opened:", opened)
        check(bool(opened) and opened[-1] == ("text", "Date"),
              f"the last focus event as the window opens is the first stop, the date ({opened[-1:]})")

        table = find(app, lambda o: o.getRoleName() == "table")
        peer_table = find(peer_app, lambda o: o.getRoleName() == "table")
        check(table is not None, "the form has a table")
        check(peer_table is not None, "the peer has a table")
        if table is None or peer_table is None:
            return
        rows, cols, headers = table_facts(table)
        prows, pcols, pheaders = table_facts(peer_table)
        print(f"     form: {rows} x {cols} {headers}")
        print(f"     peer: {prows} x {pcols} {pheaders}")
        check((rows, cols) == (24, 9) == (prows, pcols), "the table is 24 x 9, as the peer's")
        check(headers == HEADERS == pheaders, "the columns have the peer's headers")

        # Every cell reads: the same text as the peer where the numbers agree
        # in form (texts), and some text wherever the line has one.
        t, pt = table.queryTable(), peer_table.queryTable()
        same_texts = all(text_of(t.getAccessibleAt(r, c)) == pt.getAccessibleAt(r, c).name or
                         text_of(t.getAccessibleAt(r, c)) == text_of(pt.getAccessibleAt(r, c))
                         for r in range(rows) for c in range(3))
        check(same_texts, "every line's item, description and unit read as in the peer")
        numbers = all(text_of(t.getAccessibleAt(r, 8)) for r in range(rows))
        check(numbers, "every line's total reads, off the screen too")
        # A cell is called by what it shows, "blank" where it shows nothing
        # (never its column's name, which sounds like a value); its column
        # and line are its description.
        names = [(t.getAccessibleAt(r, c).name, text_of(t.getAccessibleAt(r, c))) for r in range(rows) for c in range(cols)]
        check(all(n == (x if x.strip() else "blank") for n, x in names), "a cell is called by its text, or 'blank'")
        check(any(n == "blank" for n, x in names), "the empty cells say 'blank'")
        descriptions = [t.getAccessibleAt(8, c).description for c in range(cols)]
        check(descriptions == [f"{h}, line 9 of 24" for h in HEADERS],
              f"a cell's description is its column and line ({descriptions[0]})")

        # Every character of a text has its extents, inside its widget, one
        # after the other: flat review reads values, not names.
        amount = find(app, lambda o: o.getRoleName() == "text" and o.name == "Amount due")
        check(amount is not None, "the amount due is found")
        if amount is not None:
            ti = amount.queryText()
            box = amount.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            chars = [ti.getCharacterExtents(i, pyatspi.DESKTOP_COORDS) for i in range(ti.characterCount)]
            print(f"     amount due at {tuple(box)}, characters {[tuple(c) for c in chars[:3]]} ...")
            inside = all(c[2] > 0 and c[3] > 0 and box[0] <= c[0] and c[0] + c[2] <= box[0] + box[2] and
                         box[1] <= c[1] and c[1] + c[3] <= box[1] + box[3] for c in chars)
            ordered = all(a[0] < b[0] for a, b in zip(chars, chars[1:]))
            check(bool(chars) and inside and ordered, "the amount due's characters have extents in its box, left to right")
            at = ti.getOffsetAtPoint(chars[-1][0] + chars[-1][2] // 2, chars[-1][1] + chars[-1][3] // 2,
                                     pyatspi.DESKTOP_COORDS)
            check(at == len(chars) - 1, f"a point on the last character leads to its offset ({at})")
        cell_text = t.getAccessibleAt(0, 1).queryText()
        c0 = cell_text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        cb = t.getAccessibleAt(0, 1).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(c0[2] > 0 and cb[0] <= c0[0] < cb[0] + cb[2], "a cell's first character has extents in the cell")

        # The totals are the table's footer (its summary), each called by
        # what it is, with its value.
        footer = t.summary
        said = [(footer.getChildAtIndex(i).name, text_of(footer.getChildAtIndex(i))) for i in range(footer.childCount)] \
            if footer is not None else []
        print(f"     footer: {said}")
        check([n for n, x in said] == TOTALS and all(x for n, x in said),
              "the table's footer holds the totals with their values")

        # A field is named by the label beside it; the tool tip, which the
        # copies of element 0 inherit, is only its description.
        date = [o for o, d in walk(app) if o.getRoleName() == "text" and o.description == "Invoice date"]
        check(any(o.name == "Date" for o in date), "the date box is named by its label 'Date', its tip the description")
        check(not any(n == "Invoice date" for r, n, x in ((o.getRoleName(), o.name, None) for o, d in walk(app))),
              "nothing else is called 'Invoice date'")

        top = app.getChildAtIndex(0)
        check(top.getRoleName() == "frame" and bool(top.name), f"the window is a frame with a name ({top.getRoleName()} '{top.name}')")
        widgets = [(o.getRoleName(), o.name, text_of(o)) for o, d in walk(app) if d > 0]
        check(not any(role in DECORATION for role, n, x in widgets[1:]),
              "nothing decorative in the tree: " + ", ".join(sorted({r for r, n, x in widgets[1:] if r in DECORATION})))
        for total in TOTALS:
            found = [x for r, n, x in widgets if n == total and r == "text"]
            check(bool(found) and bool(found[0]), f"the total '{total}' reads with its value {found[:1]}")
        address = [x for r, n, x in widgets if r == "text" and x and "\n" in x]
        check(len(address) >= 2, "the address boxes read with their lines")

        # Down from the last row on screen scrolls: the focus is heard on the
        # cell of the next line.
        shown = [r for r in range(rows) if t.getAccessibleAt(r, 3).getState().contains(pyatspi.STATE_SHOWING)]
        last = max(shown)
        print(f"     rows on screen: {min(shown) + 1} to {last + 1}")
        click(t.getAccessibleAt(last, 3))
        pump(0.5)
        events.clear()
        subprocess.run(["xdotool", "key", "Down"], check=True)
        pump(1.0)
        focus = [e for e in events if e[0].startswith("object:state-changed:focused") or e[0].startswith("focus")]
        print("     heard:", events)
        want_row = last + 1
        want_text = text_of(t.getAccessibleAt(want_row, 3))
        check(any(e[1] == "table cell" and e[3] == want_row and e[4] == want_text for e in focus),
              f"Down past the last row: focus on a cell of row {want_row + 1} showing line {want_row + 1} ({want_text})")
        check(any(e[0].startswith("object:property-change:accessible-value") and e[1] == "scroll bar" for e in events),
              "the scroll bar's value change is heard")
        bar = find(app, lambda o: o.getRoleName() == "scroll bar" and o.name == "Lines")
        if bar is not None:
            said = Atspi.Value.get_text(bar) if hasattr(Atspi.Value, "get_text") else None
            print(f"     bar: value {bar.queryValue().currentValue}, text {said!r}, description {bar.description!r}")
            check(said == "line 2 of 24" or bar.description == "line 2 of 24",
                  "the bar reads as the first line it shows, 'line 2 of 24'")

        # A click on a cell: the last focus event is the cell, not the table.
        events.clear()
        click(t.getAccessibleAt(min(shown) + 3, 1))
        pump(1.0)
        heard_focus = [(e[1], e[4]) for e in events if e[0].startswith("focus")]
        print("     click heard:", heard_focus)
        check(bool(heard_focus) and heard_focus[-1][0] == "table cell",
              f"after a click on a cell the last focus event is the cell ({heard_focus[-1:]})")
        unnamed = sorted({r for r, n in focused if not n})
        check(not unnamed, "no focus event went to an unnamed object: " + ", ".join(unnamed))
    finally:
        for p in procs:
            p.terminate()
        for p in procs:
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


if __name__ == "__main__":
    main()
    print(f"screen reader check: {len(failures)} failed", flush=True)
    sys.exit(1 if failures else 0)

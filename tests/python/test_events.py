"""The form's events through the Python module: real keys and clicks through
the C interface, the values each event carries, the order, handlers that
raise, call members or close the form."""

import pytest

import paperlet
from paperlet import Event, PaperletError, Status

from conftest import load_form

# The invoice shows 8 rows of its 24 stored lines.
ROWS, LINES = 8, 24


@pytest.fixture
def invoice(form):
    assert form.play(load_form("invoice.json")) == []
    return form


def record(form, *names):
    heard = []
    for name in names or paperlet.event_names():
        form.on(name, heard.append)
    return heard


def test_the_events_are_the_libraries():
    assert paperlet.event_names() == ["focus_moved", "focus_left", "line_activated", "scrolled"]


# Each case: what the user does after a click on Qty row 6, and what is heard.
CASES = [
    ("Down within the rows", lambda f: f.key("Qty", 6, "Down"), [Event("focus_moved", widget="Qty", index=7, line=8)]),
    (
        "Down at the last row scrolls, then the focused cell shows the next line",
        lambda f: (f.key("Qty", 6, "Down"), f.key("Qty", 7, "Down")),
        [
            Event("focus_moved", widget="Qty", index=7, line=8),
            Event("scrolled", value=1, first_line=2),
            Event("focus_moved", widget="Qty", index=7, line=9),
        ],
    ),
    ("Enter", lambda f: f.key("Qty", 6, "Enter"), [Event("line_activated", column="Qty", row=6, line=7)]),
    (
        "a double click on another cell",
        lambda f: f.double_click("Total", 2),
        [Event("focus_moved", widget="Total", index=2, line=3), Event("line_activated", column="Total", row=2, line=3)],
    ),
    ("Right", lambda f: f.key("Qty", 6, "Right"), [Event("focus_moved", widget="UnitPrice", index=6, line=7)]),
    (
        "a total box and a placed item",
        lambda f: (f.focus("TotalTotal"), f.focus("Texts", 1)),
        [Event("focus_moved", widget="TotalTotal", index=None, line=None), Event("focus_moved", widget="Texts", index=1, line=None)],
    ),
    ("the thumb dragged", lambda f: f.scroll(16), [Event("scrolled", value=16, first_line=17), Event("focus_moved", widget="Qty", index=6, line=23)]),
    ("a key that does nothing", lambda f: f.key("Qty", 6, "F5" and 116), []),
]


@pytest.mark.parametrize("what,act,expected", CASES, ids=[c[0] for c in CASES])
def test_what_the_user_does_is_heard_with_its_values(invoice, what, act, expected):
    invoice.focus("Qty", 6)
    heard = record(invoice)
    act(invoice)
    assert heard == expected


def test_enter_on_an_empty_row_tells_nothing(form):
    # A store of 12 slots with 3 lines: rows 3 to 7 show no stored line.
    calls = [c for c in load_form("invoice.json") if c[0] not in ("AddTrans", "TransactionCount")]
    at = next(i for i, c in enumerate(calls) if c[0] == "Finish")
    lines = [["AddTrans", "A%d" % n, "Item", "pcs", 1, 2, 0, 0, 0, 2] for n in range(3)]
    assert form.play(calls[:at] + [["TransactionCount", 12]] + lines + calls[at:]) == []
    form.focus("Description", 2)
    heard = record(form)
    form.key("Description", 2, "Enter")
    assert heard == [Event("line_activated", column="Description", row=2, line=3)]
    del heard[:]
    form.key("Description", 2, "Down")
    form.key("Description", 3, "Enter")
    form.double_click("Description", 5)
    assert heard == [
        Event("focus_moved", widget="Description", index=3, line=None),
        Event("focus_moved", widget="Description", index=5, line=None),
    ]


def test_the_decorator_form_and_off(invoice):
    opened = []

    @invoice.on("line_activated")
    def open_line(event):
        opened.append(event.line)

    invoice.key("Qty", 0, "Enter")
    invoice.off("line_activated", open_line)
    invoice.key("Qty", 0, "Enter")
    assert opened == [1]


def test_an_unknown_event_is_refused(invoice):
    with pytest.raises(PaperletError) as e:
        invoice.on("clicked", print)
    assert e.value.status == Status.INVALID_ARG


def test_a_handlers_exception_is_raised_by_the_call_that_told_it(invoice):
    class Broken(Exception):
        pass

    def fails(event):
        raise Broken(event.name)

    invoice.on("focus_moved", fails)
    with pytest.raises(Broken, match="focus_moved"):
        invoice.key("Qty", 3, "Down")
    # The form goes on, and the next call is clean.
    invoice.off("focus_moved", fails)
    invoice.key("Qty", 4, "Down")
    assert invoice.dump()["focus"] == "Qty[5]"


def test_a_handler_may_call_members_and_close_the_form(invoice):
    heard = []

    def on_scroll(event):
        heard.append(event)
        invoice.TTotal = "%d.00" % event.value  # a member call from the handler
        invoice.close()

    invoice.focus("Qty", 7)
    invoice.on("scrolled", on_scroll)
    invoice.on("focus_moved", heard.append)
    invoice.key("Qty", 7, "Down")
    # Closed in the handler: the focus move after the scroll is dropped.
    assert heard == [Event("scrolled", value=1, first_line=2)]
    assert invoice.closed
    with pytest.raises(PaperletError):
        invoice.key("Qty", 7, "Down")


def test_every_handler_hears_the_event_though_one_before_it_raises(invoice):
    class Broken(Exception):
        pass

    second, third = [], []

    def first(event):
        raise Broken("first")

    def recorded_then_broken(event):
        second.append(event)
        raise Broken("second")

    invoice.on("focus_moved", first)
    invoice.on("focus_moved", recorded_then_broken)
    invoice.on("focus_moved", third.append)
    # The first exception raised, once all have run.
    with pytest.raises(Broken, match="^first$"):
        invoice.key("Qty", 3, "Down")
    assert third[-1] == Event("focus_moved", widget="Qty", index=4, line=5)
    assert second == third


def test_on_from_another_thread_changes_nothing(invoice):
    import threading

    heard, outcome = [], []

    def register():
        try:
            invoice.on("focus_moved", heard.append)
        except PaperletError as e:
            outcome.append(e.status)

    for _ in range(2):  # before any handler is set, and after one is
        worker = threading.Thread(target=register)
        worker.start()
        worker.join()
        invoice.key("Qty", 3, "Down")
        invoice.key("Qty", 4, "Up")
        invoice.on("scrolled", print)
    assert outcome == [Status.WRONG_THREAD, Status.WRONG_THREAD]
    assert heard == []

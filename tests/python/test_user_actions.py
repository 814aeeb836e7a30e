"""The user's focus, keys, Tab and scrolling through the C interface, against
the form player of the `paperlet` command."""

import ctypes
import json
import subprocess

import pytest

import paperlet
from paperlet import PaperletError, Status

from conftest import load_form, widget

ACTIONS = [
    [["@focus", "Qty", 5]],
    [["@focus", "Qty", 7], ["@key", "Qty", 7, "Down"], ["@key", "Qty", 7, "Down"]],
    [["@focus", "Qty", 0], ["@key", "Qty", 0, "Right"], ["@key", "UnitPrice", 0, "Left", "Shift"]],
    [["@tab"], ["@tab"], ["@tab"], ["@tab", "Shift"]],
    [["@key", "TotalTotal", None, 37], ["@key", "TotalTotal", None, "Down"]],
    [["@scroll", 3], ["@focus", "Description", 2], ["@scroll", 100]],
]


def command_dump(command, calls, tmp_path):
    path = tmp_path / "form.json"
    path.write_text(json.dumps(calls))
    out = subprocess.run([command, "dump", str(path)], capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
    return json.loads(out.stdout)


@pytest.mark.parametrize("actions", ACTIONS, ids=lambda a: " ".join(str(c[0]) for c in a))
def test_the_actions_leave_the_form_as_the_command_does(form, command, tmp_path, actions):
    calls = load_form("invoice.json") + actions
    heard = []
    for name in paperlet.event_names():
        form.on(name, lambda e: heard.append(dict(event=e.name, **e.fields)))
    assert form.play(calls) == []
    mine = form.dump()
    theirs = command_dump(command, calls, tmp_path)
    del theirs["calls"]
    assert mine.pop("calls") == []
    # The C interface's dump lists no events; its handler hears the same.
    assert mine.pop("events") == []
    assert heard == theirs.pop("events")
    assert mine == theirs


def test_what_the_actions_do(form):
    assert form.play(load_form("invoice.json")) == []
    form.focus("Qty", 7)
    assert form.dump()["focus"] == "Qty[7]"
    form.key("Qty", 7, "Down")  # the last row scrolls the lines
    d = form.dump()
    assert d["focus"] == "Qty[7]"
    assert widget(d, "InvoiceVScroll")["value"] == 1
    form.key("Qty", 7, "Right")
    assert form.dump()["focus"] == "UnitPrice[7]"
    form.key("UnitPrice", 7, 39, shift=True)
    form.scroll(0)
    assert widget(form.dump(), "InvoiceVScroll")["value"] == 0
    form.tab()
    form.tab(shift=True)
    form.scroll(-5)  # the thumb stops at the end
    assert widget(form.dump(), "InvoiceVScroll")["value"] == 0


@pytest.mark.parametrize(
    "action, status",
    [
        (lambda f: f.focus("NoSuchWidget"), Status.ELEMENT_NOT_LOADED),
        (lambda f: f.focus("Qty", 999), Status.ELEMENT_NOT_LOADED),
        (lambda f: f.key("Qty", 0, "Home"), Status.INVALID_ARG),
        (lambda f: f.key("Qty", 0, -1), Status.INVALID_ARG),
        (lambda f: f.key("NoSuchWidget", 0, "Down"), Status.ELEMENT_NOT_LOADED),
    ],
)
def test_the_actions_refuse_what_no_user_can_do(form, action, status):
    assert form.play(load_form("invoice.json")) == []
    with pytest.raises(PaperletError) as raised:
        action(form)
    assert raised.value.status == status


def test_the_grid_cannot_be_scrolled_before_it_is_shown(form):
    with pytest.raises(PaperletError) as raised:
        form.scroll(1)
    assert raised.value.status == Status.INVALID_ARG


def test_the_c_functions_check_their_arguments(form, lib):
    assert form.play(load_form("invoice.json")) == []
    h, bogus = form._handle, ctypes.c_void_p(0x1000)
    cases = [
        (lambda: lib.paperlet_user_focus(None, b"Qty", 0), Status.POINTER),
        (lambda: lib.paperlet_user_focus(h, None, 0), Status.POINTER),
        (lambda: lib.paperlet_user_focus(bogus, b"Qty", 0), Status.INVALID_ARG),
        (lambda: lib.paperlet_user_key(h, None, 0, 40, 0), Status.POINTER),
        (lambda: lib.paperlet_user_key(bogus, None, 0, 40, 0), Status.INVALID_ARG),
        (lambda: lib.paperlet_user_key(h, b"Qty", 0, 40, 2), Status.INVALID_ARG),
        (lambda: lib.paperlet_user_key(h, b"Qty", 0, 40, 0x80000001), Status.INVALID_ARG),
        (lambda: lib.paperlet_user_tab(h, 4), Status.INVALID_ARG),
        (lambda: lib.paperlet_user_tab(None, 0), Status.POINTER),
        (lambda: lib.paperlet_user_scroll(bogus, 0), Status.INVALID_ARG),
        (lambda: lib.paperlet_user_key(h, b"Qty", 0, 40, 1), 0),
        (lambda: lib.paperlet_user_tab(h, 1), 0),
    ]
    for call, status in cases:
        assert call() == status
    lib.paperlet_user_focus(h, b"NoSuchWidget", 3)
    assert lib.paperlet_last_error().decode() == (
        "paperlet_user_focus: 0x800A0154 Control array element does not exist: widget NoSuchWidget, index 3"
    )

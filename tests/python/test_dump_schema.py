"""The widget dump against schema/dump.schema.json, from the C interface and
from the command."""

import copy
import json
import subprocess

import pytest

import paperlet

from conftest import EXAMPLES, SOURCE_DIR, load_form

jsonschema = pytest.importorskip("jsonschema")

SCHEMA = json.loads((SOURCE_DIR / "schema" / "dump.schema.json").read_text())


@pytest.fixture(scope="module")
def validator():
    jsonschema.Draft202012Validator.check_schema(SCHEMA)
    return jsonschema.Draft202012Validator(SCHEMA)


def problems(validator, dump):
    return ["%s: %s" % (e.json_path, e.message) for e in validator.iter_errors(dump)]


FORMS = {
    "a new control": [],
    "invoice": load_form("invoice.json"),
    "items": load_form("items.json"),
    "invoice with the focus in the grid": load_form("invoice.json") + [["@focus", "Qty", 3], ["@scroll", 2]],
}


@pytest.mark.parametrize("name", FORMS)
def test_the_dump_of_the_c_interface_follows_the_schema(validator, name):
    with paperlet.Paperlet() as form:
        assert form.play(FORMS[name]) == []
        dump = form.dump()
    assert problems(validator, dump) == []


@pytest.mark.parametrize("name", ["invoice.json", "items.json"])
def test_the_dump_of_the_command_follows_the_schema(validator, command, name):
    out = subprocess.run([command, "dump", str(EXAMPLES / name)], capture_output=True, text=True, check=True)
    assert problems(validator, json.loads(out.stdout)) == []


def test_the_events_of_the_command_follow_the_schema(validator, command, tmp_path):
    form = tmp_path / "events.json"
    actions = [["@focus", "Qty", 7], ["@key", "Qty", 7, "Down"], ["@key", "Qty", 7, "Enter"],
               ["@doubleclick", "Tax", 2], ["@scroll", 16], ["@focus", "TotalTotal"]]
    form.write_text(json.dumps(load_form("invoice.json") + actions))
    out = subprocess.run([command, "dump", str(form)], capture_output=True, text=True, check=True)
    dump = json.loads(out.stdout)
    assert {e["event"] for e in dump["events"]} == {"focus_moved", "scrolled", "line_activated"}
    assert problems(validator, dump) == []
    for mistake in ({"event": "scrolled", "value": 1}, {"event": "line_activated", "column": "Qty", "row": 0, "line": None},
                    {"event": "clicked"}):
        wrong = copy.deepcopy(dump)
        wrong["events"].append(mistake)
        assert problems(validator, wrong) != [], mistake


def test_failed_calls_follow_the_schema(validator, command, tmp_path):
    form = tmp_path / "failing.json"
    form.write_text(json.dumps([["Width", "wide"], ["NoSuchMember"], 7, ["@key"], ["Height", 90]]))
    out = subprocess.run([command, "dump", str(form)], capture_output=True, text=True)
    assert out.returncode == 1
    dump = json.loads(out.stdout)
    assert [c["status"] != "0x00000000" for c in dump["calls"]] == [True, True, True, True, False]
    assert problems(validator, dump) == []


def invoice_dump():
    with paperlet.Paperlet() as form:
        form.play(load_form("invoice.json") + [["@focus", "Qty", 1]])
        dump = form.dump()
    dump["calls"] = [{"member": "Width", "status": "0x00000000"}, {"member": "Nope", "status": "0x80020006", "message": "Unknown name"}]
    return dump


def first(dump, kind):
    return next(w for w in dump["widgets"] if w["kind"] == kind)


# Ways a dump could go wrong, each of which the schema must catch.
MISTAKES = {
    "a field no kind has": lambda d: first(d, "TextBox").update(extra=1),
    "a field of another kind": lambda d: first(d, "Line").update(text="x"),
    "a field missing": lambda d: first(d, "CheckBox").pop("tabIndex"),
    "a kind that does not exist": lambda d: first(d, "Label").update(kind="Button"),
    "a colour in lower case": lambda d: first(d, "Shape").update(fillColor="0x00ffffff"),
    "a colour as a number": lambda d: d["surface"].update(backColor=16777215),
    "a fractional position": lambda d: first(d, "ComboBox").update(left=1.5),
    "a font without its size": lambda d: first(d, "Label")["font"].pop("size"),
    "a value out of its range": lambda d: first(d, "Shape").update(shape=6),
    "a widget name with a space": lambda d: d["tabOrder"].append("Texts [1]"),
    "a tab stop twice": lambda d: d["tabOrder"].append(d["tabOrder"][0]),
    "a focus that is no name": lambda d: d.update(focus=3),
    "a failed call without a message": lambda d: d["calls"][1].pop("message"),
    "a successful call with a message": lambda d: d["calls"][0].update(message="fine"),
    "a top-level key more": lambda d: d.update(extra=[]),
    "a top-level key missing": lambda d: d.pop("backdrop"),
    "a backdrop rectangle without its colour": lambda d: d["backdrop"].append({"x1": 0, "y1": 0, "x2": 1, "y2": 1}),
}


@pytest.mark.parametrize("mistake", MISTAKES)
def test_the_schema_catches(validator, mistake):
    dump = invoice_dump()
    assert problems(validator, dump) == []
    wrong = copy.deepcopy(dump)
    MISTAKES[mistake](wrong)
    assert problems(validator, wrong) != []

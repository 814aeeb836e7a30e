"""The member table through the C interface, as the module reads it."""

import ctypes
import re
import subprocess

import pytest

import paperlet
from paperlet import Status

from conftest import SOURCE_DIR


def described(command):
    """The member table as `paperlet members` prints it from the dispatch table."""
    out = subprocess.run([command, "members"], capture_output=True, text=True, check=True).stdout
    table = []
    for line in out.splitlines():
        slot, name, kind, dispid, params = re.match(r"\s*(\d+)\s+(\S+)\s+(\S+)\s+(0x[0-9A-F]{8})\s+(.*)$", line).groups()
        shown = [] if params == "()" else params.split(", ")
        table.append((int(slot), name, kind, int(dispid, 16), shown))
    return table


def test_the_metadata_is_the_table_the_dispatch_uses(command):
    from_c = [
        (
            m.slot,
            m.name,
            m.kind,
            m.dispid,
            ["[%s: %s]" % (p.name, p.type) if p.optional else "%s: %s" % (p.name, p.type) for p in m.params],
        )
        for m in paperlet.members()
    ]
    assert from_c == described(command)
    assert len(from_c) == 121


def test_names_are_found_in_any_letter_case():
    for asked, found in [("FormType", "FormType"), ("formtype", "FormType"), ("TBSETDIMENSIONS", "tbSetDimensions")]:
        assert paperlet.find_member(asked).name == found
    for name in ("", "NoSuchMember", "Form Type", "FormType\0", "Fórmtype", 12):
        assert paperlet.find_member(name) is None


def test_find_member_gives_slot_and_dispatch_id(lib):
    slot, dispid = ctypes.c_int32(-1), ctypes.c_uint32(1)
    assert lib.paperlet_find_member(b"addtrans", ctypes.byref(slot), ctypes.byref(dispid)) == 0
    assert (slot.value, dispid.value) == (108, 0x68030007)
    assert lib.paperlet_find_member(b"AddTrans", None, None) == 0
    # A name that no member has clears the outputs and says why.
    assert lib.paperlet_find_member(b"Nope", ctypes.byref(slot), ctypes.byref(dispid)) == Status.UNKNOWN_NAME
    assert (slot.value, dispid.value) == (0, 0)
    assert "Nope" in lib.paperlet_last_error().decode()
    assert lib.paperlet_find_member(None, ctypes.byref(slot), None) == Status.POINTER


def test_outside_the_table_the_metadata_says_so(lib):
    for slot in (0, -1, 122, 2**31 - 1):
        assert lib.paperlet_member_kind(slot) == 0
        assert lib.paperlet_member_param_count(slot) == -1
        assert lib.paperlet_member_param_name(slot, 0) is None
        assert lib.paperlet_member_param_type(slot, 0) == 0
        assert lib.paperlet_member_param_optional(slot, 0) == -1
    # AddTrans (slot 108) has nine parameters, 0 to 8.
    for index in (-1, 9, 2**31 - 1):
        assert lib.paperlet_member_param_name(108, index) is None
        assert lib.paperlet_member_param_type(108, index) == 0
        assert lib.paperlet_member_param_optional(108, index) == -1
    assert lib.paperlet_member_param_count(27) == 0  # Start


def test_parameters_of_some_members():
    cases = {
        "Start": ("method", []),
        "FormType": ("put", [("value", "Int32", False)]),
        "TextBox": ("put", [("Index", "Int16", False), ("value", "String", False)]),
        "cFontBold": ("put", [("value", "Bool", False)]),
        "AddTrans": (
            "put",
            [(n, t, True) for n, t in [("INo", "String"), ("Desc", "String"), ("Un", "String")]]
            + [(n, "Double", True) for n in ("Qt", "UP", "Disc", "ST", "Tx")]
            + [("Total", "Double", False)],
        ),
    }
    for name, (kind, params) in cases.items():
        m = paperlet.find_member(name)
        assert m.kind == kind, name
        assert [(p.name, p.type, p.optional) for p in m.params] == params, name


def test_version_is_the_project_version(lib):
    project = re.search(r"project\(paperlet VERSION (\d+)\.(\d+)\.(\d+)", (SOURCE_DIR / "CMakeLists.txt").read_text())
    parts = [ctypes.c_int32(-1) for _ in range(3)]
    text = lib.paperlet_version(*(ctypes.byref(p) for p in parts)).decode()
    assert text == paperlet.version() == ".".join(project.groups())
    assert [p.value for p in parts] == [int(g) for g in project.groups()]

"""Statuses of the C interface that the module's own calls do not reach."""

import ctypes
import json
import threading

from paperlet import Status

from conftest import run_python

# Every call with a handle that paperlet_create never returned, in a fresh
# process where no control exists yet.
BEFORE_ANY_CONTROL = r"""
import ctypes, json
from paperlet import _native
lib = _native.library()
bogus = ctypes.c_void_p(0x1000)
out = ctypes.c_void_p()
arr = (_native.Variant * 1)()
seen = {
    "invoke": lib.paperlet_invoke(bogus, b"Width", arr, 0),
    "invoke_dispid": lib.paperlet_invoke_dispid(bogus, 0x68030047, arr, 0),
    "invoke_slot": lib.paperlet_invoke_slot(bogus, 39, arr, 0),
    "unknown_name": lib.paperlet_invoke(bogus, b"NoSuchMember", arr, 0),
    "destroy": lib.paperlet_destroy(bogus),
    "dump": lib.paperlet_dump_json(bogus, ctypes.byref(out)),
    "render_png": lib.paperlet_render_png(bogus, b"x.png", 1.0),
    "render_rgba": lib.paperlet_render_rgba(bogus, 1.0, None, 0, None, None),
    "set_visible": lib.paperlet_set_visible(bogus, 1),
    "set_right_to_left": lib.paperlet_set_right_to_left(bogus, 1),
    "qwidget": lib.paperlet_qwidget(bogus, ctypes.byref(out)),
    "focus": lib.paperlet_user_focus(bogus, b"Qty", 0),
    "tab": lib.paperlet_user_tab(bogus, 0),
}
message = lib.paperlet_last_error().decode()
seen["process_events"] = lib.paperlet_process_events()
print(json.dumps({"seen": seen, "message": message}))
"""


def test_a_made_up_handle_is_a_bad_handle_before_any_control_exists():
    run = run_python(BEFORE_ANY_CONTROL)
    assert run.returncode == 0, run.stderr
    result = json.loads(run.stdout)
    seen = result.pop("seen")
    assert seen.pop("process_events") == 0
    assert seen == {name: Status.INVALID_ARG for name in seen}
    assert result["message"] == "paperlet_user_tab: 0x80070057 Invalid argument: not a live control handle"


def test_a_made_up_handle_is_a_bad_handle_on_any_thread(form, lib):
    bogus = ctypes.c_void_p(0x1000)
    seen = {}

    def worker():
        seen["invoke"] = lib.paperlet_invoke(bogus, b"Width", None, 0)
        seen["live handle"] = lib.paperlet_invoke(form._handle, b"Start", None, 0)
        seen["process_events"] = lib.paperlet_process_events()

    assert lib.paperlet_invoke(bogus, b"Width", None, 0) == Status.INVALID_ARG
    t = threading.Thread(target=worker)
    t.start()
    t.join()
    assert seen == {
        "invoke": Status.INVALID_ARG,
        "live handle": Status.WRONG_THREAD,
        "process_events": Status.WRONG_THREAD,
    }

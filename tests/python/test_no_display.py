"""A display that points at nothing: the library draws offscreen, refuses only
to show a window, and keeps the toolkit's notes off the host's stderr."""

import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

from paperlet import Status

from conftest import EXAMPLES


def dead_display():
    """A display number with no server: no socket of it in /tmp/.X11-unix."""
    for n in range(7391, 7491):
        if not Path("/tmp/.X11-unix/X%d" % n).exists():
            return ":%d" % n
    pytest.skip("every display number tried has a server")


def without_display(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "PAPERLET_QT_MESSAGES")}
    env.update(DISPLAY=dead_display(), **extra)
    return env


HOST = r"""
import ctypes, json, paperlet
from paperlet import _native
seen = {}
try:
    with paperlet.Paperlet() as form:
        form.Width = 64
        form.Height = 32
        seen["width"] = form.render_image().width
        try:
            form.set_visible(True)
            seen["shown"] = True
        except paperlet.PaperletError as e:
            seen["status"], seen["message"] = e.status, e.message
        form.set_visible(False)
        lib = _native.library()
        seen["c_status"] = lib.paperlet_set_visible(form._handle, 1) & 0xFFFFFFFF
        seen["c_message"] = lib.paperlet_last_error().decode()
except Exception as e:
    seen["raised"] = repr(e)
print(json.dumps(seen))
"""


def test_a_host_without_a_display_draws_and_is_refused_a_window():
    env = without_display()
    run = subprocess.run([sys.executable, "-c", HOST], env=env, capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    seen = json.loads(run.stdout)
    why = "no display to show the form on (cannot connect to DISPLAY=%s)" % env["DISPLAY"]
    assert seen == {
        "width": 64,
        "status": Status.NOT_IMPLEMENTED,
        "message": why,
        "c_status": Status.NOT_IMPLEMENTED,
        "c_message": "paperlet_set_visible: 0x80004001 Not implemented: " + why,
    }
    # Neither the failed connection nor the missing runtime folder is told.
    assert "qt.qpa" not in run.stderr and "XDG_RUNTIME_DIR" not in run.stderr, run.stderr


def test_the_toolkit_s_notes_are_told_when_asked_for():
    run = subprocess.run([sys.executable, "-c", HOST], env=without_display(PAPERLET_QT_MESSAGES="1"),
                         capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    assert "XDG_RUNTIME_DIR" in run.stderr


@pytest.mark.parametrize("command, status, told", [
    ("show", 2, "paperlet: no display to show the form on (cannot connect to DISPLAY="),
    ("render", 0, ""),
])
def test_the_command_without_a_display(command, tmp_path, status, told, request):
    path = os.environ.get("PAPERLET_COMMAND")
    if not path:
        pytest.skip("PAPERLET_COMMAND is not set")
    args = [path, command, str(EXAMPLES / "invoice.json"), "--locale", "en_US"]
    if command == "render":
        args += ["-o", str(tmp_path / "invoice.png")]
    run = subprocess.run(args, env=without_display(), capture_output=True, text=True, timeout=60)
    assert run.returncode == status, run.stderr
    if told:
        assert run.stderr.startswith(told), run.stderr
    assert "qt.qpa" not in run.stderr, run.stderr

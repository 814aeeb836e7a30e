"""Shared fixtures of the Python module's tests.

The library comes from PAPERLET_LIBRARY and the command from PAPERLET_COMMAND,
which ctest sets to the build's; the module itself from python/ in the source
tree (PYTHONPATH).
"""

import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE_DIR = Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE_DIR / "examples"

import paperlet  # noqa: E402
from paperlet import _native  # noqa: E402


@pytest.fixture
def form():
    with paperlet.Paperlet() as f:
        yield f


@pytest.fixture(scope="session")
def lib():
    """The raw library, for what the module hides: NULL pointers, buffers, modifiers."""
    return _native.library()


@pytest.fixture(scope="session")
def command():
    path = os.environ.get("PAPERLET_COMMAND")
    if not path:
        pytest.skip("PAPERLET_COMMAND is not set")
    return path


def load_form(name):
    return json.loads((EXAMPLES / name).read_text(encoding="utf-8"))


def widget(dump, name):
    for w in dump["widgets"]:
        if w["name"] == name:
            return w
    raise AssertionError("no widget %s in the dump" % name)


def run_python(code, **env):
    """Runs `code` in a fresh interpreter with this one's module and library."""
    return subprocess.run(
        [sys.executable, "-c", code],
        env={**os.environ, **env},
        capture_output=True,
        text=True,
        timeout=120,
    )

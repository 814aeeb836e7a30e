"""The example script that renders every form of a folder."""

import io
import os
import shutil
import subprocess
import sys

import pytest

from conftest import EXAMPLES, SOURCE_DIR

SCRIPT = SOURCE_DIR / "python" / "examples" / "render_forms.py"
sys.path.insert(0, str(SCRIPT.parent))
import render_forms  # noqa: E402


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def test_every_form_of_the_folder_becomes_a_png(tmp_path):
    forms = tmp_path / "forms"
    forms.mkdir()
    for name in ("invoice.json", "items.json"):
        shutil.copy(EXAMPLES / name, forms)
    (forms / "broken.json").write_text("[[")
    (forms / "failing.json").write_text('[["Width", 120], ["Height", "tall"], ["Height", 60]]')
    (forms / "notes.txt").write_text("not a form")
    # Run as a user runs it: the module found beside the script, the library
    # through PAPERLET_LIBRARY.
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    run = subprocess.run(
        [sys.executable, str(SCRIPT), str(forms), "-o", str(tmp_path / "out"), "--scale", "2"],
        env=env, capture_output=True, text=True, timeout=120,
    )
    assert run.returncode == 2, run.stderr
    assert sorted(p.name for p in (tmp_path / "out").iterdir()) == ["failing.png", "invoice.png", "items.png"]
    assert png_size(tmp_path / "out" / "failing.png") == (240, 120)
    assert png_size(tmp_path / "out" / "invoice.png") == (1280, 784)
    assert "broken.json" in run.stderr
    assert "failing.json: call 2: Height: argument 1 'tall': 0x80020005 Type mismatch" in run.stderr
    assert "4 forms rendered" in run.stdout
    assert "\r" not in run.stdout  # no bar: stdout is no terminal


class Terminal(io.StringIO):
    def __init__(self, tty):
        super().__init__()
        self.tty = tty

    def isatty(self):
        return self.tty


@pytest.mark.parametrize(
    "total, tty, shown",
    [(render_forms.LONG_BATCH - 1, True, False), (render_forms.LONG_BATCH, True, True), (200, False, False)],
)
def test_a_long_batch_on_a_terminal_shows_its_progress(total, tty, shown):
    stream = Terminal(tty)
    progress = render_forms.Progress(total, stream, width=10)
    progress.update(total // 2, "half.json")
    progress.clear()
    if shown:
        assert stream.getvalue() == "\r\x1b[K[#####.....] %d/%d half.json\r\x1b[K" % (total // 2, total)
    else:
        assert stream.getvalue() == ""

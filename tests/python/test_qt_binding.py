"""The form in a window of a PyQt6 application: form.qwidget()."""

import subprocess
import sys

import pytest

import paperlet
from conftest import EXAMPLES, SOURCE_DIR

pytest.importorskip("PyQt6.QtWidgets", reason="Debian's python3-pyqt6 is not installed (scripts/install-deps.sh)")

# A host as a PyQt6 application writes it: its own QApplication first, its
# window with a layout, and the form's widget placed in it.
HOST = r'''
import sys
from PyQt6 import sip
from PyQt6.QtGui import QImage
from PyQt6.QtWidgets import QApplication, QLabel, QVBoxLayout, QWidget

app = QApplication(sys.argv)
import paperlet

window = QWidget()
layout = QVBoxLayout(window)
layout.addWidget(QLabel("Invoice 10482"))
form = paperlet.Paperlet()
form.play_json(open(sys.argv[1], "rb").read())
widget = form.qwidget()
layout.addWidget(widget)
# A new window takes at most two thirds of the screen; this one shows the
# whole form.
window.resize(window.sizeHint())
window.show()
app.processEvents()

assert isinstance(widget, QWidget) and widget.metaObject().className() == "paperlet::Paperlet"
assert widget.window() is window and widget.isVisible()
assert QApplication.instance() is app, "the form made an application of its own"

shown = widget.grab().toImage().convertToFormat(QImage.Format.Format_RGBA8888)
drawn = form.render_image()
assert (shown.width(), shown.height()) == (drawn.width, drawn.height), (shown.size(), drawn.width, drawn.height)
assert shown.constBits().asstring(shown.sizeInBytes()) == drawn.pixels, "the widget shows another picture"

# The form's events reach the host through its own event loop.
opened = []
form.on("line_activated", lambda event: opened.append((event.column, event.row, event.line)))
form.double_click("Qty", 0)
app.processEvents()
assert opened == [("Qty", 0, 1)], opened

# The widget is the form's: closing the form takes it out of the window,
# and the binding knows it is gone.
form.close()
assert layout.count() == 1 and sip.isdeleted(widget)
print("ok")
'''


def test_a_pyqt6_window_holds_the_form_and_shows_its_picture(tmp_path):
    host = tmp_path / "host.py"
    host.write_text(HOST)
    ran = subprocess.run([sys.executable, str(host), str(EXAMPLES / "invoice.json")], capture_output=True, text=True,
                         timeout=60)
    assert ran.returncode == 0 and ran.stdout.strip() == "ok", ran.stdout + ran.stderr


def test_the_application_the_library_made_is_the_binding_s(form):
    from PyQt6.QtWidgets import QApplication, QWidget

    widget = form.qwidget()
    assert isinstance(widget, QWidget)
    assert QApplication.instance() is not None
    assert widget.metaObject().className() == "paperlet::Paperlet"
    assert form.qwidget(binding="PyQt6") is not None


def test_what_cannot_give_a_widget_says_why(form):
    with pytest.raises(ValueError, match="no Qt binding 'Tk'"):
        form.qwidget(binding="Tk")
    form.close()
    with pytest.raises(paperlet.PaperletError) as raised:
        form.qwidget()
    assert raised.value.status == paperlet.Status.INVALID_ARG


def test_the_example_window_shows_a_form(tmp_path):
    example = SOURCE_DIR / "python" / "examples" / "qt_window.py"
    ran = subprocess.run([sys.executable, str(example), str(EXAMPLES / "invoice.json"), "--quit-after", "20"],
                         capture_output=True, text=True, timeout=60)
    assert ran.returncode == 0 and "shown: invoice.json" in ran.stdout, ran.stdout + ran.stderr


@pytest.mark.parametrize(
    "maps, found",
    [
        ("7f0-7f1 r-xp 0 08:01 1 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
         "7f2-7f3 r--p 0 08:01 1 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n", 1),
        ("7f0-7f1 r-xp 0 08:01 1 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
         "7f2-7f3 r-xp 0 08:01 2 /venv/PyQt6/Qt6/lib/libQt6Core.so.6\n", 2),
        ("7f0-7f1 rw-p 0 00:00 0 \n7f2-7f3 r-xp 0 08:01 3 /usr/lib/libc.so.6\n", 0),
    ],
)
def test_two_qt_libraries_in_the_process_are_told(maps, found):
    import paperlet.qt

    assert len(paperlet.qt.qt_core_libraries(maps)) == found

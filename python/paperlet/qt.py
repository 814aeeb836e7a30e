"""The form in a window of a Python Qt application (PyQt6 or PySide6).

    from PyQt6.QtWidgets import QApplication, QVBoxLayout, QWidget
    import paperlet

    app = QApplication([])
    window = QWidget()
    layout = QVBoxLayout(window)
    form = paperlet.Paperlet()
    ...                             # the form's calls
    layout.addWidget(form.qwidget())
    window.show()
    app.exec()

The widget is the library's own Qt widget, seen through the binding the host
imported; it shares the host's QApplication (a form made before the host's
application makes one, which QApplication.instance() then gives). Both must
use the same Qt libraries, as Debian's python3-pyqt6 and the library do.

The widget belongs to the form: it lives until form.close() (or until the
form is collected), which deletes it and so takes it out of the host's
window; the binding then knows it is gone. Keep the form as long as a window
shows its widget, and close the form before the window that holds it is
deleted.
"""

import ctypes
import os
import sys
from typing import Any, Optional, Set

from . import _native

# The bindings, in the order tried when the host has imported neither.
BINDINGS = ("PyQt6", "PySide6")


def _binding(name: Optional[str]) -> str:
    if name is not None:
        if name not in BINDINGS:
            raise ValueError("no Qt binding %r; the bindings are %s" % (name, ", ".join(BINDINGS)))
        return name
    imported = [b for b in BINDINGS if b + ".QtWidgets" in sys.modules]
    if imported:
        return imported[0]
    for b in BINDINGS:
        try:
            __import__(b + ".QtWidgets")
            return b
        except ImportError:
            continue
    raise ImportError("paperlet.qt needs PyQt6 or PySide6 built on the system's Qt (Debian's python3-pyqt6)")


def qt_core_libraries(maps: str) -> Set[str]:
    """The files of Qt's core library mapped into a process, from the text
    of its /proc/PID/maps."""
    found = set()
    for line in maps.splitlines():
        fields = line.split(None, 5)
        path = fields[5] if len(fields) == 6 else ""
        if os.path.basename(path).startswith("libQt6Core.so"):
            found.add(os.path.realpath(path))
    return found


def _check_one_qt() -> None:
    """Two copies of Qt in one process (a binding that brings its own) cannot
    share widgets: a widget of one is garbage to the other."""
    try:
        with open("/proc/self/maps") as f:
            cores = qt_core_libraries(f.read())
    except OSError:
        return
    if len(cores) > 1:
        raise RuntimeError(
            "libpaperlet and the Qt binding use different Qt libraries (%s): a widget cannot pass between them; "
            "use a binding built on the system's Qt (Debian's python3-pyqt6)" % ", ".join(sorted(cores))
        )


def widget(form: Any, binding: Optional[str] = None) -> Any:
    """The form's widget as a QWidget of `binding` ("PyQt6" or "PySide6"),
    by default of the one the host imported. Raises PaperletError for a
    closed form or a library without Qt widgets."""
    from ._control import _check

    name = _binding(binding)
    lib = _native.library()
    pointer = ctypes.c_void_p()
    _check(lib, lib.paperlet_qwidget(form._live(), ctypes.byref(pointer)))
    _check_one_qt()
    if name == "PyQt6":
        from PyQt6 import sip
        from PyQt6.QtWidgets import QWidget

        return sip.wrapinstance(pointer.value, QWidget)
    import shiboken6
    from PySide6.QtWidgets import QWidget

    return shiboken6.wrapInstance(pointer.value, QWidget)

# The types of paperlet.qt (qt.py), for type checkers: what it returns is a
# QWidget of the binding the host chose, PyQt6's or PySide6's.
from typing import Any, Optional, Set, Tuple

from . import Paperlet

BINDINGS: Tuple[str, ...]

def qt_core_libraries(maps: str) -> Set[str]: ...
def widget(form: Paperlet, binding: Optional[str] = None) -> Any: ...

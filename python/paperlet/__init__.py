"""Paperlet for Python: business document forms through libpaperlet's C interface.

    import paperlet

    with paperlet.Paperlet() as form:
        form.Width = 640
        form.Height = 400
        form.Start()
        ...
        form.Finish()
        form.render_png("form.png")

The library is found through PAPERLET_LIBRARY, else beside this package, else
by the system's loader. The member table comes from the library itself.
"""

from ._control import KEYS, Event, Failure, Image, Paperlet, PaperletError, Status, event_names
from ._members import Member, Param, find_member, members
from . import _native
from ._batch import RenderResult, render_many, use_locale

# The module's version, that of the library it is made with (version()).
__version__ = "0.1.0"

# Shown as paperlet.PaperletError, paperlet.Paperlet, ... in tracebacks.
for _public in (Event, Failure, Image, Paperlet, PaperletError, Status, Member, Param, RenderResult):
    _public.__module__ = __name__
del _public

__all__ = [
    "Event",
    "Failure",
    "Image",
    "Member",
    "Param",
    "Paperlet",
    "PaperletError",
    "RenderResult",
    "Status",
    "KEYS",
    "event_names",
    "find_member",
    "members",
    "render_many",
    "use_locale",
    "library_path",
    "version",
]


def version() -> str:
    """The library's version, "MAJOR.MINOR.PATCH"."""
    return _native.library().paperlet_version(None, None, None).decode()


def library_path() -> str:
    """The path the library was loaded from."""
    return _native.library().paperlet_path

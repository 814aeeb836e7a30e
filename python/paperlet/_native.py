"""Finds libpaperlet and declares its C functions for ctypes."""

import ctypes
import ctypes.util
import os
import threading
from pathlib import Path

LIBRARY_VARIABLE = "PAPERLET_LIBRARY"

VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BSTR, VT_BOOL, VT_UTF8 = 0, 2, 3, 5, 8, 11, 30
KIND_METHOD, KIND_PROPERTY_PUT = 1, 4
MODIFIER_SHIFT = 1


class _Value(ctypes.Union):
    _fields_ = [
        ("i2", ctypes.c_int16),
        ("i4", ctypes.c_int32),
        ("r8", ctypes.c_double),
        ("boolean", ctypes.c_int16),
        ("utf16", ctypes.c_void_p),
        ("utf8", ctypes.c_void_p),
    ]


class Variant(ctypes.Structure):
    _fields_ = [
        ("vt", ctypes.c_uint16),
        ("reserved", ctypes.c_uint16),
        ("length", ctypes.c_int32),
        ("value", _Value),
    ]


class FocusMoved(ctypes.Structure):
    _fields_ = [("widget", ctypes.c_char_p), ("index", ctypes.c_int32), ("line", ctypes.c_int32)]


class LineActivated(ctypes.Structure):
    _fields_ = [("column", ctypes.c_char_p), ("row", ctypes.c_int32), ("line", ctypes.c_int32)]


class Scrolled(ctypes.Structure):
    _fields_ = [("value", ctypes.c_int32), ("first_line", ctypes.c_int32)]


class _EventData(ctypes.Union):
    _fields_ = [("focus_moved", FocusMoved), ("line_activated", LineActivated), ("scrolled", Scrolled)]


class Event(ctypes.Structure):
    """paperlet_event: `kind` says which member of `data` holds the event."""

    _fields_ = [("kind", ctypes.c_int32), ("data", _EventData)]


class PdfOptions(ctypes.Structure):
    """paperlet_pdf_options."""

    _fields_ = [
        ("struct_size", ctypes.c_size_t),
        ("page_size", ctypes.c_char_p),
        ("title", ctypes.c_char_p),
        ("author", ctypes.c_char_p),
        ("archival", ctypes.c_int32),
        ("date", ctypes.c_int32),
        ("created", ctypes.c_int64),
    ]


PDF_DATE_NONE, PDF_DATE_GIVEN = 0, 1

# paperlet_event_handler
EVENT_HANDLER = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(Event), ctypes.c_void_p)

# paperlet_play_failure_handler
PLAY_FAILURE_HANDLER = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_uint32,
                                        ctypes.c_char_p)

_handle = ctypes.c_void_p
_status = ctypes.c_uint32
_i32 = ctypes.c_int32
_u32 = ctypes.c_uint32
_i32p = ctypes.POINTER(ctypes.c_int32)
_u32p = ctypes.POINTER(ctypes.c_uint32)
_bytes = ctypes.POINTER(ctypes.c_uint8)
_args = ctypes.POINTER(Variant)

_PROTOTYPES = {
    "paperlet_create": (_status, [ctypes.c_void_p, ctypes.POINTER(_handle)]),
    "paperlet_destroy": (_status, [_handle]),
    "paperlet_invoke": (_status, [_handle, ctypes.c_char_p, _args, ctypes.c_size_t]),
    "paperlet_invoke_dispid": (_status, [_handle, _u32, _args, ctypes.c_size_t]),
    "paperlet_invoke_slot": (_status, [_handle, _i32, _args, ctypes.c_size_t]),
    "paperlet_last_error": (ctypes.c_char_p, []),
    "paperlet_status_message": (ctypes.c_char_p, [_status]),
    "paperlet_render_png": (_status, [_handle, ctypes.c_char_p, ctypes.c_double]),
    "paperlet_render_svg": (_status, [_handle, ctypes.c_char_p]),
    "paperlet_print_pdf": (_status, [_handle, ctypes.c_char_p, ctypes.c_char_p]),
    "paperlet_print_pdf_ex": (_status, [_handle, ctypes.c_char_p, ctypes.POINTER(PdfOptions)]),
    "paperlet_render_image": (_status, [_handle, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_double]),
    "paperlet_render_rgba": (_status, [_handle, ctypes.c_double, _bytes, ctypes.c_size_t, _i32p, _i32p]),
    "paperlet_render_rgba_alloc": (_status, [_handle, ctypes.c_double, ctypes.POINTER(_bytes), _i32p, _i32p]),
    "paperlet_free_image": (None, [_bytes]),
    "paperlet_dump_json": (_status, [_handle, ctypes.POINTER(ctypes.c_void_p)]),
    "paperlet_free_string": (None, [ctypes.c_void_p]),
    "paperlet_play_json": (_status, [_handle, ctypes.c_char_p, ctypes.c_size_t]),
    "paperlet_play_json_each": (_status, [_handle, ctypes.c_char_p, ctypes.c_size_t, PLAY_FAILURE_HANDLER,
                                          ctypes.c_void_p]),
    "paperlet_qwidget": (_status, [_handle, ctypes.POINTER(ctypes.c_void_p)]),
    "paperlet_set_visible": (_status, [_handle, ctypes.c_int]),
    "paperlet_set_right_to_left": (_status, [_handle, ctypes.c_int]),
    "paperlet_process_events": (_status, []),
    "paperlet_user_focus": (_status, [_handle, ctypes.c_char_p, _i32]),
    "paperlet_user_key": (_status, [_handle, ctypes.c_char_p, _i32, _i32, _u32]),
    "paperlet_user_tab": (_status, [_handle, _u32]),
    "paperlet_user_scroll": (_status, [_handle, _i32]),
    "paperlet_user_double_click": (_status, [_handle, ctypes.c_char_p, _i32]),
    "paperlet_set_event_handler": (_status, [_handle, EVENT_HANDLER, ctypes.c_void_p]),
    "paperlet_event_name": (ctypes.c_char_p, [_i32]),
    "paperlet_member_count": (_i32, []),
    "paperlet_member_name": (ctypes.c_char_p, [_i32]),
    "paperlet_member_dispid": (_u32, [_i32]),
    "paperlet_member_kind": (_i32, [_i32]),
    "paperlet_member_param_count": (_i32, [_i32]),
    "paperlet_member_param_name": (ctypes.c_char_p, [_i32, _i32]),
    "paperlet_member_param_type": (ctypes.c_uint16, [_i32, _i32]),
    "paperlet_member_param_optional": (_i32, [_i32, _i32]),
    "paperlet_find_member": (_status, [ctypes.c_char_p, _i32p, _u32p]),
    "paperlet_version": (ctypes.c_char_p, [_i32p, _i32p, _i32p]),
}


def candidates():
    """The places tried for the library, in order.

    PAPERLET_LIBRARY, when set, is the only one: a host that names a library
    means that one. Otherwise the library that an install put beside this
    package, one copied into the package's folder, and then whatever the
    system's loader finds (LD_LIBRARY_PATH, the loader's cache).
    """
    named = os.environ.get(LIBRARY_VARIABLE)
    if named:
        return [named]
    here = Path(__file__).resolve().parent
    found = []
    try:
        from . import _installed

        found.append(os.path.normpath(str(here / _installed.LIBRARY)))
    except ImportError:
        pass
    found.extend(str(p) for p in sorted(here.glob("libpaperlet.so*")))
    found.append("libpaperlet.so")
    system = ctypes.util.find_library("paperlet")
    if system:
        found.append(system)
    return found


_lock = threading.Lock()
_library = None


def library():
    """The loaded library with its functions declared; loaded on first use."""
    global _library
    with _lock:
        if _library is None:
            _library = _load()
        return _library


def _load():
    problems = []
    for path in candidates():
        try:
            lib = ctypes.CDLL(path)
        except OSError as e:
            problems.append("%s: %s" % (path, e))
            continue
        for name, (restype, argtypes) in _PROTOTYPES.items():
            try:
                fn = getattr(lib, name)
            except AttributeError:
                raise OSError("%s has no %s: it is older than this module" % (path, name)) from None
            fn.restype = restype
            fn.argtypes = argtypes
        lib.paperlet_path = path
        return lib
    raise OSError(
        "libpaperlet not found; set %s to its path. Tried:\n  %s" % (LIBRARY_VARIABLE, "\n  ".join(problems))
    )

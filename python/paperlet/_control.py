"""A Paperlet control driven through the C interface."""

import ctypes
import datetime
import enum
import inspect
import json
import math
import operator
import textwrap
import threading
import time
from dataclasses import dataclass
from typing import Callable, Dict, List, Optional, Union

from . import _member_docs, _native
from ._members import Member, find_member, members


class Status(enum.IntEnum):
    """The statuses of the interface, the automation platform's standard codes."""

    OK = 0x00000000
    OVERFLOW = 0x8002000A
    SUBSCRIPT_OUT_OF_RANGE = 0x8002000B
    TYPE_MISMATCH = 0x80020005
    INVALID_PROPERTY_VALUE = 0x800A017C
    UNKNOWN_NAME = 0x80020006
    MEMBER_NOT_FOUND = 0x80020003
    BAD_PARAM_COUNT = 0x8002000E
    PARAM_NOT_OPTIONAL = 0x8002000F
    BAD_VAR_TYPE = 0x80020008
    OUT_OF_MEMORY = 0x8007000E
    NOT_IMPLEMENTED = 0x80004001
    POINTER = 0x80004003
    INVALID_ARG = 0x80070057
    WRONG_THREAD = 0x8001010E
    UNEXPECTED = 0x8000FFFF
    ELEMENT_NOT_LOADED = 0x800A0154
    ELEMENT_ALREADY_LOADED = 0x800A0168


class PaperletError(Exception):
    """A call that failed: `status` is its status; `message` what went wrong,
    the library's detail when it gives one ("no page size 'A3' (A4, Letter,
    Legal, A5)"), else the status's short message ("Type mismatch"); and str()
    the whole account of it as the library gives it, with the call and the
    status: "Width: 0x80020005 Type mismatch"."""

    def __init__(self, status: int, detail: str = ""):
        try:
            status = Status(status)
        except ValueError:
            pass
        self.status = status
        short = _native.library().paperlet_status_message(status).decode("utf-8", "replace")
        self.detail = detail or "0x%08X %s" % (status, short)
        # "WHERE: 0xSTATUS Short message: what went wrong"
        head = "0x%08X %s: " % (status, short)
        at = self.detail.find(head)
        self.message = self.detail[at + len(head):] if at >= 0 else short
        super().__init__(self.detail)

    def __reduce__(self):
        # Sent as it was made, to another process (a batch's worker).
        return (PaperletError, (int(self.status), self.detail))


def _refused(status: int, where: str, why: str) -> PaperletError:
    """A failure found on this side, told as the library tells its own."""
    message = _native.library().paperlet_status_message(status).decode("utf-8", "replace")
    return PaperletError(status, "%s: 0x%08X %s: %s" % (where, status, message, why))


@dataclass(frozen=True)
class Image:
    """The form drawn: 8-bit red, green, blue and alpha a pixel, not
    premultiplied, `width` * 4 bytes a row from the top."""

    width: int
    height: int
    pixels: bytes

    def pixel(self, x: int, y: int) -> tuple:
        at = (y * self.width + x) * 4
        return tuple(self.pixels[at : at + 4])


@dataclass(frozen=True)
class Failure:
    """A call of a played form that failed; `number` counts from 1."""

    number: int
    member: str
    error: PaperletError


# The keys the form player names; any other is a virtual-key code.
KEYS = {"left": 37, "up": 38, "right": 39, "down": 40, "tab": 9, "enter": 13}


class Event:
    """One event of a form: `name` ("line_activated") and its fields as
    attributes (`column`, `row`, `line`), None where the library says none."""

    __slots__ = ("name", "fields")

    def __init__(self, name: str, **fields):
        object.__setattr__(self, "name", name)
        object.__setattr__(self, "fields", fields)

    def __getattr__(self, field: str):
        try:
            return self.fields[field]
        except KeyError:
            raise AttributeError("%s has no field %r" % (self.name, field)) from None

    def __setattr__(self, name, value):
        raise AttributeError("an event is read-only")

    def __eq__(self, other):
        return isinstance(other, Event) and (self.name, self.fields) == (other.name, other.fields)

    def __hash__(self):
        return hash((self.name, tuple(sorted(self.fields.items()))))

    def __repr__(self):
        inner = ", ".join("%s=%r" % kv for kv in self.fields.items())
        return "Event(%r%s)" % (self.name, ", " + inner if inner else "")


def event_names() -> List[str]:
    """The events a form raises, as the library names them, in number order."""
    lib = _native.library()
    names, kind = [], 1
    while True:
        name = lib.paperlet_event_name(kind)
        if name is None:
            return names
        names.append(name.decode("ascii"))
        kind += 1


def _event_of(lib, c_event) -> Event:
    """A paperlet_event as an Event: the member of its data named as the
    event is, each of its fields by name, -1 as None."""
    name = lib.paperlet_event_name(c_event.kind).decode("ascii")
    fields = {}
    data = getattr(c_event.data, name, None)
    if data is not None:
        for field, _ in data._fields_:
            value = getattr(data, field)
            if isinstance(value, bytes):
                value = value.decode("utf-8", "replace")
            elif value == -1:
                value = None
            fields[field] = value
    return Event(name, **fields)


# What the event handlers raised, per thread, until the call of this module
# that was running (or the next one) raises it: a handler's exception must
# not vanish in the C library's callback, which cannot pass it on.
_handler_errors = threading.local()


def _raise_handler_error() -> None:
    errors = getattr(_handler_errors, "pending", None)
    if errors:
        _handler_errors.pending = []
        first = errors[0]
        if hasattr(first, "add_note"):
            for later in errors[1:]:
                first.add_note("another event handler raised too: %r" % (later,))
        raise first

_INT32 = range(-(2**31), 2**31)


def _check(lib, status: int) -> None:
    _raise_handler_error()
    if status != 0:
        raise PaperletError(status, lib.paperlet_last_error().decode("utf-8", "replace"))


def _c_text(text, what: str) -> bytes:
    """A text as the C interface takes it: UTF-8 ending at its first zero,
    so a text with one inside would be cut short and is refused."""
    if not isinstance(text, str):
        raise TypeError("%s must be a str, not %s" % (what, type(text).__name__))
    if "\0" in text:
        raise ValueError("%s holds a NUL character" % what)
    return text.encode("utf-8")


def _seconds(timestamp) -> Optional[int]:
    """The seconds since 1970 UTC a PDF's date is, from print_pdf's
    `timestamp`; None for no date."""
    if timestamp is None or timestamp is False:
        return None
    if timestamp is True:
        return int(time.time())
    if isinstance(timestamp, datetime.datetime):
        if timestamp.tzinfo is None:
            raise ValueError("timestamp must be an aware datetime (with tzinfo): a naive one names no moment")
        return math.floor(timestamp.timestamp())
    if isinstance(timestamp, (int, float)):
        return math.floor(timestamp)
    raise TypeError("timestamp must be a bool, a number of seconds or a datetime, not %s" % type(timestamp).__name__)


def _variant(value, position: int, keep: list) -> _native.Variant:
    """One argument as the C interface takes it; `keep` holds what must
    outlive the call."""
    v = _native.Variant()
    if value is None:
        v.vt = _native.VT_EMPTY
    elif isinstance(value, bool):
        v.vt = _native.VT_BOOL
        v.value.boolean = -1 if value else 0
    elif isinstance(value, str):
        data = value.encode("utf-8", "surrogatepass")
        buf = ctypes.create_string_buffer(data, len(data) + 1)
        keep.append(buf)
        v.vt = _native.VT_UTF8
        v.length = len(data)
        v.value.utf8 = ctypes.cast(buf, ctypes.c_void_p)
    elif hasattr(value, "__index__"):
        number = operator.index(value)
        if number in _INT32:
            v.vt = _native.VT_I4
            v.value.i4 = number
        else:
            # Beyond 32 bits: the library says whether it fits the parameter.
            v.vt = _native.VT_R8
            try:
                v.value.r8 = float(number)
            except OverflowError:
                v.value.r8 = math.inf if number > 0 else -math.inf
    elif isinstance(value, float) or hasattr(value, "__float__"):
        v.vt = _native.VT_R8
        v.value.r8 = float(value)
    else:
        raise _refused(
            Status.BAD_VAR_TYPE,
            "argument %d" % position,
            "%s is not a type the interface takes (None, bool, int, float or str)" % type(value).__name__,
        )
    return v


def _variants(values) -> tuple:
    keep = []
    array = (_native.Variant * max(1, len(values)))(*(_variant(v, i + 1, keep) for i, v in enumerate(values)))
    return array, keep


class _MemberHandle:
    """A member of one control: called for a method or a property put with
    parameters, indexed and assigned for a property put with parameters."""

    __slots__ = ("_form", "_member")

    def __init__(self, form: "Paperlet", member: Member):
        self._form = form
        self._member = member

    def __call__(self, *args, **named):
        self._form._call(self._member, self._bind(args, named))

    def __setitem__(self, key, value):
        index = list(key) if isinstance(key, tuple) else [key]
        self._form._put(self._member, index, value)

    def __getitem__(self, key):
        raise self._form._write_only(self._member)

    def __repr__(self):
        return "<Paperlet member %s>" % self._member.signature()

    # help() and inspect read these of the member itself.
    @property
    def __doc__(self):
        return _member_doc(self._member.name)

    @property
    def __signature__(self) -> inspect.Signature:
        return _signature(self._member)

    def _bind(self, args, named) -> list:
        m = self._member
        values = list(args)
        if not named and m.is_method:
            return values
        # Property puts take the value last, so a call gives every parameter;
        # the library says which may not be left out.
        if not m.is_method:
            values += [None] * (len(m.params) - len(values))
        by_name = {p.name.lower(): i for i, p in enumerate(m.params)}
        given = set(range(len(args)))
        for name, value in named.items():
            i = by_name.get(name.lower())
            if i is None:
                raise TypeError("%s has no parameter %r: %s" % (m.name, name, m.signature()))
            if i in given:
                raise TypeError("%s got parameter %r twice" % (m.name, name))
            given.add(i)
            values += [None] * (i + 1 - len(values))
            values[i] = value
        return values


_TYPES = {"Int16": int, "Int32": int, "Double": float, "Bool": bool, "String": str}
_DOCS = {name: (text, statuses) for name, text, statuses in _member_docs.DOCS}


def _member_doc(name: str) -> str:
    """A member's text, its statuses of its own and its signature."""
    text, statuses = _DOCS.get(name, ("", ()))
    m = find_member(name)
    head = name + str(_signature(m)) if m is not None else name
    doc = head + "\n\n" + textwrap.fill(text, 79)
    if statuses:
        doc += "\n\nStatuses of its own (raised as PaperletError): " + ", ".join(statuses) + "."
    return doc


def _signature(m: Member) -> inspect.Signature:
    """A member's parameters as Python names them: an optional one defaults
    to None; the assigned value of a put whose arguments may be left out is
    given by its name (AddTrans(..., Total=325))."""
    P = inspect.Parameter
    params = []
    for p in m.index_params:
        kind = _TYPES[p.type]
        if p.optional:
            params.append(P(p.name, P.POSITIONAL_OR_KEYWORD, default=None, annotation=Optional[kind]))
        else:
            params.append(P(p.name, P.POSITIONAL_OR_KEYWORD, annotation=kind))
    if not m.is_method:
        value = m.params[-1]
        kind = P.KEYWORD_ONLY if any(p.optional for p in m.index_params) else P.POSITIONAL_OR_KEYWORD
        params.append(P(value.name, kind, annotation=_TYPES[value.type]))
    return inspect.Signature(params, return_annotation=None)


class _MemberAttribute:
    """A member of the interface as an attribute of the class, so that
    help(Paperlet), dir() and editors list it with its text."""

    def __init__(self, name: str, text: str, statuses: tuple):
        self.name = name
        self.__doc__ = text + (
            "\n\nStatuses of its own (raised as PaperletError): " + ", ".join(statuses) + "." if statuses else ""
        )

    def __get__(self, form, owner=None):
        if form is None:
            return self
        return form._member_attribute(self.name)

    def __set__(self, form, value) -> None:
        Paperlet.__setattr__(form, self.name, value)

    def __repr__(self):
        return "<Paperlet member %s>" % self.name
# Whether the process has tried to make a control: the toolkit has then
# taken its regional settings.
_made_controls = False


def controls_made() -> bool:
    return _made_controls


class Paperlet:
    """One control. Members read as the interface does:

        with Paperlet() as form:
            form.Width = 640
            form.Start()
            form.AddTextBox()
            form.TextBox[3] = "2291"
            form.AddTrans("A1", "Paper", "box", 10, 32.5, Total=325)
            form.Finish()
            form.render_png("form.png")

    A failed call raises PaperletError. Member names ignore letter case, as
    automation names do. Everything must be called on the thread that
    created the first control.
    """

    __slots__ = ("_lib", "_handle", "_handlers", "_trampoline", "__weakref__")

    def __init__(self, parent_window: Optional[int] = None):
        object.__setattr__(self, "_handle", None)
        object.__setattr__(self, "_handlers", {})
        object.__setattr__(self, "_trampoline", None)
        lib = _native.library()
        object.__setattr__(self, "_lib", lib)
        handle = ctypes.c_void_p()
        global _made_controls
        _made_controls = True
        _check(lib, lib.paperlet_create(parent_window, ctypes.byref(handle)))
        object.__setattr__(self, "_handle", handle)

    # -- Life -------------------------------------------------------------------

    def close(self) -> None:
        """Destroys the control; further calls raise PaperletError."""
        handle = self._handle
        if handle is not None:
            object.__setattr__(self, "_handle", None)
            _check(self._lib, self._lib.paperlet_destroy(handle))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass

    @property
    def closed(self) -> bool:
        return self._handle is None

    def _live(self):
        if self._handle is None:
            raise _refused(Status.INVALID_ARG, "Paperlet", "the control is closed")
        return self._handle

    # -- Members ------------------------------------------------------------------

    def __getattr__(self, name: str):
        # Only names that are no attribute of the class reach here: a member
        # in another letter case.
        if name.startswith("_"):
            raise AttributeError("Paperlet has no member %r" % name)
        return self._member_attribute(name)

    def _member_attribute(self, name: str):
        m = find_member(name)
        if m is None:
            raise AttributeError("Paperlet has no member %r" % name)
        if m.is_method or m.index_params:
            return _MemberHandle(self, m)
        raise self._write_only(m)

    def __setattr__(self, name: str, value) -> None:
        m = find_member(name)
        if m is None:
            raise AttributeError("Paperlet has no member %r" % name)
        if m.is_method:
            raise _refused(Status.MEMBER_NOT_FOUND, m.name, "a method: call it")
        self._put(m, [], value)

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | {m.name for m in members()})

    def invoke(self, name: str, *args) -> None:
        """Calls a member by name with its arguments in interface order, the
        assigned value of a property put last, as a form description writes
        them; None is an omitted argument."""
        array, keep = _variants(args)
        _check(self._lib, self._lib.paperlet_invoke(self._live(), name.encode("utf-8", "surrogatepass"), array, len(args)))

    def _call(self, m: Member, values: list) -> None:
        array, keep = _variants(values)
        _check(self._lib, self._lib.paperlet_invoke_dispid(self._live(), m.dispid, array, len(values)))

    def _put(self, m: Member, index: list, value) -> None:
        wanted = len(m.index_params)
        self._call(m, index + [None] * (wanted - len(index)) + [value])

    def _write_only(self, m: Member) -> PaperletError:
        return _refused(Status.MEMBER_NOT_FOUND, m.name, "write-only: nothing is read back")

    # -- What the form shows -------------------------------------------------------

    def render_png(self, path, scale: float = 1.0) -> None:
        """Saves the form as a PNG file, `scale` device pixels a surface pixel."""
        _check(self._lib, self._lib.paperlet_render_png(self._live(), str(path).encode("utf-8"), float(scale)))

    def render_svg(self, path) -> None:
        """Saves the form as an SVG file: shapes as paths, texts as text in
        their fonts by name, in the form's own pixels."""
        _check(self._lib, self._lib.paperlet_render_svg(self._live(), str(path).encode("utf-8")))

    def save_image(self, path, format: str = "png", scale: float = 1.0) -> None:
        """Saves the form as an image file in `format`: "png", "jpeg", "bmp"
        or "tiff", `scale` device pixels a surface pixel."""
        _check(
            self._lib,
            self._lib.paperlet_render_image(self._live(), str(path).encode("utf-8"), _c_text(format, "format"),
                                            float(scale)),
        )

    def print_pdf(self, path, page_size: Optional[str] = None, *, title: Optional[str] = None,
                  author: Optional[str] = None, pdfa: bool = False,
                  timestamp: Union[bool, int, float, datetime.datetime, None] = None) -> None:
        """Prints the form as a PDF file: the items marked for printing, every
        stored line of the grid over as many pages as it takes. `page_size` is
        "A4", "Letter", "Legal" or "A5", or None for the regional paper.

        `title` goes into the file's metadata (None: the file's name, "": no
        title), and so does `author`. `pdfa` makes an archival PDF/A-1b file.
        Without `timestamp` the file has no date (or SOURCE_DATE_EPOCH's), so
        the same form gives the same bytes; True dates it now, a number of
        seconds since 1970 or an aware datetime dates it then."""
        options = _native.PdfOptions()
        options.struct_size = ctypes.sizeof(_native.PdfOptions)
        options.page_size = None if page_size is None else _c_text(page_size, "page_size")
        options.title = None if title is None else _c_text(title, "title")
        options.author = None if author is None else _c_text(author, "author")
        options.archival = 1 if pdfa else 0
        created = _seconds(timestamp)
        options.date = _native.PDF_DATE_NONE if created is None else _native.PDF_DATE_GIVEN
        options.created = created if created is not None and -(2**63) <= created < 2**63 else -1
        _check(self._lib, self._lib.paperlet_print_pdf_ex(self._live(), str(path).encode("utf-8"), ctypes.byref(options)))

    def render_image(self, scale: float = 1.0) -> Image:
        """The form drawn as RGBA pixels."""
        pixels = ctypes.POINTER(ctypes.c_uint8)()
        width, height = ctypes.c_int32(), ctypes.c_int32()
        _check(
            self._lib,
            self._lib.paperlet_render_rgba_alloc(
                self._live(), float(scale), ctypes.byref(pixels), ctypes.byref(width), ctypes.byref(height)
            ),
        )
        try:
            data = ctypes.string_at(pixels, width.value * height.value * 4)
        finally:
            self._lib.paperlet_free_image(pixels)
        return Image(width.value, height.value, data)

    def dump(self) -> dict:
        """The state of every widget (schema/dump.schema.json describes it)."""
        out = ctypes.c_void_p()
        _check(self._lib, self._lib.paperlet_dump_json(self._live(), ctypes.byref(out)))
        try:
            text = ctypes.string_at(out.value)
        finally:
            self._lib.paperlet_free_string(out)
        return json.loads(text.decode("utf-8"))

    def qwidget(self, binding: Optional[str] = None):
        """The form's widget as a QWidget of the Qt binding the host imported
        (PyQt6 or PySide6, or `binding`), to put in the host's layouts. It
        shares the host's QApplication and belongs to the form: form.close()
        deletes it. See paperlet.qt."""
        from . import qt

        return qt.widget(self, binding)

    def set_visible(self, visible: bool = True) -> None:
        _check(self._lib, self._lib.paperlet_set_visible(self._live(), 1 if visible else 0))

    def set_right_to_left(self, right_to_left: bool = True) -> None:
        """Lays the form out right to left, mirrored about its width (the
        grid's first column at the right, its scroll bar at the left), or
        left to right again with False."""
        _check(self._lib, self._lib.paperlet_set_right_to_left(self._live(), 1 if right_to_left else 0))

    @staticmethod
    def process_events() -> None:
        """Lets the waiting window messages run, for hosts without an event loop."""
        lib = _native.library()
        _check(lib, lib.paperlet_process_events())

    # -- What a user does ------------------------------------------------------------

    def focus(self, widget: str, index: int = 0) -> None:
        """A click on the widget ("Qty" row 5, "TotalTotal"): it takes the focus if it can."""
        _check(self._lib, self._lib.paperlet_user_focus(self._live(), widget.encode("utf-8"), index))

    def key(self, widget: str, index: int, key, shift: bool = False) -> None:
        """A key pressed in the widget: "Left", "Up", "Right", "Down", "Tab", "Enter" or a virtual-key code."""
        code = KEYS.get(key.lower()) if isinstance(key, str) else operator.index(key)
        if code is None:
            raise _refused(Status.INVALID_ARG, "key", "the key must be Left, Up, Right, Down, Tab, Enter or a virtual-key code")
        modifiers = _native.MODIFIER_SHIFT if shift else 0
        _check(
            self._lib, self._lib.paperlet_user_key(self._live(), widget.encode("utf-8"), index or 0, code, modifiers)
        )

    def tab(self, shift: bool = False) -> None:
        """The Tab key, or Shift+Tab, wherever the focus is."""
        _check(self._lib, self._lib.paperlet_user_tab(self._live(), _native.MODIFIER_SHIFT if shift else 0))

    def scroll(self, value: int) -> None:
        """The grid's scroll bar dragged to `value`."""
        _check(self._lib, self._lib.paperlet_user_scroll(self._live(), value))

    def double_click(self, widget: str, index: int) -> None:
        """A double click on a cell of the grid ("Qty", row 2)."""
        _check(self._lib, self._lib.paperlet_user_double_click(self._live(), widget.encode("utf-8"), index))

    # -- Events ------------------------------------------------------------------------

    def on(self, name: str, handler: Optional[Callable[[Event], None]] = None):
        """Calls `handler(event)` for each event `name` the form raises
        ("focus_moved", "focus_left", "line_activated", "scrolled"; see
        event_names()), after the handlers added before it. Without a handler
        it is a decorator:

            @form.on("line_activated")
            def opened(event):
                show_line(event.line)

        Handlers run on the user-interface thread, after the user's key or
        click was handled and never inside a member call; a handler may call
        members or close the form. A handler that raises does not keep the
        event from the handlers after it; the first exception raised is
        raised, once all have run, by the call of this module that let the
        event be told (form.key(), Paperlet.process_events(), ...), or failing
        that by the next one. Called from another thread, on() raises Wrong
        thread and adds nothing."""
        if name not in event_names():
            raise _refused(Status.INVALID_ARG, "on", "no event %r; the events are %s" % (name, ", ".join(event_names())))
        if handler is None:
            return lambda fn: self.on(name, fn)
        if not callable(handler):
            raise TypeError("the handler must be callable")
        # The library is asked first, so that a call it refuses (from another
        # thread, on a closed form) registers nothing.
        if self._trampoline is None:
            self._install_handler()
        else:
            _check(self._lib, self._lib.paperlet_set_event_handler(self._live(), self._trampoline, None))
        self._handlers.setdefault(name, []).append(handler)
        return handler

    def off(self, name: str, handler: Callable[[Event], None]) -> None:
        """Stops calling a handler that on() added."""
        handlers = self._handlers.get(name, [])
        if handler in handlers:
            handlers.remove(handler)

    def _install_handler(self) -> None:
        lib = self._lib
        handlers = self._handlers

        def kept(e):
            if not hasattr(_handler_errors, "pending"):
                _handler_errors.pending = []
            _handler_errors.pending.append(e)

        def told(_control, c_event, _user_data):
            try:
                event = _event_of(lib, c_event.contents)
                listeners = list(handlers.get(event.name, []))
            except BaseException as e:  # noqa: B036 -- raised again by _check
                kept(e)
                return
            # Each handler hears the event, whatever the ones before it raised.
            for handler in listeners:
                try:
                    handler(event)
                except BaseException as e:  # noqa: B036 -- raised again by _check
                    kept(e)

        # Kept as long as the form: the library calls it until the form goes.
        trampoline = _native.EVENT_HANDLER(told)
        _check(lib, lib.paperlet_set_event_handler(self._live(), trampoline, None))
        object.__setattr__(self, "_trampoline", trampoline)

    # -- Form descriptions -------------------------------------------------------------

    def play(self, calls) -> List[Failure]:
        """Plays a form description (a list of calls, as `paperlet` reads them
        from JSON) and returns the calls that failed; playing goes on past them."""
        text = self._as_form_text(calls)
        if text is not None:
            return self._play_in_library(text)
        failures = []
        for number, call in enumerate(calls, 1):
            name = call[0] if isinstance(call, list) and call and isinstance(call[0], str) else ""
            try:
                if not name:
                    raise _refused(Status.INVALID_ARG, "call %d" % number, "a call is a list that starts with the member name")
                if name.startswith("@"):
                    self._play_action(name, call[1:])
                else:
                    self.invoke(name, *call[1:])
            except PaperletError as e:
                failures.append(Failure(number, name, e))
        return failures

    def _as_form_text(self, calls) -> Optional[bytes]:
        """The calls as the library's form player reads them, when it plays
        them as this module would, else None. It plays a whole form in one
        call, so it is used only when no event handler waits to hear each
        call's events as it is made, and for member calls whose arguments
        are JSON's own values as the module passes them."""
        if not isinstance(calls, list) or any(self._handlers.values()):
            return None
        for call in calls:
            if not (isinstance(call, list) and call and isinstance(call[0], str)) or call[0].startswith("@"):
                return None
            for value in call[1:]:
                if value is None or isinstance(value, (bool, str)):
                    continue
                if type(value) is int and value in _INT32:
                    continue
                if type(value) is float and math.isfinite(value):
                    continue
                return None
        try:
            return json.dumps(calls, ensure_ascii=False, allow_nan=False).encode("utf-8")
        except (TypeError, ValueError):  # a lone surrogate among the texts
            return None

    def _play_in_library(self, text: bytes) -> List[Failure]:
        failures = []

        def failed(context, number, member, status, message):
            name = member.decode("utf-8", "replace")
            text = message.decode("utf-8", "replace")
            # Worded as the module words a call of its own: "Width: argument
            # 1 'wide': 0x80020005 Type mismatch".
            head = "paperlet_play_json_each: call %d (%s)" % (number, name)
            if text.startswith(head):
                text = name + text[len(head):]
            failures.append(Failure(number, name, PaperletError(status, text)))

        handler = _native.PLAY_FAILURE_HANDLER(failed)
        status = self._lib.paperlet_play_json_each(self._live(), text, len(text), handler, None)
        _raise_handler_error()
        if status != 0 and not failures:
            raise PaperletError(status, self._lib.paperlet_last_error().decode("utf-8", "replace"))
        return failures

    def play_json(self, text) -> None:
        """Plays a form description from its JSON text (str or bytes, as read
        from a form file) in the library, as `paperlet` plays a file: every
        call, on past those that fail. Raises PaperletError with the status of
        the first failed call, its message naming the call and counting the
        others; INVALID_ARG for a text that is no form description."""
        data = text.encode("utf-8", "surrogatepass") if isinstance(text, str) else bytes(text)
        _check(self._lib, self._lib.paperlet_play_json(self._live(), data, len(data)))

    def _play_action(self, action: str, args: list) -> None:
        def shift_at(i):
            if len(args) <= i or args[i] is None:
                return False
            if isinstance(args[i], str) and args[i].lower() == "shift":
                return True
            raise _refused(Status.INVALID_ARG, action, 'the only modifier is "Shift"')

        try:
            what = action.lower()
            if what == "@focus" and 1 <= len(args) <= 2:
                return self.focus(args[0], args[1] if len(args) > 1 and args[1] is not None else 0)
            if what == "@key" and 3 <= len(args) <= 4:
                return self.key(args[0], args[1] if args[1] is not None else 0, args[2], shift_at(3))
            if what == "@tab" and len(args) <= 1:
                return self.tab(shift_at(0))
            if what == "@scroll" and len(args) == 1:
                return self.scroll(args[0])
            if what == "@doubleclick" and 1 <= len(args) <= 2:
                return self.double_click(args[0], args[1] if len(args) > 1 and args[1] is not None else 0)
        except (TypeError, AttributeError, ctypes.ArgumentError) as e:
            raise _refused(Status.INVALID_ARG, action, str(e)) from None
        if what in ("@focus", "@key", "@tab", "@scroll", "@doubleclick"):
            raise _refused(Status.BAD_PARAM_COUNT, action, "wrong number of arguments")
        raise _refused(Status.UNKNOWN_NAME, action, "the user actions are @focus, @key, @tab, @scroll and @doubleclick")


for _name, _text, _statuses in _member_docs.DOCS:
    if _name not in Paperlet.__dict__:
        setattr(Paperlet, _name, _MemberAttribute(_name, _text, _statuses))
del _name, _text, _statuses

#!/usr/bin/env python3
"""Write the Python module's type stub and member texts.

    scripts/gen-python-types.py            write them
    scripts/gen-python-types.py --check    fail when either is not what this
                                           would write

From include/paperlet/members.def (names, kinds and parameters) and
docs/member_docs.def (what each member does and the statuses it returns), as
the member reference and the npm package's TypeScript declarations are made:

  python/paperlet/__init__.pyi     the public API with every member typed,
                                   for type checkers and editors
  python/paperlet/_member_docs.py  each member's text and statuses, in slot
                                   order, for help() and the signatures that
                                   inspect shows
"""

import importlib.util
import pathlib
import re
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parent.parent
STUB = ROOT / "python/paperlet/__init__.pyi"
DOCS = ROOT / "python/paperlet/_member_docs.py"

# The parsing of the two .def files is the member reference's.
_spec = importlib.util.spec_from_file_location("gen_reference", ROOT / "scripts/gen-reference.py")
reference = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(reference)

PY_TYPES = {"Int16": "int", "Int32": "int", "Double": "float", "Bool": "bool", "String": "str"}

# The part of the public API that is not the members; the members are added
# to the class Paperlet below it. Keep it in step with __all__ of
# __init__.py: the Python tests check that the stub names every one.
HEAD = '''\
# Generated from include/paperlet/members.def and docs/member_docs.def by
# scripts/gen-python-types.py: edit those, or HEAD in the script, and run it.
import datetime
import enum
from os import PathLike
from types import TracebackType
from typing import Any, Callable, Dict, Generic, Iterable, Iterator, List, Optional, Sequence, Tuple, Type, TypeVar, Union, overload

__version__: str

_Value = TypeVar("_Value")
_Argument = Union[None, bool, int, float, str]
_Path = Union[str, "PathLike[str]"]

class Status(enum.IntEnum):
    OK: int
    OVERFLOW: int
    SUBSCRIPT_OUT_OF_RANGE: int
    TYPE_MISMATCH: int
    INVALID_PROPERTY_VALUE: int
    UNKNOWN_NAME: int
    MEMBER_NOT_FOUND: int
    BAD_PARAM_COUNT: int
    PARAM_NOT_OPTIONAL: int
    BAD_VAR_TYPE: int
    OUT_OF_MEMORY: int
    NOT_IMPLEMENTED: int
    POINTER: int
    INVALID_ARG: int
    WRONG_THREAD: int
    UNEXPECTED: int
    ELEMENT_NOT_LOADED: int
    ELEMENT_ALREADY_LOADED: int

class PaperletError(Exception):
    status: Union[Status, int]
    detail: str
    message: str
    def __init__(self, status: int, detail: str = ...) -> None: ...

class Image:
    width: int
    height: int
    pixels: bytes
    def __init__(self, width: int, height: int, pixels: bytes) -> None: ...
    def pixel(self, x: int, y: int) -> Tuple[int, ...]: ...

class Failure:
    number: int
    member: str
    error: PaperletError
    def __init__(self, number: int, member: str, error: PaperletError) -> None: ...

class Event:
    name: str
    fields: Dict[str, object]
    def __init__(self, name: str, **fields: object) -> None: ...
    def __getattr__(self, field: str) -> object: ...

class Param:
    name: str
    type: str
    optional: bool
    def __init__(self, name: str, type: str, optional: bool) -> None: ...

class Member:
    slot: int
    name: str
    kind: str
    dispid: int
    params: Tuple[Param, ...]
    def __init__(self, slot: int, name: str, kind: str, dispid: int, params: Tuple[Param, ...]) -> None: ...
    @property
    def is_method(self) -> bool: ...
    @property
    def index_params(self) -> Tuple[Param, ...]: ...
    def signature(self) -> str: ...

KEYS: Dict[str, int]

class RenderResult:
    """One form of a batch: `form` its name, `path` the file written (None
    when none was), `status` as the command's exit status (0 every call
    succeeded, 1 a call failed and the form was still written, 2 nothing was
    written), `failures` the calls that failed and `error` why nothing was
    written."""
    form: str
    path: Optional["PathLike[str]"]
    status: int
    failures: List[Failure]
    error: Optional[str]
    @property
    def ok(self) -> bool: ...

_Form = Union[_Path, Tuple[str, List[List[_Argument]]]]
_Timestamp = Union[bool, int, float, datetime.datetime, None]

def render_many(
    forms: Iterable[_Form],
    out_dir: _Path,
    format: str = ...,
    locale: Optional[str] = ...,
    page_size: Optional[str] = ...,
    scale: float = ...,
    *,
    author: Optional[str] = ...,
    pdfa: bool = ...,
    timestamp: _Timestamp = ...,
) -> Iterator[RenderResult]: ...
def use_locale(locale: Optional[str]) -> None: ...
def event_names() -> List[str]: ...
def find_member(name: str) -> Optional[Member]: ...
def members() -> Tuple[Member, ...]: ...
def library_path() -> str: ...
def version() -> str: ...

class _IndexedPut(Generic[_Value]):
    """A property put with an index: form.TextBox[3] = "2291", or called
    as form.TextBox(3, "2291"). Write-only."""
    def __setitem__(self, index: int, value: _Value) -> None: ...
    def __call__(self, Index: int, value: _Value) -> None: ...

class Paperlet:
    def __init__(self, parent_window: Optional[int] = None) -> None: ...
    def close(self) -> None: ...
    def __enter__(self) -> "Paperlet": ...
    def __exit__(
        self, exc_type: Optional[Type[BaseException]], exc: Optional[BaseException], tb: Optional[TracebackType]
    ) -> bool: ...
    @property
    def closed(self) -> bool: ...
    def invoke(self, name: str, *args: _Argument) -> None: ...
    def render_png(self, path: _Path, scale: float = 1.0) -> None: ...
    def render_svg(self, path: _Path) -> None: ...
    def save_image(self, path: _Path, format: str = "png", scale: float = 1.0) -> None: ...
    def print_pdf(
        self,
        path: _Path,
        page_size: Optional[str] = None,
        *,
        title: Optional[str] = None,
        author: Optional[str] = None,
        pdfa: bool = False,
        timestamp: _Timestamp = None,
    ) -> None: ...
    def render_image(self, scale: float = 1.0) -> Image: ...
    def dump(self) -> Dict[str, object]: ...
    def qwidget(self, binding: Optional[str] = None) -> Any:
        """The form's widget as a QWidget of the Qt binding the host imported
        (PyQt6 or PySide6), for the host's layouts; see paperlet.qt."""
    def set_visible(self, visible: bool = True) -> None: ...
    def set_right_to_left(self, right_to_left: bool = True) -> None: ...
    @staticmethod
    def process_events() -> None: ...
    def focus(self, widget: str, index: int = 0) -> None: ...
    def key(self, widget: str, index: int, key: Union[str, int], shift: bool = False) -> None: ...
    def tab(self, shift: bool = False) -> None: ...
    def scroll(self, value: int) -> None: ...
    def double_click(self, widget: str, index: int) -> None: ...
    @overload
    def on(self, name: str, handler: Callable[[Event], None]) -> Callable[[Event], None]: ...
    @overload
    def on(self, name: str) -> Callable[[Callable[[Event], None]], Callable[[Event], None]]: ...
    def off(self, name: str, handler: Callable[[Event], None]) -> None: ...
    def play(self, calls: Sequence[Sequence[_Argument]]) -> List[Failure]: ...
    def play_json(self, text: Union[str, bytes]) -> None: ...

    # The members of the interface. A property put without an index is
    # assigned (form.Width = 640) and cannot be read: reading one raises
    # PaperletError. A failed call raises PaperletError with its status.
'''


def python_statuses(names):
    """paperlet::Status names as the Python enum spells them."""
    return [re.sub(r"(?<=[a-z])(?=[A-Z])", "_", n).upper().replace("INVALID_ARGUMENT", "INVALID_ARG")
            .replace("INVALID_POINTER", "POINTER") for n in names]


def docstring(text, statuses, indent):
    wrapped = textwrap.fill(text, 96 - len(indent))
    if statuses:
        wrapped += "\n\nStatuses of its own: " + ", ".join(python_statuses(statuses)) + "."
    lines = wrapped.replace("\\", "\\\\").replace('"""', '\\"\\"\\"').split("\n")
    return indent + '"""' + "\n".join((indent + line).rstrip() for line in lines).lstrip() + '"""'


def stub_member(m, doc):
    params = m["params"]
    value = [p for p in params if p["flag"] in ("VALUE", "NAMED_VALUE")]
    args = [p for p in params if p["flag"] in ("ARG", "OPT")]
    ind = "    "
    text = docstring(doc["text"], doc["statuses"], ind * 2)

    def arg(p, default=True):
        ty = PY_TYPES[p["type"]]
        if p["flag"] == "OPT":
            return f"{p['name']}: Optional[{ty}]" + (" = None" if default else "")
        return f"{p['name']}: {ty}"

    if m["kind"] == "Method":
        sig = ", ".join(["self"] + [arg(p) for p in args])
        return [f"{ind}def {m['name']}({sig}) -> None:", text]
    if not args:
        return [f"{ind}{m['name']}: {PY_TYPES[value[0]['type']]}", docstring(doc["text"], doc["statuses"], ind)]
    if len(args) == 1 and args[0]["name"] == "Index" and value[0]["flag"] == "VALUE":
        return [f"{ind}@property", f"{ind}def {m['name']}(self) -> _IndexedPut[{PY_TYPES[value[0]['type']]}]:", text]
    # A put with arguments before its value is called: the value last, or by
    # its name after the arguments that are given.
    v = value[0]
    vname = v["name"] if v["flag"] == "NAMED_VALUE" else "value"
    vtype = PY_TYPES[v["type"]]
    every = ", ".join(["self"] + [arg(p, False) for p in args] + [f"{vname}: {vtype}", "/"])
    named = ", ".join(["self"] + [arg(p) for p in args] + ["*", f"{vname}: {vtype}"])
    return [f"{ind}@overload", f"{ind}def {m['name']}({every}) -> None: ...",
            f"{ind}@overload", f"{ind}def {m['name']}({named}) -> None:", text]


def generate():
    errors = []
    members = reference.members()
    docs = reference.docs(errors)
    if errors:
        raise SystemExit("\n".join(errors))
    stub = [HEAD]
    for m in members:
        stub.extend(stub_member(m, docs[m["name"]]))
    table = ["# Generated from docs/member_docs.def by scripts/gen-python-types.py.",
             '"""What each member does and the statuses of its own, in slot order."""', "", "DOCS = ("]
    for m in members:
        d = docs[m["name"]]
        table.append(f"    ({m['name']!r}, {d['text']!r}, {tuple(python_statuses(d['statuses']))!r}),")
    table.append(")")
    return {STUB: "\n".join(stub) + "\n", DOCS: "\n".join(table) + "\n"}


def main():
    check = sys.argv[1:] == ["--check"]
    stale = []
    for path, text in generate().items():
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.write_text(text)
    if stale:
        raise SystemExit("out of date (run scripts/gen-python-types.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()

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

    def AddCombo(self) -> None:
        """Adds a combo box, which becomes the current one: the `c*` setters act on it until the
        next `AddCombo`. The first is element 0 of `Combos`, the n-th element n − 1. It starts
        hidden, with every setting at its start; `Finish` shows it when `cVisible` asked for it.
        The 32,768th combo box is refused with Overflow, and nothing changes.

        Statuses of its own: OVERFLOW."""
    def AddTextBox(self) -> None:
        """Adds a text box (element n − 1 of `Texts` for the n-th), which becomes the current one
        for the `tb*` setters. Like every placed text box it is read-only: the user can focus
        it, not edit it. The 32,768th is refused with Overflow.

        Statuses of its own: OVERFLOW."""
    def AddShape(self) -> None:
        """Adds a shape (element n − 1 of `Shapes`), which becomes the current one for the `s*`
        setters. The 32,768th is refused with Overflow.

        Statuses of its own: OVERFLOW."""
    def AddLine(self) -> None:
        """Adds a line (element n − 1 of `Lines`), which becomes the current one for the `ln*`
        setters. The 32,768th is refused with Overflow.

        Statuses of its own: OVERFLOW."""
    def AddTransaction(self) -> None:
        """Marks that the form has a transaction grid. It changes nothing else: the grid is laid
        out by `tSetDimensions` and shown by `Finish` for form types 1 and 2 whether or not this
        was called. Calling it twice is the same as once."""
    def AddCheckBox(self) -> None:
        """Adds a check box (element n − 1 of `Checks`), which becomes the current one for the
        `cb*` setters. Check boxes are disabled: only `CheckBox(Index)` ticks or clears them.
        The 32,768th is refused with Overflow.

        Statuses of its own: OVERFLOW."""
    def AddLabel(self) -> None:
        """Adds a label (element n − 1 of `Labels`), which becomes the current one for the `ll*`
        setters. Its caption comes from `Label(Index)`. The 32,768th is refused with Overflow.

        Statuses of its own: OVERFLOW."""
    cBackColor: int
    """Background colour of the current combo box (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    cFontName: str
    """Font family of the current combo box, by name (`"Arial"`); a family the system lacks is
    replaced by the nearest it has.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cFontSize: int
    """Font size of the current combo box in points, 1 to 2,048; 0 or less is refused with Invalid
    property value.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    cFontBold: bool
    """Bold text in the current combo box when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cFontItalic: bool
    """Italic text in the current combo box when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cFontStrikeThrough: bool
    """Struck-through text in the current combo box when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cFontUnderline: bool
    """Underlined text in the current combo box when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cForeColor: int
    """Text colour of the current combo box (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    def cSetDimensions(self, Left: int, Top: int, Width: int) -> None:
        """Places the current combo box: its left and top edges and its width, in pixels. Its
        height follows its font. A coordinate beyond ±16,777,215 or a negative width is refused
        with Invalid property value, after the values are recorded.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    cTabStop: bool
    """Whether the Tab key stops at the current combo box; recorded, and applied by `Finish`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cPrintBorder: bool
    """When non-zero, the printed form draws the current combo box's frame.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cPrintIt: bool
    """When non-zero, the current combo box is printed (when the screen shows it).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cTabIndex: int
    """The current combo box's place in the Tab key's order, 1 first; 0 or less leaves it where it
    is. Recorded, and applied by `Finish`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cToolTip: str
    """Tool tip of the current combo box, shown as plain text; the empty text shows none.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cVisible: bool
    """Whether `Finish` shows the current combo box. Recorded only: nothing shows before `Finish`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    def tSetDimensions(self, Left: int, Top: int, Width: int) -> None:
        """Places the whole grid with its top left corner at (`Left`, `Top`): the rows of cells 17
        pixels apart in the column widths of `tSetColumnWidths`, the totals row under the money
        columns, the deposit and the amount due under the line total, the frame, the dividers
        and the scroll bar at the right. `Width` is the right edge of the backdrop that
        `tGridColor` paints. Call it after `tSetColumnWidths`, `tDisplayLines`, `tShowDeposit`
        and `tShowTotal`, which it reads; calling it again lays the grid out afresh. The
        layout's sums are 16-bit: a grid that would reach beyond 32,767 pixels is refused with
        Overflow where it gets there.

        Statuses of its own: OVERFLOW, INVALID_PROPERTY_VALUE."""
    tDisplayLines: int
    """The number of rows the grid shows, which makes the rows' cells. Call it once, after the
    looks of the cells (`tBackColor`, `tForeColor`, the `tFont*` members), which the new rows
    copy from the first, and before `tSetDimensions` and `TransactionCount`. Calling it again
    with more than one row is refused with Control array element already loaded.

    Statuses of its own: ELEMENT_ALREADY_LOADED, OUT_OF_MEMORY."""
    tBackColor: int
    """Background colour of the grid's cells and total boxes (see Colours). A cell that loses the
    focus takes it back. Set it before `tDisplayLines` for every row to have it.

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    FormType: int
    """The kind of form, which decides what the data setters and the grid do (see Form types). Any
    value is accepted and nothing changes at once; set it before the data setters and
    `TransactionCount`."""
    def Start(self) -> None:
        """Shows the loading notice "Loading Form.  Please wait..." at the top left of the surface,
        then lets the waiting window messages run so that it is painted while the host goes on:
        whatever the host's event handlers do then runs before `Start` returns."""
    tBorderColor: int
    """Colour of the grid's fifteen lines: the frame, the dividers and the lines under the totals.

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    tFontName: str
    """Font family of the grid's cells and total boxes; before `tDisplayLines` for every row."""
    tFontSize: int
    """Font size of the grid's cells and total boxes in points, 1 to 2,048.

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    tFontBold: bool
    """Bold text in the grid when non-zero."""
    tFontItalic: bool
    """Italic text in the grid when non-zero."""
    tFontStrikeThrough: bool
    """Struck-through text in the grid when non-zero."""
    tFontUnderline: bool
    """Underlined text in the grid when non-zero."""
    tForeColor: int
    """Text colour of the grid's cells and total boxes, the amount due included (see
    `tTotalColor`).

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    tPrintLines: int
    """Accepted; it has no effect. The printed form spreads all stored lines over as many pages as
    they need."""
    tTabIndex: int
    """The grid's place in the Tab key's order, applied by `Finish`; the Tab key enters the grid at
    its first cell."""
    tTotalColor: int
    """Text colour of the amount due (`FinalTotal`). `tForeColor` sets it too: the later call
    decides.

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    Width: int
    """The width of the control's surface in pixels, 0 to 16,777,215; a negative width is refused
    with Invalid property value. A window of its own grows no larger than the screen and scrolls
    what does not fit.

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    Height: int
    """The height of the control's surface in pixels, 0 to 16,777,215, as `Width`.

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    BackColor: int
    """The colour of the surface behind every item and the grid: a colour value (see Colours).

    Statuses of its own: INVALID_PROPERTY_VALUE."""
    Zoom: int
    """Accepted and kept; it has no visible effect. Positions and sizes are always pixels of the
    surface."""
    cbBackColor: int
    """Background colour of the current check box (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    cbFontName: str
    """Font family of the current check box's caption.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbText: str
    """Caption of the current check box, shown as typed: `&` is a character, not a mnemonic.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbFontSize: int
    """Font size of the current check box in points, 1 to 2,048.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    cbFontBold: bool
    """Bold caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbFontItalic: bool
    """Italic caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbFontStrikeThrough: bool
    """Struck-through caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbFontUnderline: bool
    """Underlined caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbForeColor: int
    """Caption colour of the current check box (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    def cbSetDimensions(self, Left: int, Top: int, Width: int, Height: int) -> None:
        """Places and sizes the current check box, in pixels, as `cSetDimensions` with a height.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    cbTabStop: bool
    """Whether the Tab key would stop at the current check box; applied by `Finish`. A disabled
    check box takes no focus, so the Tab key passes it all the same.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbPrintIt: bool
    """When non-zero, the current check box is printed (when the screen shows it).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbTabIndex: int
    """The current check box's place in the Tab key's order, as `cTabIndex`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbToolTip: str
    """Tool tip of the current check box, plain text.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    cbVisible: bool
    """Whether `Finish` shows the current check box.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llAlignment: str
    """Alignment of the current label's caption, by one of three texts, exactly as written here
    (letter case and spaces count): `"Left Justify"`, `"Right Justify"` or `"Center"`. Any other
    text is accepted and recorded, and leaves the alignment as it was.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llBackColor: int
    """Background colour of the current label (see Colours). A new label's is the system's window
    colour.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    llBorder: bool
    """A single fixed frame round the current label when non-zero (1 as well as −1), none for 0.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llFontName: str
    """Font family of the current label.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llFontSize: int
    """Font size of the current label in points, 1 to 2,048.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    llFontBold: bool
    """Bold caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llFontItalic: bool
    """Italic caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llFontStrikeThrough: bool
    """Struck-through caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llFontUnderline: bool
    """Underlined caption when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llForeColor: int
    """Caption colour of the current label (see Colours); a new label's is the system's window text
    colour.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    def llSetDimensions(self, Left: int, Top: int, Width: int, Height: int) -> None:
        """Places and sizes the current label, in pixels, as `cSetDimensions` with a height.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    llPrintIt: bool
    """When non-zero, the current label is printed (when the screen shows it).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llToolTip: str
    """Tool tip of the current label, plain text.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    llVisible: bool
    """Whether `Finish` shows the current label.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbBackColor: int
    """Background colour of the current text box (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    tbFontName: str
    """Font family of the current text box.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbFontSize: int
    """Font size of the current text box in points, 1 to 2,048.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    tbFontBold: bool
    """Bold text when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbFontItalic: bool
    """Italic text when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbFontStrikeThrough: bool
    """Struck-through text when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbFontUnderline: bool
    """Underlined text when non-zero.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbForeColor: int
    """Text colour of the current text box (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    def tbSetDimensions(self, Left: int, Top: int, Width: int, Height: int) -> None:
        """Places and sizes the current text box, in pixels, as `cSetDimensions` with a height. A
        text of several lines wraps inside it.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    tbTabStop: bool
    """Whether the Tab key stops at the current text box; applied by `Finish`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbPrintIt: bool
    """When non-zero, the current text box is printed (when the screen shows it).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbPrintBorder: bool
    """When non-zero, the printed form draws the current text box's frame.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbTabIndex: int
    """The current text box's place in the Tab key's order, as `cTabIndex`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbToolTip: str
    """Tool tip of the current text box, plain text.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    tbVisible: bool
    """Whether `Finish` shows the current text box.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    sBackColor: int
    """Background colour of the current shape, seen when `sBackStyle` is 1 (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    sBackStyle: int
    """Background of the current shape: 0 transparent (the start), 1 opaque in `sBackColor`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    sBorderColor: int
    """Outline colour of the current shape (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    sBorderStyle: int
    """Outline of the current shape: 0 none, 1 solid (the start), 2 dash, 3 dot, 4 dash-dot, 5
    dash-dot-dot, 6 solid inside the shape's rectangle.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    sBorderWidth: int
    """Outline width of the current shape in pixels, 1 (the start) to 8,192. A value beyond 32,767
    is recorded and then refused with Overflow; 0, a negative one or one above 8,192 with
    Invalid property value.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    sFillColor: int
    """Colour of the current shape's fill pattern (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    sFillStyle: int
    """Fill of the current shape: 0 solid, 1 transparent (the start), 2 horizontal lines, 3
    vertical lines, 4 upward diagonals, 5 downward diagonals, 6 cross, 7 diagonal cross.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    sPrintIt: bool
    """When non-zero, the current shape is printed (when the screen shows it).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    sShapeType: int
    """The figure the current shape draws in its rectangle: 0 rectangle (the start), 1 square, 2
    oval, 3 circle, 4 rounded rectangle, 5 rounded square. A square or circle is the largest
    that fits, centred. Another code is refused with Invalid property value, one beyond the
    16-bit range with Overflow, and nothing changes.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    sVisible: bool
    """Whether `Finish` shows the current shape.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    def sSetDimensions(self, Left: int, Top: int, Width: int, Height: int) -> None:
        """Places and sizes the current shape's rectangle, in pixels.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    def lnSetDimensions(self, x1: int, X2: int, y1: int, Y2: int) -> None:
        """The end points of the current line, in the order start x, end x, start y, end y (the
        parameters `x1`, `X2`, `y1`, `Y2`), each −32,768 to 32,767 pixels. A value out of that
        range is refused with Overflow where it stands, and the line does not move.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    lnBorderColor: int
    """Colour of the current line (see Colours).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, INVALID_PROPERTY_VALUE."""
    lnBorderStyle: int
    """Style of the current line, the codes of `sBorderStyle`: 0 none, 1 solid (the start), 2 dash,
    3 dot, 4 dash-dot, 5 dash-dot-dot, 6 solid.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    lnBorderWidth: int
    """Width of the current line in pixels, 1 (the start) to 8,192, as `sBorderWidth`.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW, INVALID_PROPERTY_VALUE."""
    lnPrintIt: bool
    """When non-zero, the current line is printed (when the screen shows it).

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    lnVisible: bool
    """Whether `Finish` shows the current line.

    Statuses of its own: SUBSCRIPT_OUT_OF_RANGE."""
    @property
    def Combo(self) -> _IndexedPut[str]:
        """Puts a text into combo box `Index` (0 the first added, not the current one). Only the
        indexes of the form type are served: 0 and 1 for types 1 and 2, 0 to 3 for types 3 and
        4, 0 to 2 for type 5; any other index or form type succeeds and changes nothing. A
        served index with no combo box added for it is refused with Control array element does
        not exist.

        Statuses of its own: ELEMENT_NOT_LOADED."""
    @property
    def CheckBox(self) -> _IndexedPut[str]:
        """Ticks or clears check box `Index` (0 the first added) from a text: `true` or `false` in
        any letter case, or a number, true when it is not zero (see Texts the host writes).
        Another text, the empty one included, is refused with Type mismatch and nothing changes.
        Only form types 1 and 2 have it; for any other form type it succeeds and changes
        nothing.

        Statuses of its own: TYPE_MISMATCH, ELEMENT_NOT_LOADED."""
    @property
    def Label(self) -> _IndexedPut[str]:
        """Sets the caption of label `Index` (0 the first added), for every form type. Each `|` in
        the text is a line break; the empty text clears the caption. An index with no label
        added for it is refused (Control array element does not exist; Subscript out of range
        for element 0 before the first `AddLabel`, after its caption changed). A text with `|`
        of 32,767 characters or more, counting each `|` as two, is refused with Overflow.

        Statuses of its own: ELEMENT_NOT_LOADED, SUBSCRIPT_OUT_OF_RANGE, OVERFLOW."""
    TransactionCount: int
    """The number of lines the form holds, for form types 1 and 2: the store is sized to it and the
    scroll bar reaches the last line. Call it after `FormType` and `tDisplayLines`, before the
    first `AddTrans`. The store is sized before a count beyond 32,767 is refused with Overflow.

    Statuses of its own: OVERFLOW, OUT_OF_MEMORY."""
    @overload
    def AddTrans(self, INo: Optional[str], Desc: Optional[str], Un: Optional[str], Qt: Optional[float], UP: Optional[float], Disc: Optional[float], ST: Optional[float], Tx: Optional[float], Total: float, /) -> None: ...
    @overload
    def AddTrans(self, INo: Optional[str] = None, Desc: Optional[str] = None, Un: Optional[str] = None, Qt: Optional[float] = None, UP: Optional[float] = None, Disc: Optional[float] = None, ST: Optional[float] = None, Tx: Optional[float] = None, *, Total: float) -> None:
        """Adds the next line of the document, in order: inventory number `INo`, description
        `Desc`, unit `Un`, quantity `Qt`, unit price `UP`, discount `Disc`, sub-total `ST`, tax
        `Tx`, and the line total as the assigned value. Every argument but the total may be
        omitted: an omitted text is empty, an omitted number 0. While the grid has a free row
        the line shows in it at once: the three texts as written, each number other than 0 in
        the fixed format (two decimals, the regional decimal separator: `2.00`, `32.50`), a 0
        left empty. For form types 1 and 2 the line is stored for scrolling and printing; a line
        beyond `TransactionCount` is refused with Subscript out of range after it showed. The
        32,768th line is refused with Overflow.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, OVERFLOW."""
    DiscTotal: str
    """The discount total (`DiscountTotal`), a text shown in the fixed format when it reads as a
    number under the regional settings (`"12.5"` shows `12.50`), as written otherwise."""
    SubTTotal: str
    """The sub-total (`SubTotalTotal`), as `DiscTotal`."""
    TxTotal: str
    """The tax total (`TaxTotal`), as `DiscTotal`."""
    TTotal: str
    """The total of the line totals (`TotalTotal`), as `DiscTotal`."""
    Dep: str
    """The deposit (`Deposit`), as `DiscTotal`; shown when `tShowDeposit` is set."""
    FTotal: str
    """The amount due (`FinalTotal`), as `DiscTotal`; shown when `tShowTotal` is set, in
    `tTotalColor`."""
    @property
    def TextBox(self) -> _IndexedPut[str]:
        """Sets the text of text box `Index` (0 the first added). The first indexes of a form type
        are its header fields (see Header fields of text boxes): a date, a whole number or an
        amount, checked under the regional settings and shown exactly as written, a number that
        reads as zero not shown; a note, where `|` is a line break. Every other index takes free
        text with `|` as a line break. A text that does not read as its field's kind is refused
        with Type mismatch (a whole number beyond 32 bits with Overflow), and nothing changes.
        The empty text, and any text before `FormType` is 1 to 5, succeeds and changes nothing.
        An index with no text box added for it is refused with Control array element does not
        exist.

        Statuses of its own: TYPE_MISMATCH, OVERFLOW, ELEMENT_NOT_LOADED, SUBSCRIPT_OUT_OF_RANGE."""
    def Finish(self) -> None:
        """Turns the description into the finished form, in this order: hides the loading notice;
        makes the grid's first cell a tab stop (form types 1 and 2); sets the Tab key's order
        from the tab indexes, 1 first, and the tab stops from `cTabStop`, `cbTabStop` and
        `tbTabStop` (only when some tab index is 1 or more); for form types 1 and 2 locks and
        shows the grid rows in the columns of positive width, the total boxes under them, the
        deposit and amount due as `tShowDeposit` and `tShowTotal` say, the frame, the dividers
        and the scroll bar; then shows every placed item whose visible flag is set. It hides no
        placed item. It may be called again, and then applies what was set since. A failure of a
        widget stops it where it stands.

        Statuses of its own: SUBSCRIPT_OUT_OF_RANGE, ELEMENT_NOT_LOADED, INVALID_PROPERTY_VALUE."""
    def tSetColumnWidths(self, t1: int, t2: int, t3: int, t4: int, t5: int, t6: int, t7: int, t8: int, t9: int) -> None:
        """The widths of the nine columns in pixels, divider included, in the order inventory
        number, description, unit, quantity, unit price, discount, sub-total, tax, line total. A
        column of width 0 or less is hidden by `Finish`, with its total box. Nothing moves until
        the next `tSetDimensions`. The widths start as 68, 115, 41, 41, 64, 64, 64, 64, 64."""
    tGridColor: int
    """Paints the backdrop behind the cells in this colour, which shows through the pixel between
    two rows as the grid's horizontal lines; with `tShowGrid` False it paints in `tBackColor`,
    and no lines show. Call it after `tBackColor`, `tShowGrid`, `tDisplayLines` and
    `tSetDimensions`. Like `Start`, it lets the waiting window messages run before it returns.

    Statuses of its own: OVERFLOW, INVALID_PROPERTY_VALUE."""
    tShowDeposit: bool
    """Whether the deposit box (`Deposit`) and its line show. Starts True. Read by `tSetDimensions`
    and `Finish`: set it before both."""
    tShowTotal: bool
    """Whether the amount-due box (`FinalTotal`) and its line show. Starts True. Read by
    `tSetDimensions` and `Finish`: set it before both."""
    tShowGrid: bool
    """Whether the grid's horizontal lines show; starts True and takes effect at the next
    `tGridColor`."""

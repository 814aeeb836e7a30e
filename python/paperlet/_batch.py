"""Many forms rendered in one process, one control each, results as they come."""

import json
import os
import re
import secrets
from dataclasses import dataclass, field
from pathlib import Path
from typing import Iterable, Iterator, List, Optional, Tuple, Union

from . import _control
from ._control import Failure, Paperlet, PaperletError

# What render_many writes, and the extension of each, as the command's
# `render -d` names them.
FORMATS = {"pdf": ".pdf", "png": ".png", "jpeg": ".jpg", "bmp": ".bmp", "tiff": ".tiff", "svg": ".svg"}

# A form: the path of its description, or a (name, calls) pair of its name
# and the calls already read.
Form = Union[str, os.PathLike, Tuple[str, list]]

# The name of a locale as the C library writes it; the name goes into the
# environment, so nothing else is taken.
_LOCALE_NAME = re.compile(r"^(C|POSIX|C\.UTF-8|[a-z]{2,3}(_[A-Z0-9]{2,3})?(\.[A-Za-z0-9_-]{1,32})?(@[A-Za-z0-9]{1,32})?)$")


@dataclass(frozen=True)
class RenderResult:
    """One form of a batch: `form` its name, `path` the file written (None
    when none was), `status` as the command's exit status (0 every call
    succeeded, 1 a call failed and the form was still written, 2 nothing was
    written), `failures` the calls that failed and `error` why nothing was
    written."""

    form: str
    path: Optional[Path]
    status: int
    failures: List[Failure] = field(default_factory=list)
    error: Optional[str] = None

    @property
    def ok(self) -> bool:
        return self.status == 0


def use_locale(locale: Optional[str]) -> None:
    """Reads the forms of this process under `locale` ("en_US", "de_DE.UTF-8")
    rather than the user's regional settings. The toolkit takes the regional
    settings once, when the process makes its first control: a locale other
    than the one in force then is refused."""
    if locale is None:
        return
    if not isinstance(locale, str) or not _LOCALE_NAME.match(locale):
        raise ValueError("not a locale's name (C, en_US, de_DE.UTF-8): %r" % (locale,))
    if os.environ.get("LC_ALL") == locale:
        return
    if _control.controls_made():
        raise ValueError(
            "the locale is chosen once a process, before its first control; this one reads under %r"
            % os.environ.get("LC_ALL", os.environ.get("LANG", ""))
        )
    os.environ["LC_ALL"] = locale


def _read(form: Form) -> Tuple[str, Optional[list], Optional[str]]:
    """The form's name, its calls, and why they cannot be had."""
    if isinstance(form, tuple):
        name, calls = form
        return str(name), calls, None if isinstance(calls, list) else "a form description is a list of calls"
    path = Path(form)
    try:
        calls = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, ValueError) as e:
        return str(path), None, str(e)
    if not isinstance(calls, list):
        return str(path), None, "a form description is a JSON array of calls"
    return str(path), calls, None


def _stem(name: str) -> str:
    stem = Path(name).stem
    return stem or "form"


def write_atomically(target: Path, write) -> None:
    """Calls write(path) on a file of the same name in a fresh folder beside
    `target` (so that a PDF is titled as the target is), then renames it
    over `target`: a reader sees the whole file or none, and a process that
    dies mid-write leaves no half file under the name. What a process which
    died left for the same target goes first."""
    # The library's own writer may have left its temporary file beside the
    # part (".NAME.XXXXXX") when the process died inside it.
    for pattern in (glob_escape(target.name), "." + glob_escape(target.name) + ".*"):
        for stale in target.parent.glob(".paperlet-part-*/" + pattern):
            try:
                stale.unlink()
                stale.parent.rmdir()
            except OSError:
                pass
    folder = target.parent / (".paperlet-part-%d-%s" % (os.getpid(), secrets.token_hex(4)))
    folder.mkdir()
    part = folder / target.name
    try:
        write(part)
        os.replace(part, target)
    finally:
        try:
            part.unlink()
        except OSError:
            pass
        try:
            folder.rmdir()
        except OSError:
            pass


def glob_escape(text: str) -> str:
    return re.sub(r"([*?\[])", r"[\1]", text)


def render_one(form: Form, out_dir, format: str = "pdf", page_size: Optional[str] = None, scale: float = 1.0,
               output: Optional[Path] = None, *, author: Optional[str] = None, pdfa: bool = False,
               timestamp=None) -> RenderResult:
    """One form in a control of its own, saved into `out_dir` under its name
    with the format's extension (or as `output`); a PDF is titled with the
    form's name and takes `author`, `pdfa` and `timestamp` as
    Paperlet.print_pdf does."""
    if format not in FORMATS:
        raise ValueError("format must be one of %s, not %r" % (", ".join(sorted(FORMATS)), format))
    name, calls, error = _read(form)
    if error is not None:
        return RenderResult(name, None, 2, [], error)
    target = Path(output) if output is not None else Path(out_dir) / (_stem(name) + FORMATS[format])
    with Paperlet() as control:
        failures = control.play(calls)
        try:
            if format == "pdf":
                write_atomically(target, lambda p: control.print_pdf(p, page_size, author=author, pdfa=pdfa,
                                                                     timestamp=timestamp))
            elif format == "svg":
                write_atomically(target, control.render_svg)
            else:
                write_atomically(target, lambda p: control.save_image(p, format, scale))
        except PaperletError as e:
            return RenderResult(name, None, 2, failures, str(e))
    return RenderResult(name, target, 1 if failures else 0, failures, None)


def render_many(forms: Iterable[Form], out_dir, format: str = "pdf", locale: Optional[str] = None,
                page_size: Optional[str] = None, scale: float = 1.0, *, author: Optional[str] = None,
                pdfa: bool = False, timestamp=None) -> Iterator[RenderResult]:
    """Renders each form in a control of its own, in this process, into
    `out_dir` as NAME.pdf, .png, .jpg, .bmp, .tiff or .svg (`format` "pdf",
    "png", "jpeg", "bmp", "tiff" or "svg"; `author`, `pdfa` and `timestamp`
    for a PDF as Paperlet.print_pdf takes them), and yields each RenderResult as soon as
    the form is done, so a progress bar can wrap it:

        for result in tqdm(paperlet.render_many(paths, "out"), total=len(paths)):
            if not result.ok:
                print(result.form, result.error or result.failures)

    A form that cannot be read or written, or whose calls fail, is reported
    in its result and the batch goes on. Two forms of one name would be
    saved as one file: the second is reported and not written."""
    if format not in FORMATS:
        raise ValueError("format must be one of %s, not %r" % (", ".join(sorted(FORMATS)), format))
    use_locale(locale)
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    written = {}
    for form in forms:
        name = str(form[0]) if isinstance(form, tuple) else str(form)
        target = out / (_stem(name) + FORMATS[format])
        if target in written:
            yield RenderResult(name, None, 2, [], "%s was saved as %s already" % (written[target], target))
            continue
        written[target] = name
        yield render_one(form, out, format, page_size, scale, target, author=author, pdfa=pdfa, timestamp=timestamp)
        # What the control left for the event loop goes now, so a long
        # batch does not pile it up.
        Paperlet.process_events()

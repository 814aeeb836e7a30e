"""What tools read of the module: the type stub, the members' texts and
signatures, the version, and a wheel build that refuses to leave the library
out."""

import ast
import inspect
import pydoc
import re
import subprocess
import sys
from pathlib import Path

import pytest

import paperlet
from conftest import SOURCE_DIR

PACKAGE = SOURCE_DIR / "python" / "paperlet"
STUB = PACKAGE / "__init__.pyi"


def test_the_stub_and_the_texts_are_those_the_member_list_makes():
    subprocess.run([sys.executable, str(SOURCE_DIR / "scripts/gen-python-types.py"), "--check"], check=True)
    assert (PACKAGE / "py.typed").exists()


def test_the_stub_names_the_whole_public_api_and_every_member():
    tree = ast.parse(STUB.read_text())
    top = {n.name for n in tree.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    top |= {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)}
    assert set(paperlet.__all__) - top == set()
    assert "__version__" in top
    cls = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Paperlet")
    names = {n.name for n in cls.body if isinstance(n, ast.FunctionDef)}
    names |= {n.target.id for n in cls.body if isinstance(n, ast.AnnAssign)}
    assert {m.name for m in paperlet.members()} - names == set()


def _readme_python_quick_start() -> str:
    text = (SOURCE_DIR / "README.md").read_text()
    found = re.search(r"<!-- quickstart: python/form.py -->\s*```python\n(.*?)```", text, re.S)
    assert found, "README.md has no Python quick start marked python/form.py"
    return found.group(1)


def _mypy(tmp_path: Path, source: str) -> subprocess.CompletedProcess:
    pytest.importorskip("mypy", reason="Debian's mypy is not installed (scripts/install-deps.sh)")
    program = tmp_path / "host.py"
    program.write_text(source)
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
         "--python-executable", sys.executable, str(program)],
        env={"MYPYPATH": str(SOURCE_DIR / "python"), "PATH": "/usr/bin:/bin"},
        capture_output=True, text=True, cwd=tmp_path,
    )


def test_mypy_strict_passes_the_readme_quick_start(tmp_path):
    checked = _mypy(tmp_path, _readme_python_quick_start())
    assert checked.returncode == 0, checked.stdout + checked.stderr


def test_mypy_strict_finds_calls_that_do_not_fit(tmp_path):
    # Each line that does not fit the interface, and what mypy says of it.
    wrong = {
        'form.Width = "640"': "Incompatible types in assignment",
        "form.TextBox[0] = 2291": "Incompatible types in assignment",
        "form.tSetDimensions(13, 40)": 'Missing positional argument "Width"',
        'form.AddTrans("A1", Total="325")': 'No overload variant of "AddTrans"',
        "form.Widht = 640": 'has no attribute "Widht"',
        "form.Start(1)": "Too many arguments",
    }
    lines = ["import paperlet", "form = paperlet.Paperlet()"] + list(wrong)
    checked = _mypy(tmp_path, "\n".join(lines) + "\n")
    for number, line in enumerate(lines, 1):
        said = [s for s in checked.stdout.splitlines() if re.match(r"host\.py:%d: error" % number, s)]
        if line in wrong:
            assert any(wrong[line] in s for s in said), (line, checked.stdout)
        else:
            assert not said, said


@pytest.mark.parametrize(
    "member, signature",
    [
        ("AddTrans", "(INo: Optional[str] = None, Desc: Optional[str] = None, Un: Optional[str] = None, "
                     "Qt: Optional[float] = None, UP: Optional[float] = None, Disc: Optional[float] = None, "
                     "ST: Optional[float] = None, Tx: Optional[float] = None, *, Total: float) -> None"),
        ("TextBox", "(Index: int, value: str) -> None"),
        ("tSetDimensions", "(Left: int, Top: int, Width: int) -> None"),
        ("Start", "() -> None"),
    ],
)
def test_a_member_shows_its_parameters_and_says_what_it_does(form, member, signature):
    handle = getattr(form, member)
    assert str(inspect.signature(handle)) == signature
    shown = pydoc.render_doc(handle, renderer=pydoc.plaintext)
    assert member + signature in shown
    m = paperlet.find_member(member)
    assert len(handle.__doc__) > 60 and m is not None


def test_help_says_what_addtrans_does_and_what_it_raises(form):
    shown = pydoc.render_doc(form.AddTrans, renderer=pydoc.plaintext)
    assert "Adds the next line of the document" in shown
    assert "SUBSCRIPT_OUT_OF_RANGE, OVERFLOW" in shown
    # The statuses a text names are the module's own.
    for _, _, statuses in paperlet._member_docs.DOCS:
        for name in statuses:
            assert name in paperlet.Status.__members__


def test_help_on_the_class_lists_every_member():
    shown = pydoc.render_doc(paperlet.Paperlet, renderer=pydoc.plaintext)
    for m in paperlet.members():
        assert re.search(r"^ \|  %s$" % m.name, shown, re.M), m.name
    # A put without an index is assigned; its text is on the class.
    assert "The width of the control's surface in pixels" in paperlet.Paperlet.Width.__doc__


def test_members_on_the_class_behave_as_before(form):
    form.Width = 640
    form.width = 320  # any letter case, as automation names are
    with pytest.raises(paperlet.PaperletError) as raised:
        form.Width
    assert raised.value.status == paperlet.Status.MEMBER_NOT_FOUND
    with pytest.raises(AttributeError):
        form.NoSuchMember


def test_the_version_is_the_package_s_and_the_library_s():
    pyproject = (SOURCE_DIR / "python" / "pyproject.toml").read_text()
    assert re.search(r'^version = "%s"$' % re.escape(paperlet.__version__), pyproject, re.M)
    assert paperlet.__version__ == paperlet.version()


def _build_wheel(tmp_path, settings, project=SOURCE_DIR / "python"):
    code = (
        "import sys; sys.path.insert(0, %r); import paperlet_build; print(paperlet_build.build_wheel(%r, %r))"
        % (str(project / "_build"), str(tmp_path), settings)
    )
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)


def test_a_wheel_without_a_library_is_refused_with_what_to_do(tmp_path):
    import shutil

    # A source tree without a build, as a fresh clone is.
    fresh = tmp_path / "clone" / "python"
    shutil.copytree(SOURCE_DIR / "python", fresh, ignore=shutil.ignore_patterns("__pycache__"))
    out = tmp_path / "out"
    out.mkdir()
    for settings, says in [
        ({}, "no library to put in the wheel: %s does not exist" % (tmp_path / "clone" / "build" / "libpaperlet.so")),
        ({"library": str(tmp_path / "none.so")}, "no library at %s" % (tmp_path / "none.so")),
    ]:
        built = _build_wheel(out, settings, fresh)
        assert built.returncode != 0 and says in built.stderr, built.stderr
        assert "-C library=system" in built.stderr or "library" in settings
    assert not list(out.glob("*.whl"))


def test_a_wheel_carries_the_stub_and_the_library_or_asks_for_the_system_s(tmp_path):
    import zipfile

    library = paperlet.library_path()
    built = _build_wheel(tmp_path, {"library": library})
    assert built.returncode == 0, built.stderr
    names = zipfile.ZipFile(tmp_path / built.stdout.strip()).namelist()
    assert {"paperlet/__init__.pyi", "paperlet/py.typed", "paperlet/_member_docs.py"} <= set(names)
    assert "paperlet/" + Path(library).resolve().name in names

    system = tmp_path / "system"
    system.mkdir()
    built = _build_wheel(system, {"library": "system"})
    assert built.returncode == 0 and built.stdout.strip().endswith("-py3-none-any.whl"), built.stderr

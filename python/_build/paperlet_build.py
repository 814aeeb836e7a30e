"""The build backend of the Python module (PEP 517), with nothing to download.

It makes a wheel of paperlet/ and the library: the build
tree's (../build/libpaperlet.so beside this folder, or the file named by the
config setting `library`, as in `pip install ./python -C library=PATH`),
copied into the package, where the module looks first after
PAPERLET_LIBRARY. A wheel that carries the library is tagged for this
platform. Without a library the build fails, unless `-C library=system` asks
for a pure Python wheel that finds an installed library through the
system's loader."""

import base64
import hashlib
import io
import os
import re
import sysconfig
import zipfile
from pathlib import Path

PROJECT = Path(__file__).resolve().parent.parent
PACKAGE = PROJECT / "paperlet"


def _project():
    text = (PROJECT / "pyproject.toml").read_text()
    section = text[text.index("[project]"):]
    value = lambda key: re.search(r'^%s\s*=\s*"([^"]*)"' % key, section, re.M).group(1)
    return value("name"), value("version"), value("description"), value("requires-python")


class NoLibrary(Exception):
    """No library to put in the wheel, and none was asked to be left out."""


def _library(config_settings):
    named = (config_settings or {}).get("library")
    if named == "system":
        return None
    path = Path(named) if named else PROJECT.parent / "build" / "libpaperlet.so"
    if not path.exists():
        if named:
            raise NoLibrary("paperlet: no library at %s" % named)
        # A wheel without the library would install and then fail at the
        # first Paperlet(): refuse to make one unless asked for.
        raise NoLibrary(
            "paperlet: no library to put in the wheel: %s does not exist.\n"
            "  Build it first (scripts/example.sh, or cmake --build build),\n"
            "  name one: pip install ./python -C library=/path/to/libpaperlet.so,\n"
            "  or make a wheel that uses the installed library: pip install ./python -C library=system" % path
        )
    return path.resolve()


def _package_files():
    """The module's files: its sources, its type stub and the marker that it is typed."""
    return sorted(
        p for p in PACKAGE.rglob("*")
        if p.is_file() and "__pycache__" not in p.parts and (p.suffix in (".py", ".pyi") or p.name == "py.typed")
    )


def _metadata(name, version, summary, python):
    readme = PROJECT / "README.md"
    body = readme.read_text() if readme.exists() else ""
    return (
        "Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\nRequires-Python: %s\n"
        "Description-Content-Type: text/markdown\n\n%s" % (name, version, summary, python, body)
    )


def _record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return "%s,sha256=%s,%d" % (path, digest, len(data))


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    name, version, summary, python = _project()
    library = _library(config_settings)
    tag = "py3-none-" + re.sub(r"[-.]", "_", sysconfig.get_platform()) if library else "py3-none-any"
    files = []
    for source in _package_files():
        files.append(("paperlet/" + source.relative_to(PACKAGE).as_posix(), source.read_bytes()))
    if library:
        files.append(("paperlet/" + library.name, library.read_bytes()))
    info = "%s-%s.dist-info" % (name, version)
    files.append((info + "/METADATA", _metadata(name, version, summary, python).encode()))
    files.append((info + "/WHEEL", (
        "Wheel-Version: 1.0\nGenerator: paperlet_build\nRoot-Is-Purelib: %s\nTag: %s\n"
        % ("false" if library else "true", tag)).encode()))
    record = "\n".join([_record_line(p, d) for p, d in files] + [info + "/RECORD,,"]) + "\n"
    files.append((info + "/RECORD", record.encode()))

    wheel = "%s-%s-%s.whl" % (name, version, tag)
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel), "w", zipfile.ZIP_DEFLATED) as z:
        for path, data in files:
            entry = zipfile.ZipInfo(path, date_time=(2020, 1, 1, 0, 0, 0))
            entry.external_attr = (0o755 if path.endswith(".so") or ".so." in path else 0o644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(entry, data)
    return wheel


def build_sdist(sdist_directory, config_settings=None):
    import tarfile

    name, version, _, _ = _project()
    base = "%s-%s" % (name, version)
    target = os.path.join(sdist_directory, base + ".tar.gz")
    with tarfile.open(target, "w:gz") as tar:
        for path in ["pyproject.toml", "README.md", "_build/paperlet_build.py"] + [
            p.relative_to(PROJECT).as_posix() for p in _package_files()
        ]:
            if (PROJECT / path).exists():
                tar.add(str(PROJECT / path), arcname=base + "/" + path)
    return base + ".tar.gz"

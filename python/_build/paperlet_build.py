"""The build backend of the Python module (PEP 517), with nothing to download.

It makes a wheel of paperlet/ and, when it finds one, the library: the build
tree's (../build/libpaperlet.so beside this folder, or the file named by the
config setting `library`, as in `pip install ./python -C library=PATH`),
copied into the package, where the module looks first after
PAPERLET_LIBRARY. A wheel that carries the library is tagged for this
platform; one without it is pure Python and finds an installed library
through the system's loader."""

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


def _library(config_settings):
    named = (config_settings or {}).get("library")
    path = Path(named) if named else PROJECT.parent / "build" / "libpaperlet.so"
    if not path.exists():
        if named:
            raise FileNotFoundError("no library at %s" % named)
        return None
    return path.resolve()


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
    for source in sorted(PACKAGE.rglob("*.py")):
        if "__pycache__" not in source.parts:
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
            p.relative_to(PROJECT).as_posix() for p in sorted(PACKAGE.rglob("*.py")) if "__pycache__" not in p.parts
        ]:
            if (PROJECT / path).exists():
                tar.add(str(PROJECT / path), arcname=base + "/" + path)
    return base + ".tar.gz"

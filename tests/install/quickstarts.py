#!/usr/bin/env python3
"""Copies the README's quick starts, as they stand, into files.

    quickstarts.py README.md OUT_DIR

Each fenced block that follows a `<!-- quickstart: PATH -->` line is written
to OUT_DIR/PATH. Fails when the README has none, or two for one path."""
import pathlib
import re
import sys

readme, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
blocks = re.findall(r"^<!-- quickstart: (\S+) -->\n```[\w+-]*\n(.*?)^```$", readme.read_text(), re.M | re.S)
if not blocks:
    sys.exit("%s: no quick starts" % readme)
seen = set()
for path, text in blocks:
    if path in seen or path.startswith("/") or ".." in pathlib.PurePosixPath(path).parts:
        sys.exit("%s: quick start %s twice or outside the folder" % (readme, path))
    seen.add(path)
    target = out / path
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(text)
print("quick starts: " + ", ".join(sorted(seen)))

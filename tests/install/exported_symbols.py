#!/usr/bin/env python3
"""The library exports its interface and nothing else.

    exported_symbols.py LIBRARY INCLUDE_DIR

Every C function that paperlet.h declares is exported, and every exported
symbol is either one of them or belongs to a C++ name that the public headers
mark with PAPERLET_CXX_API (a class with its members, virtual table and type
information, or a function)."""
import pathlib
import re
import subprocess
import sys

library, include = sys.argv[1], pathlib.Path(sys.argv[2]) / "paperlet"

c_header = (include / "paperlet.h").read_text()
c_functions = set(re.findall(r"PAPERLET_API\s[^;(]*?\b(paperlet_\w+)\s*\(", c_header))
assert len(c_functions) > 20, c_functions

cxx_names = set()
for header in include.glob("*.h"):
    text = header.read_text()
    cxx_names |= set(re.findall(r"(?:class|struct)\s+PAPERLET_CXX_API\s+(\w+)", text))
    for line in text.splitlines():
        m = re.match(r"\s*PAPERLET_CXX_API\s+[^(]*?(\w+)\s*\(", line)
        if m:
            cxx_names.add(m.group(1))
assert {"Paperlet", "Interface", "statusMessage", "invoke"} <= cxx_names, cxx_names

out = subprocess.run(["nm", "-D", "-g", "--defined-only", "-C", library], check=True,
                     capture_output=True, text=True).stdout
# The linker's own markers of the data segments.
linker = {"__bss_start", "_edata", "_end"}
exported, stray = set(), []
for line in out.splitlines():
    parts = line.split(maxsplit=2)
    if len(parts) < 3:
        continue
    name = parts[2]
    if name in linker:
        continue
    if name in c_functions:
        exported.add(name)
        continue
    # "paperlet::Paperlet::Width(int)", "vtable for paperlet::Paperlet", ...
    m = re.match(r"(?:(?:typeinfo name|typeinfo|vtable|non-virtual thunk to) for |"
                 r"non-virtual thunk to )?paperlet::(\w+)", name)
    if m and m.group(1) in cxx_names:
        continue
    stray.append(name)

missing = sorted(c_functions - exported)
for name in missing:
    print(f"not exported, though paperlet.h declares it: {name}")
for name in stray:
    print(f"exported, though no public header declares it: {name}")
if missing or stray:
    sys.exit(1)
print(f"exported symbols: {len(c_functions)} C functions and the C++ API of {sorted(cxx_names)}")

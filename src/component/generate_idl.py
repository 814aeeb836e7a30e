#!/usr/bin/env python3
"""Write the type library's IDL from the member table and the event list.

    generate_idl.py MEMBERS.def EVENTS.def TEMPLATE.idl.in OUT.idl

Each PAPERLET_MEMBER line of members.def becomes one method of _Paperlet, in
slot order, with its dispatch id; a property put becomes a `propput` whose
index arguments come first and whose assigned value comes last. Each
PAPERLET_EVENT line of events.def becomes one method of the event
dispinterface __Paperlet, with its dispatch id and its fields as arguments.
"""

import re
import sys

IDL_TYPES = {"Int16": "short", "Int32": "long", "Bool": "VARIANT_BOOL", "Double": "double", "String": "BSTR"}
KINDS = {"Method", "PropertyPut"}

MEMBER = re.compile(r"^PAPERLET_MEMBER\((\d+),\s*(\w+),\s*(\w+),\s*(0x[0-9A-Fa-f]+)\s*(?:,(.*))?\)\s*$")
PARAM = re.compile(r"PAPERLET_(ARG|OPT|VALUE|NAMED_VALUE)\(([^()]*)\)")


def fail(line_no, why, source="members.def"):
    sys.exit(f"{source}:{line_no}: {why}")


def params_of(text, line_no):
    out = []
    rest = text or ""
    for m in PARAM.finditer(rest):
        flag, inner = m.group(1), [p.strip() for p in m.group(2).split(",")]
        if flag == "VALUE":
            name, ty = "value", inner[0]
        else:
            if len(inner) != 2:
                fail(line_no, f"PAPERLET_{flag} takes a name and a type")
            name, ty = inner
        if ty not in IDL_TYPES:
            fail(line_no, f"unknown type {ty}")
        out.append((flag, name, ty))
    if PARAM.sub("", rest).strip(" ,"):
        fail(line_no, f"cannot read the parameters {rest.strip()!r}")
    return out


def member_lines(def_text):
    lines, slot = [], 0
    for line_no, line in enumerate(def_text.splitlines(), 1):
        line = line.strip()
        if not line.startswith("PAPERLET_MEMBER("):
            continue
        m = MEMBER.match(line)
        if not m:
            fail(line_no, "cannot read the member")
        number, name, kind, dispid, rest = m.groups()
        slot += 1
        if int(number) != slot:
            fail(line_no, f"slot {number} where {slot} was due")
        if kind not in KINDS:
            fail(line_no, f"unknown kind {kind}")
        params = params_of(rest, line_no)
        if kind == "PropertyPut" and (not params or params[-1][0] not in ("VALUE", "NAMED_VALUE")):
            fail(line_no, "a property put ends with its value")
        decls = []
        for flag, pname, ty in params:
            if flag == "OPT":
                decls.append(f"[in, optional] VARIANT {pname}")
            else:
                decls.append(f"[in] {IDL_TYPES[ty]} {pname}")
        attrs = f"id({dispid.upper().replace('0X', '0x')})" + (", propput" if kind == "PropertyPut" else "")
        lines.append(f"        [{attrs}] HRESULT {name}({', '.join(decls)});")
    if not lines:
        sys.exit("members.def: no members")
    return lines


EVENT = re.compile(r"^PAPERLET_EVENT\((\d+),\s*(\w+),\s*(\w+),\s*(0x[0-9A-Fa-f]+)\s*(?:,(.*))?\)\s*$")
FIELD = re.compile(r"PAPERLET_FIELD\(\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*\)")
FIELD_TYPES = {"Int32": "long", "String": "BSTR"}


def event_lines(def_text):
    lines, number = [], 0
    for line_no, line in enumerate(def_text.splitlines(), 1):
        line = line.strip()
        if not line.startswith("PAPERLET_EVENT("):
            continue
        m = EVENT.match(line)
        if not m:
            fail(line_no, "cannot read the event", "events.def")
        n, name, _key, dispid, rest = m.groups()
        number += 1
        if int(n) != number:
            fail(line_no, f"event {n} where {number} was due", "events.def")
        decls = []
        for field in FIELD.finditer(rest or ""):
            fname, _fkey, ty = field.groups()
            if ty not in FIELD_TYPES:
                fail(line_no, f"unknown field type {ty}", "events.def")
            decls.append(f"[in] {FIELD_TYPES[ty]} {fname}")
        if FIELD.sub("", rest or "").strip(" ,"):
            fail(line_no, f"cannot read the fields {rest.strip()!r}", "events.def")
        lines.append(f"        [id({dispid.upper().replace('0X', '0x')})] void {name}({', '.join(decls)});")
    if not lines:
        sys.exit("events.def: no events")
    return lines


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    def_path, events_path, template_path, out_path = sys.argv[1:]
    with open(def_path, encoding="utf-8") as f:
        members = member_lines(f.read())
    with open(events_path, encoding="utf-8") as f:
        events = event_lines(f.read())
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    for mark in ("@PAPERLET_MEMBERS@", "@PAPERLET_EVENTS@"):
        if template.count(mark) != 1:
            sys.exit(f"{template_path}: no single {mark}")
    text = ("// Written by generate_idl.py from members.def and events.def; edit those, not this.\n"
            + template.replace("@PAPERLET_MEMBERS@", "\n".join(members)).replace("@PAPERLET_EVENTS@", "\n".join(events)))
    with open(out_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()

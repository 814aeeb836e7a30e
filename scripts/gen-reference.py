#!/usr/bin/env python3
"""Write the member reference, docs/reference.md.

    scripts/gen-reference.py            write it
    scripts/gen-reference.py --check    fail when a member has no description,
                                        a description names no member or an
                                        unknown status, or docs/reference.md
                                        is not what this would write

From include/paperlet/members.def (slot, name, kind, dispatch id,
parameters), docs/member_docs.def (what each member does and the statuses it
returns), include/paperlet/status.h and src/core/status.cpp (each status's
value, meaning and message) and the page's text, docs/reference.md.in."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MEMBERS_DEF = ROOT / "include/paperlet/members.def"
DOCS_DEF = ROOT / "docs/member_docs.def"
STATUS_H = ROOT / "include/paperlet/status.h"
STATUS_CPP = ROOT / "src/core/status.cpp"
C_HEADER = ROOT / "include/paperlet/paperlet.h"
TEMPLATE = ROOT / "docs/reference.md.in"
OUTPUT = ROOT / "docs/reference.md"

MEMBER = re.compile(r"^PAPERLET_MEMBER\((\d+),\s*(\w+),\s*(\w+),\s*(0x[0-9A-Fa-f]+)\s*(?:,(.*))?\)\s*$", re.M)
PARAM = re.compile(r"PAPERLET_(ARG|OPT|VALUE|NAMED_VALUE)\(([^()]*)\)")
DOC = re.compile(r"^PAPERLET_DOC\((\w+),\s*\(([^()]*)\),((?:\s*\"(?:[^\"\\]|\\.)*\")+)\)", re.M)
LITERAL = re.compile(r"\"((?:[^\"\\]|\\.)*)\"")

# The sections of the member list, in order: a title and who belongs.
SECTIONS = [
    ("The control and the form", "control",
     lambda n: n.startswith("Add") and n != "AddTrans" or n in
     {"Width", "Height", "BackColor", "Zoom", "FormType", "Start", "Finish"}),
    ("Combo boxes: `c`", "combo-boxes", lambda n: re.match(r"c[A-Z]", n)),
    ("Check boxes: `cb`", "check-boxes", lambda n: re.match(r"cb[A-Z]", n)),
    ("Text boxes: `tb`", "text-boxes", lambda n: re.match(r"tb[A-Z]", n)),
    ("Labels: `ll`", "labels", lambda n: re.match(r"ll[A-Z]", n)),
    ("Shapes: `s`", "shapes", lambda n: re.match(r"s[A-Z]", n)),
    ("Lines: `ln`", "lines", lambda n: re.match(r"ln[A-Z]", n)),
    ("The transaction grid: `t`", "the-grid", lambda n: re.match(r"t[A-Z]", n)),
    ("Data of placed items", "data", lambda n: n in {"Combo", "CheckBox", "Label", "TextBox"}),
    ("Lines and totals", "lines-and-totals", lambda n: True),
]


def members():
    out = []
    for m in MEMBER.finditer(MEMBERS_DEF.read_text()):
        params = []
        for p in PARAM.finditer(m.group(5) or ""):
            flag, inner = p.group(1), [x.strip() for x in p.group(2).split(",")]
            name, ty = ("value", inner[0]) if flag == "VALUE" else (inner[0], inner[1])
            params.append({"flag": flag, "name": name, "type": ty})
        out.append({"slot": int(m.group(1)), "name": m.group(2), "kind": m.group(3),
                    "dispid": int(m.group(4), 16), "params": params})
    return out


def statuses():
    """name -> (value, meaning, message), in the order of status.h."""
    enum = STATUS_H.read_text()
    body = enum[re.search(r"enum class (\[\[nodiscard\]\] )?Status", enum).start():]
    body = body[:body.index("};")]
    messages = dict(re.findall(r"case Status::(\w+): return \"([^\"]*)\";", STATUS_CPP.read_text()))
    out = {}
    for name, value, meaning in re.findall(r"^\s*(\w+) = (0x[0-9A-Fa-f]+),\s*(?://\s*(.*))?$", body, re.M):
        out[name] = (int(value, 16), meaning.strip(), messages.get(name, ""))
    return out


def docs(errors):
    text = DOCS_DEF.read_text()
    out = {}
    for m in DOC.finditer(text):
        name = m.group(1)
        if name in out:
            errors.append(f"member_docs.def: {name} is described twice")
        codes = [c.strip() for c in m.group(2).split(",") if c.strip()]
        body = "".join(bytes(s, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
                       for s in LITERAL.findall(m.group(3)))
        out[name] = {"statuses": codes, "text": body.strip()}
    entries = len(re.findall(r"^PAPERLET_DOC\(", text, re.M))
    if entries != len(out):
        errors.append(f"member_docs.def: {entries} entries, of which {len(out)} read; check the quoting")
    return out


def signature(m):
    def one(p):
        opt = "?" if p["flag"] == "OPT" else ""
        return f"{p['name']}{opt}: {p['type']}"
    args = [p for p in m["params"] if p["flag"] in ("ARG", "OPT")]
    value = [p for p in m["params"] if p["flag"] in ("VALUE", "NAMED_VALUE")]
    if m["kind"] == "Method":
        return f"{m['name']}({', '.join(one(p) for p in args)})"
    index = f"({', '.join(one(p) for p in args)})" if args else ""
    v = value[0]
    named = v["name"] if v["flag"] == "NAMED_VALUE" else "value"
    return f"{m['name']}{index} = {named}: {v['type']}"


def render(members_, docs_, statuses_):
    sections = {anchor: [] for _, anchor, _ in SECTIONS}
    for m in members_:
        for _, anchor, belongs in SECTIONS:
            if belongs(m["name"]):
                sections[anchor].append(m)
                break
    parts = []
    for title, anchor, _ in SECTIONS:
        parts.append(f"### {title}\n")
        for m in sections[anchor]:
            d = docs_[m["name"]]
            kind = "method" if m["kind"] == "Method" else "property put"
            parts.append(f"#### {m['name']}\n")
            parts.append(f"`{signature(m)}` · {kind} · slot {m['slot']} · dispatch id 0x{m['dispid']:08X}\n")
            parts.append(d["text"] + "\n")
            if d["statuses"]:
                listed = ", ".join(f"{statuses_[s][2]} (0x{statuses_[s][0]:08X})" for s in d["statuses"])
                parts.append(f"Fails with: {listed}.\n")
            else:
                parts.append("Fails only on its way in.\n")
    c_names = {int(v, 16): n for n, v in re.findall(r"#define (PAPERLET_(?:OK|E_\w+)) \(\(paperlet_status\)(0x[0-9A-Fa-f]+)u\)",
                                                     C_HEADER.read_text())}
    rows = ["| message | value | C | what it means |", "|---|---|---|---|"]
    for name, (value, meaning, message) in statuses_.items():
        rows.append(f"| {message} | `0x{value:08X}` | `{c_names.get(value, '')}` | {meaning} |")
    toc = ", ".join(f"[{title.split(':')[0].lower() if i else title.lower()}](#{slug(title)})"
                    for i, (title, _, _) in enumerate(SECTIONS))
    page = TEMPLATE.read_text()
    page = page.replace("@TOC@", toc).replace("@STATUSES@", "\n".join(rows)).replace("@MEMBERS@", "\n".join(parts))
    return page.rstrip("\n") + "\n"


def slug(title):
    """The anchor GitHub gives a heading."""
    s = title.strip().lower()
    s = re.sub(r"[^\w\- ]", "", s)
    return s.replace(" ", "-")


def main():
    check = "--check" in sys.argv[1:]
    errors = []
    members_, statuses_ = members(), statuses()
    if len(members_) != 121:
        errors.append(f"members.def: {len(members_)} members read, not 121")
    docs_ = docs(errors)
    names = {m["name"] for m in members_}
    for m in members_:
        if m["name"] not in docs_:
            errors.append(f"member_docs.def: no description of {m['name']}")
    for name, d in docs_.items():
        if name not in names:
            errors.append(f"member_docs.def: {name} is no member")
        if not d["text"]:
            errors.append(f"member_docs.def: the description of {name} is empty")
        for s in d["statuses"]:
            if s not in statuses_:
                errors.append(f"member_docs.def: {name} names the status {s}, which status.h does not have")
            elif s == "Success":
                errors.append(f"member_docs.def: {name} lists Success, which is not a failure")
    for s, (_, meaning, message) in statuses_.items():
        if not message:
            errors.append(f"status.cpp: no message for {s}")
        if not meaning:
            errors.append(f"status.h: no line of meaning for {s}")
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    page = render(members_, docs_, statuses_)
    if check:
        if not OUTPUT.exists() or OUTPUT.read_text() != page:
            print("docs/reference.md is out of date: run scripts/gen-reference.py", file=sys.stderr)
            return 1
        print(f"reference: {len(members_)} members described, docs/reference.md up to date")
        return 0
    OUTPUT.write_text(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())

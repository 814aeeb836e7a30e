#!/usr/bin/env python3
"""Every link of the README and of docs/ leads somewhere.

    doc_links.py SOURCE_DIR

A relative link must name a file or folder of the tree, and a link with a
fragment (#section) a heading of the page it names, as the page's anchors
are made from its headings. Links to other sites are not followed."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1]).resolve()
pages = [root / "README.md", root / "python" / "README.md"] + sorted((root / "docs").glob("*.md"))

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```.*?^```", re.M | re.S)


def anchors(page):
    """The anchors of a page's headings, as its viewers make them."""
    seen, out = {}, set()
    for heading in re.findall(r"^#{1,6}\s+(.*?)\s*$", FENCE.sub("", page.read_text()), re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        out.add(slug if n == 0 else "%s-%d" % (slug, n))
    return out


problems, checked = [], 0
for page in pages:
    text = FENCE.sub("", page.read_text())
    for target in LINK.findall(text):
        if re.match(r"^[a-z]+:", target):
            continue
        checked += 1
        path, _, fragment = target.partition("#")
        where = (page.parent / path).resolve() if path else page
        if not where.exists():
            problems.append("%s: %s: no such file" % (page.relative_to(root), target))
        elif fragment and where.suffix == ".md" and fragment not in anchors(where):
            problems.append("%s: %s: no such section in %s" % (page.relative_to(root), target, where.name))

print("\n".join(problems) if problems else "doc links: %d links of %d pages lead somewhere" % (checked, len(pages)))
sys.exit(1 if problems else 0)

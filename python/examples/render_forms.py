#!/usr/bin/env python3
"""Renders every form description (*.json) in a folder to a PNG.

    render_forms.py FOLDER [-o OUTDIR] [--scale N]

Each form is played in a control of its own and saved as OUTDIR/NAME.png
(FOLDER itself without -o). Failed calls are reported on stderr and playing
goes on; the exit status is 0 when every call succeeded, 1 when any failed
and 2 for a form that cannot be read. A long batch shows a progress bar when
stdout is a terminal.
"""

import argparse
import json
import sys
from pathlib import Path

try:
    import paperlet
except ImportError:
    # Run from the source tree: the module is one folder up.
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
    import paperlet

# From this many forms on, a batch shows its progress.
LONG_BATCH = 10


class Progress:
    """A one-line bar on `stream`, drawn only for a long batch on a terminal."""

    def __init__(self, total, stream, width=30):
        self.total = total
        self.stream = stream
        self.width = width
        self.shown = total >= LONG_BATCH and stream.isatty()

    def update(self, done, name=""):
        if not self.shown:
            return
        filled = self.width * done // self.total
        bar = "#" * filled + "." * (self.width - filled)
        self.stream.write("\r\x1b[K[%s] %d/%d %s" % (bar, done, self.total, name))
        self.stream.flush()

    def clear(self):
        """Takes the bar off its line, for a message or the end."""
        if self.shown:
            self.stream.write("\r\x1b[K")
            self.stream.flush()


def render_folder(folder, out_dir, scale=1.0, stdout=sys.stdout, stderr=sys.stderr):
    forms = sorted(Path(folder).glob("*.json"))
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    progress = Progress(len(forms), stdout)
    status = 0
    for done, path in enumerate(forms):
        progress.update(done, path.name)
        try:
            calls = json.loads(path.read_text(encoding="utf-8"))
            if not isinstance(calls, list):
                raise ValueError("a form description is a JSON array of calls")
        except (OSError, ValueError) as e:
            progress.clear()
            print("%s: %s" % (path, e), file=stderr)
            status = 2
            continue
        with paperlet.Paperlet() as form:
            for failure in form.play(calls):
                progress.clear()
                print("%s: call %d: %s" % (path, failure.number, failure.error), file=stderr)
                status = max(status, 1)
            try:
                form.render_png(out_dir / (path.stem + ".png"), scale)
            except paperlet.PaperletError as e:
                progress.clear()
                print("%s: %s" % (path, e), file=stderr)
                status = 2
    progress.update(len(forms))
    progress.clear()
    print("%d forms rendered into %s" % (len(forms), out_dir), file=stdout)
    return status


def main(argv=None):
    parser = argparse.ArgumentParser(description="Render every form description in a folder to a PNG.")
    parser.add_argument("folder", type=Path)
    parser.add_argument("-o", "--output-dir", type=Path, help="where the PNGs go (the folder itself when not given)")
    parser.add_argument("--scale", type=float, default=1.0, help="device pixels a surface pixel")
    args = parser.parse_args(argv)
    if not args.folder.is_dir():
        parser.error("%s is not a folder" % args.folder)
    return render_folder(args.folder, args.output_dir or args.folder, args.scale)


if __name__ == "__main__":
    sys.exit(main())

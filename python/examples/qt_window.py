#!/usr/bin/env python3
"""Shows a form description in the window of a PyQt6 application.

    qt_window.py FORM.json [--quit-after MS]

The form sits under a title in the window's layout; the line under it names
the stored line the user opens (Enter or a double click on a row of the
grid). --quit-after closes the window after that many milliseconds.
"""

import argparse
import sys
from pathlib import Path

from PyQt6.QtCore import QTimer
from PyQt6.QtWidgets import QApplication, QLabel, QVBoxLayout, QWidget

try:
    import paperlet
except ImportError:
    # Run from the source tree: the module is one folder up.
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
    import paperlet


def main() -> int:
    parser = argparse.ArgumentParser(description="Shows a form description in a PyQt6 window.")
    parser.add_argument("form", type=Path)
    parser.add_argument("--quit-after", type=int, metavar="MS")
    args = parser.parse_args()

    app = QApplication(sys.argv)
    window = QWidget()
    window.setWindowTitle(args.form.name)
    layout = QVBoxLayout(window)
    layout.addWidget(QLabel(args.form.stem))
    opened = QLabel("Enter or a double click on a line opens it.")

    # The form outlives the window's use of its widget: it is closed after
    # the event loop ends, which takes the widget out of the window.
    form = paperlet.Paperlet()
    try:
        form.play_json(args.form.read_bytes())
    except paperlet.PaperletError as e:
        print("%s: %s" % (args.form, e), file=sys.stderr)
    form.on("line_activated", lambda event: opened.setText("Line %s opened (%s)" % (event.line, event.column)))
    layout.addWidget(form.qwidget())
    layout.addWidget(opened)
    window.resize(window.sizeHint())
    window.show()
    if args.quit_after is not None:
        QTimer.singleShot(args.quit_after, app.quit)
    status = app.exec()
    form.close()
    print("shown: %s" % args.form.name)
    return status


if __name__ == "__main__":
    sys.exit(main())

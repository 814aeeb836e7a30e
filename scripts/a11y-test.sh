#!/usr/bin/env bash
# The screen-reader check with the real AT-SPI client: a virtual display
# (Xvfb) and a private D-Bus session whose accessibility bus starts on demand,
# both taken down when the check ends, however it ends; at most 120 seconds.
#   scripts/a11y-test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM
# pyatspi is Debian's, for the system's Python.
exec timeout -k 10 120 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- /usr/bin/python3 -u tests/a11y/screen_reader_check.py \
  "$build/paperlet" "$build/tests/a11y_peer" examples/invoice.json

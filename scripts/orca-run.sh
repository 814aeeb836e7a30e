#!/usr/bin/env bash
# What the Orca screen reader says of the invoice, not run by CI: Orca (the
# Debian package `orca`, installed by hand) against `paperlet show` on a
# virtual display (Xvfb) in a private D-Bus session, keys and clicks sent
# with xdotool, speech read from Orca's debug log (no sound device needed).
# Prints what Orca said, one utterance a line; the log stays in LOG_DIR.
#   scripts/orca-run.sh [BUILD_DIR] [LOG_DIR]
# Orca runs once per user: it refuses to start while another Orca runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
logs=${2:-$(mktemp -d "${TMPDIR:-/tmp}/paperlet-orca.XXXXXX")}
mkdir -p "$logs"
command -v orca >/dev/null || { echo "orca-run: Orca is not installed (apt-get install orca)" >&2; exit 2; }
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "orca-run: another Orca runs for this user; Orca would refuse to start" >&2
  exit 2
fi
# Orca and the speech settings it writes live in a home of their own.
home="$logs/home"
mkdir -p "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM
status=0
timeout -k 10 180 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- /usr/bin/python3 -u tests/a11y/orca_run.py \
  "$build/paperlet" examples/invoice.json "$logs" >"$logs/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 20 "$logs/run.log" >&2
  echo "orca-run: failed (status $status); logs in $logs" >&2
  exit "$status"
fi
cat "$logs/said.txt"

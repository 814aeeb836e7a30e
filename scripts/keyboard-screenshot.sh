#!/usr/bin/env bash
# Shows a form in a real window on a virtual X display, walks it with the real
# keyboard (Tab into the grid, then arrow keys) and saves a screenshot.
#   scripts/keyboard-screenshot.sh [FORM.json] [OUT.png] [KEYS...]
# KEYS are xdotool key names pressed after the Tab key has reached the grid's
# first cell; the default is "Down Down Down Right Right".
set -euo pipefail
cd "$(dirname "$0")/.."

form="${1:-examples/invoice.json}"
out="${2:-keyboard.png}"
shift $(($# > 2 ? 2 : $#))
keys=("$@")
if ((${#keys[@]} == 0)); then keys=(Down Down Down Right Right); fi

# The virtual display, the key presser and the screenshot tool.
missing=()
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool##*:}")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target paperlet_cli

# How many Tab presses reach the grid's first cell from the first stop, which
# has the focus when the window opens.
tabs=$(QT_QPA_PLATFORM=offscreen ./build/paperlet dump "$form" 2>/dev/null | python3 -c '
import json, sys
order = json.load(sys.stdin)["tabOrder"]
print(order.index("InventNo[0]") if "InventNo[0]" in order else -1)')
if [ "$tabs" -lt 0 ]; then
  echo "The Tab key does not reach the grid of $form" >&2
  exit 1
fi

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

unset QT_QPA_PLATFORM
./build/paperlet show "$form" &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name " - Paperlet$" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The form's window did not appear" >&2
  exit 1
fi
sleep 0.5
xdotool windowfocus --sync "$window"
for _ in $(seq "$tabs"); do xdotool key --delay 50 Tab; done
xdotool key --delay 80 "${keys[@]}"
sleep 0.5
import -window "$window" "$out"
echo "Pressed Tab x$tabs then ${keys[*]} in $form; saved $out"

#!/usr/bin/env bash
# Draws every example form on each backend into docs/looks/, to be looked at
# side by side (docs/looks.md): NAME-qt.png by the Linux command, NAME-win32.png
# by paperlet.exe under Wine, NAME-web.png in headless Chromium, and NAME.svg,
# the draw lists as SVG. Run after scripts/test.sh has made build/, build-win/
# and web/dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/looks
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
prefix=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-looks.XXXXXX")
trap 'WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
wineserver -w
printf '%s\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Software\Wine\Drivers]' '"Graphics"="null"' >"$prefix/headless.reg"
wine regedit /S "$(winepath -w "$prefix/headless.reg")" >/dev/null 2>&1
wineserver -w
# The right-to-left invoice is drawn as a right-to-left host shows it.
direction() { [ "$1" = examples/rtl.json ] && echo rtl || echo ltr; }
for form in examples/*.json; do
  name=$(basename "$form" .json)
  dir=$(direction "$form")
  build/paperlet render "$form" -o "$out/$name-qt.png" --locale en_US --direction "$dir"
  build/paperlet render "$form" -o "$out/$name.svg" --locale en_US --direction "$dir"
  env -u DISPLAY -u WAYLAND_DISPLAY wine build-win/paperlet.exe render "$form" -o "$out/$name-win32.png" --direction "$dir"
done
ltr=()
for form in examples/*.json; do [ "$(direction "$form")" = ltr ] && ltr+=("$form"); done
node web/tools/screenshot.mjs "$out" "${ltr[@]}"
node web/tools/screenshot.mjs --direction rtl "$out" examples/rtl.json

#!/usr/bin/env bash
# The widget on an X server (run under xvfb-run): the line, widget and grid
# scroll tests on the xcb platform, then each example rendered on xcb and
# headless, which must be the same picture, pixel for pixel.
#
#   on_x_server.sh HOST_TESTS PAPERLET EXAMPLES_DIR
set -euo pipefail
host_tests=$1 paperlet=$2 examples=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-xcb.XXXXXX")
trap 'rm -rf "$work"' EXIT

QT_QPA_PLATFORM=xcb "$host_tests" --gtest_filter='ExampleLines.*:PaperletWidget.*:HostTabKey.*:GridScroll.*' --gtest_brief=1

status=0
for form in "$examples"/*.json; do
  name=$(basename "$form" .json)
  QT_QPA_PLATFORM=offscreen "$paperlet" render "$form" -o "$work/$name.offscreen.png"
  QT_QPA_PLATFORM=xcb "$paperlet" render "$form" -o "$work/$name.xcb.png"
  if cmp -s "$work/$name.offscreen.png" "$work/$name.xcb.png"; then
    echo "$name: the same picture headless and on the X server"
  else
    echo "$name: the pictures differ headless and on the X server"
    status=1
  fi
done
exit "$status"

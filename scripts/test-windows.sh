#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64, for 64-bit Windows in
# build-win/ and for 32-bit Windows in build-win32/, and runs the test
# programs of each build with ctest, which starts them under Wine (the
# toolchain file's cross-compiling emulator), headless, in a fresh Wine prefix
# of its own: everything below with the 64-bit build, then the 32-bit build's
# test programs and its script clients under the 32-bit script host.
#   scripts/test-windows.sh
# Ends with "windows: N passed, M failed" (a test program of ctest's counts
# as one, as does each check after them) and a non-zero status on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-win
dir32=build-win32
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1fs", b - a }'; }

scripts/install-deps.sh --for windows

start=$(now)
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
build_time=$(since "$start")
start=$(now)
cmake -S . -B "$dir32" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir32" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
build32_time=$(since "$start")

for d in "$dir" "$dir32"; do
  if ! ctest --test-dir "$d" -N | grep -q '^Total Tests: [1-9]'; then
    echo "test-windows: ctest finds no test programs in $d" >&2
    echo "windows: 0 passed, 1 failed"
    exit 1
  fi
done

# Prefixes of our own: nothing from the user's ~/.wine, and nothing left
# behind. Both are 64-bit prefixes: the 32-bit build runs in the WoW64 half
# of its own, where the registry has its 32-bit view, as on 64-bit Windows.
# No Mono or Gecko (the .NET and HTML engines), so that creating a prefix
# asks nothing and downloads nothing.
export WINEPREFIX
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
prefix64=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-wine.XXXXXX")
prefix32=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-wine32.XXXXXX")
logs=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-wine-logs.XXXXXX")
cleanup() {
  local prefix server socket
  for prefix in "$prefix64" "$prefix32"; do
    # The wineserver keeps its socket in a folder of /tmp named after the
    # prefix's device and inode; it goes with the prefix.
    server=$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 || true
    rm -rf "$prefix"
    for socket in /tmp/wine-*/"$server" "/tmp/.wine-$(id -u)/$server"; do
      [ -d "$socket" ] && rm -rf "$socket" && rmdir "$(dirname "$socket")" 2>/dev/null
    done
  done
  rm -rf "$logs"
  return 0
}
trap cleanup EXIT

# use_prefix PREFIX: makes the prefix and the current one. Wine's null
# graphics driver: windows, painting and focus work without any display.
# Crashes print a backtrace rather than open winedbg's dialog.
use_prefix() {
  WINEPREFIX=$1
  wineboot --init >"$logs/wineboot.log" 2>&1 || { cat "$logs/wineboot.log" >&2; exit 1; }
  wineserver -w
  printf '%s\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Drivers]' '"Graphics"="null"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' >"$logs/headless.reg"
  wine regedit /S "$(winepath -w "$logs/headless.reg")" >/dev/null 2>&1
  wineserver -w
}

passed=0 failed=0

# run_programs BUILD-DIR SUFFIX: every test program of the build, with
# ctest, in the current prefix, one at a time (they share its desktop);
# SUFFIX follows the report's name.
run_programs() {
  local log="$logs/ctest$(basename "$1").log" status=0 total bad
  total=$(ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p')
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$1" --output-on-failure --timeout 600 >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    passed=$((passed + total))
    echo "test programs$2: $total passed"
  else
    # ctest lists the programs that failed, one a line, at its end.
    bad=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -cE '^[[:space:]]+[0-9]+ - ' || true)
    [ "${bad:-0}" -gt 0 ] || bad=1
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    echo "test programs$2: FAILED (ctest exit status $status)"
    cat "$log"
  fi
}

# tally NAME STATUS LOG [SHOWN-NAME]: counts a checker that ends its LOG with
# "NAME: N passed, M failed" and exited with STATUS.
tally() {
  local line ok bad
  line=$(grep -E "^$1: [0-9]+ passed, [0-9]+ failed\$" "$3" | tail -n 1)
  ok=$(sed -n 's/^.*: \([0-9][0-9]*\) passed, .*/\1/p' <<<"$line")
  bad=$(sed -n 's/^.* passed, \([0-9][0-9]*\) failed$/\1/p' <<<"$line")
  passed=$((passed + ${ok:-0}))
  if [ "$2" -eq 0 ] && [ -n "$ok" ] && [ "${bad:-1}" -eq 0 ]; then
    echo "${4:-$1}: ${ok} passed"
  else
    failed=$((failed + ${bad:-1}))
    echo "${4:-$1}: FAILED (exit status $2)"
    cat "$3"
  fi
}

start=$(now)
use_prefix "$prefix64"
prefix_time=$(since "$start")

start=$(now)
run_programs "$dir" ""
tests_time=$(since "$start")

# Hosts nobody here wrote, against paperkit.dll: regsvr32, and VBScript and
# JScript under the platform's script host (tests/component/run_hosts.sh).
start=$(now)
log="$logs/hosts.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 tests/component/run_hosts.sh "$dir" >"$log" 2>&1 || status=$?
tally hosts "$status" "$log"
hosts_time=$(since "$start")

# The zip of the programs, unpacked and used as its README.txt says
# (tests/install/windows_zip.sh).
start=$(now)
log="$logs/zip.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 tests/install/windows_zip.sh "$dir" >"$log" 2>&1 || status=$?
tally zip "$status" "$log"
zip_time=$(since "$start")

# Same forms, same dumps: every shared vector played by the Linux command
# (Qt), by paperlet.exe (Win32) and, where scripts/build-web.sh made it, by
# the WebAssembly module. The Linux build is the one test.sh made.
linux_paperlet=${PAPERLET_LINUX_COMMAND:-build/paperlet}
web_dump=()
if [ -f web/dist/paperlet.wasm ] && command -v node >/dev/null; then web_dump=(--web web/tools/dump.mjs); fi
start=$(now)
if [ -x "$linux_paperlet" ] && [ -f "$dir/paperlet.exe" ]; then
  log="$logs/shared_vectors.log"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    python3 tests/host/shared_vectors.py "$linux_paperlet" "$dir/paperlet.exe" "${web_dump[@]}" >"$log" 2>&1 || status=$?
  tally "shared vectors" "$status" "$log"
else
  echo "shared vectors: FAILED ($linux_paperlet or $dir/paperlet.exe is missing)"
  failed=$((failed + 1))
fi
vectors_time=$(since "$start")

# Every font setting drawn by paperlet.exe: a widget of each text kind in
# bold, italic, underline and strike-out against the plain font.
log="$logs/font_settings.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 python3 tests/host/font_settings_test.py "$dir/paperlet.exe" --wine wine \
  >"$log" 2>&1 || status=$?
tally "font settings" "$status" "$log"

# The monitor's DPI: the prefix switched to 144 and 192 dots per inch (its
# LogPixels, read when a program starts), the Win32 backend's DPI tests run
# there, and the invoice rendered at the scale DPI/96 against Qt's render.
start=$(now)
for dpi in 144 192; do
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\n"LogPixels"=dword:%08x\n' \
    "$dpi" "$dpi" >"$logs/dpi.reg"
  wine regedit /S "$(winepath -w "$logs/dpi.reg")" >/dev/null 2>&1
  wineserver -w
  log="$logs/dpi-$dpi.log"
  status=0
  (cd "$dir/tests" && env -u DISPLAY -u WAYLAND_DISPLAY PAPERLET_TEST_DPI="$dpi" timeout 600 \
    wine platform_tests.exe --gtest_color=no --gtest_filter='Win32Dpi.*') >"$log" 2>&1 || status=$?
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9][0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ] && [ -n "$ok" ] && ! grep -q '^\[  FAILED  \]' "$log"; then
    passed=$((passed + ok))
    echo "platform_tests.exe at $dpi dpi: ${ok} passed"
  else
    failed=$((failed + 1))
    echo "platform_tests.exe at $dpi dpi: FAILED (exit status $status)"
    cat "$log"
  fi
  if [ -x "$linux_paperlet" ]; then
    log="$logs/dpi-render-$dpi.log"
    if env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
      python3 tests/host/dpi_render_check.py "$linux_paperlet" "$dir/paperlet.exe" "$dpi" >"$log" 2>&1; then
      passed=$((passed + 1))
      head -n 1 "$log"
    else
      failed=$((failed + 1))
      cat "$log"
    fi
  fi
done
dpi_time=$(since "$start")

# A long session on Win32: 400 cycles of the invoice with a combo box (about
# a minute; 2,000 take four and a half), every window gone at the end and
# resident memory flat. Then a form that shows as many text boxes as it can
# hold, more than a process may own windows: the surface paints them, so
# none is refused, and the one past the last is an Overflow.
start=$(now)
soak_ok=1
log="$logs/soak.log"
(cd "$dir/tests" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 wine session_soak.exe "${PAPERLET_SOAK_CYCLES:-400}" 5) >"$log" 2>&1 || soak_ok=0
grep -q '^soak: passed' "$log" || soak_ok=0
labels="$logs/labels.json"
python3 -c 'import json, sys; json.dump([["FormType", 3], ["Start"]] + [["AddTextBox"], ["tbVisible", True]] * 32768 + [["Finish"]], open(sys.argv[1], "w"))' "$labels"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 wine "$dir/paperlet.exe" dump "$(winepath -w "$labels")" >"$logs/labels.out" 2>"$logs/labels.err" || status=$?
# Exit 1 for the 32,768th's Overflow alone: no Out of memory.
if [ "$status" -ne 1 ] || grep -q '0x8007000E Out of memory' "$logs/labels.err" ||
   ! grep -q 'call 65537 (AddTextBox): 0x8002000A' "$logs/labels.err"; then
  echo "labels: exit status $status" >>"$log"
  tail -n 5 "$logs/labels.err" >>"$log"
  soak_ok=0
fi
if [ "$soak_ok" -eq 1 ]; then
  passed=$((passed + 2))
  echo "soak and refusals: passed"
else
  failed=$((failed + 1))
  echo "soak and refusals: FAILED"
  cat "$log"
fi
soak_time=$(since "$start")

# The backends played against each other: the corpus of differences found
# before, then generated forms (tests/host/backend_diff.py), about a minute.
# The browser's module joins them when scripts/build-web.sh has built it
# (scripts/test.sh does, before this): one node process for every form, a
# few seconds.
start=$(now)
if [ -x "$linux_paperlet" ] && [ -f "$dir/paperlet.exe" ]; then
  log="$logs/backend_diff.log"
  status=0
  web=()
  if [ -f web/dist/paperlet.wasm ] && command -v node >/dev/null; then web=(--web web/tools/dump.mjs); fi
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    python3 tests/host/backend_diff.py "$linux_paperlet" "$dir/paperlet.exe" "${web[@]}" --forms "${PAPERLET_BACKEND_FORMS:-300}" \
    ${PAPERLET_BACKEND_SEED:+--seed "$PAPERLET_BACKEND_SEED"} >"$log" 2>&1 || status=$?
  tally "backend forms" "$status" "$log"
fi
diff_time=$(since "$start")

# The 32-bit build, for the hosts that are 32-bit processes, in a prefix of
# its own: every test program (the AtlAxWin container's among them), and the
# script clients with the classes registered by the 32-bit regsvr32 in the
# registry's 32-bit view and run by the 32-bit cscript.
start=$(now)
use_prefix "$prefix32"
run_programs "$dir32" " (32-bit)"
log="$logs/hosts32.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 tests/component/run_hosts.sh "$dir32" win32 >"$log" 2>&1 || status=$?
tally hosts "$status" "$log" "hosts (32-bit)"
# The 32-bit zip, used as its own README.txt says.
log="$logs/zip32.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 tests/install/windows_zip.sh "$dir32" win32 >"$log" 2>&1 || status=$?
tally zip "$status" "$log" "zip (32-bit)"
win32_time=$(since "$start")

echo "windows: build $build_time, 32-bit build $build32_time, wine prefix $prefix_time, tests $tests_time, hosts $hosts_time, zip $zip_time, shared vectors $vectors_time, dpi $dpi_time, soak $soak_time, backend forms $diff_time, 32-bit prefix and run $win32_time"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

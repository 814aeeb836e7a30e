#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 in build-win/ and runs every
# test program of that build under Wine, headless, in a fresh Wine prefix.
#   scripts/test-windows.sh
# Ends with "windows: N passed, M failed" (tests; a program that ends without
# a test summary counts as one failure) and a non-zero status on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-win
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1fs", b - a }'; }

scripts/install-deps.sh

start=$(now)
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j"$(nproc)"
build_time=$(since "$start")

list="$dir/windows-tests.txt"
mapfile -t programs < <(grep -v '^$' "$list" 2>/dev/null || true)
if ((${#programs[@]} == 0)); then
  echo "test-windows: no test programs listed in $list" >&2
  echo "windows: 0 passed, 1 failed"
  exit 1
fi

# A prefix of our own: nothing from the user's ~/.wine, and nothing left behind.
# No Mono or Gecko (the .NET and HTML engines), so that creating the prefix
# asks nothing and downloads nothing.
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-wine.XXXXXX")
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
logs=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-wine-logs.XXXXXX")
# The wineserver keeps its socket in a folder of /tmp named after the
# prefix's device and inode; it goes with the prefix.
server=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$logs"
  for socket in /tmp/wine-*/"$server" "/tmp/.wine-$(id -u)/$server"; do
    [ -d "$socket" ] && rm -rf "$socket" && rmdir "$(dirname "$socket")" 2>/dev/null
  done
  return 0
}
trap cleanup EXIT

start=$(now)
wineboot --init >"$logs/wineboot.log" 2>&1 || { cat "$logs/wineboot.log" >&2; exit 1; }
wineserver -w
# Wine's null graphics driver: windows, painting and focus work without any
# display. Crashes print a backtrace rather than open winedbg's dialog.
cat >"$logs/headless.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
EOF
wine regedit /S "$(winepath -w "$logs/headless.reg")" >/dev/null 2>&1
wineserver -w
prefix_time=$(since "$start")

passed=0 failed=0
start=$(now)
for exe in "${programs[@]}"; do
  name=$(basename "$exe")
  log="$logs/$name.log"
  status=0
  (cd "$(dirname "$exe")" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 wine "$exe" --gtest_color=no) >"$log" 2>&1 || status=$?
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9][0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -n 1)
  bad=$(sed -n 's/^\[  FAILED  \] \([0-9][0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${ok:-0}))
  if [ "$status" -eq 0 ] && [ -n "$ok" ] && ! grep -q '^\[  FAILED  \]' "$log"; then
    echo "$name: ${ok} passed"
  else
    failed=$((failed + ${bad:-1}))
    echo "$name: FAILED (exit status $status, ${ok:-no} passed, ${bad:-no summary of} failed)"
    cat "$log"
  fi
done
tests_time=$(since "$start")

# Hosts nobody here wrote, against paperkit.dll: regsvr32, and VBScript and
# JScript under the platform's script host (tests/component/run_hosts.sh).
start=$(now)
log="$logs/hosts.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 tests/component/run_hosts.sh "$dir" >"$log" 2>&1 || status=$?
ok=$(sed -n 's/^hosts: \([0-9][0-9]*\) passed, \([0-9][0-9]*\) failed$/\1/p' "$log")
bad=$(sed -n 's/^hosts: \([0-9][0-9]*\) passed, \([0-9][0-9]*\) failed$/\2/p' "$log")
passed=$((passed + ${ok:-0}))
if [ "$status" -eq 0 ] && [ -n "$ok" ] && [ "${bad:-1}" -eq 0 ]; then
  echo "hosts: ${ok} passed"
else
  failed=$((failed + ${bad:-1}))
  echo "hosts: FAILED (exit status $status)"
  cat "$log"
fi
hosts_time=$(since "$start")

# The zip of the programs, unpacked and used as its README.txt says
# (tests/install/windows_zip.sh).
start=$(now)
log="$logs/zip.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 tests/install/windows_zip.sh "$dir" >"$log" 2>&1 || status=$?
ok=$(sed -n 's/^zip: \([0-9][0-9]*\) passed, \([0-9][0-9]*\) failed$/\1/p' "$log")
bad=$(sed -n 's/^zip: \([0-9][0-9]*\) passed, \([0-9][0-9]*\) failed$/\2/p' "$log")
passed=$((passed + ${ok:-0}))
if [ "$status" -eq 0 ] && [ -n "$ok" ] && [ "${bad:-1}" -eq 0 ]; then
  echo "zip: ${ok} passed"
else
  failed=$((failed + ${bad:-1}))
  echo "zip: FAILED (exit status $status)"
  cat "$log"
fi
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
  ok=$(sed -n 's/^shared vectors: \([0-9][0-9]*\) passed, \([0-9][0-9]*\) failed$/\1/p' "$log")
  bad=$(sed -n 's/^shared vectors: \([0-9][0-9]*\) passed, \([0-9][0-9]*\) failed$/\2/p' "$log")
  passed=$((passed + ${ok:-0}))
  if [ "$status" -eq 0 ] && [ -n "$ok" ] && [ "${bad:-1}" -eq 0 ]; then
    echo "shared vectors: ${ok} passed"
  else
    failed=$((failed + ${bad:-1}))
    echo "shared vectors: FAILED (exit status $status)"
    cat "$log"
  fi
else
  echo "shared vectors: FAILED ($linux_paperlet or $dir/paperlet.exe is missing)"
  failed=$((failed + 1))
fi
vectors_time=$(since "$start")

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

echo "windows: build $build_time, wine prefix $prefix_time, tests $tests_time, hosts $hosts_time, zip $zip_time, shared vectors $vectors_time, dpi $dpi_time"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

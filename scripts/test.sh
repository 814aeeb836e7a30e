#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh            the normal build, in build/, then the browser
#                              build and its tests in headless Chromium, the
#                              screen-reader check (scripts/a11y-test.sh) and
#                              the Windows build under Wine (scripts/test-windows.sh)
#   scripts/test.sh --sanitize the same tests under AddressSanitizer and
#                              UndefinedBehaviorSanitizer, in build-asan/, then
#                              each fuzz target for 30 s (scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPAPERLET_SANITIZE=ON -DPAPERLET_BENCH=OFF)
fi

scripts/install-deps.sh --for test
cmake -S . -B "$dir" "${flags[@]}" -DBUILD_TESTING=ON >/dev/null
cmake --build "$dir" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Font and graphics libraries keep caches for the life of the process.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"

# The browser build, its shared vectors against the Qt backend, and the
# package's tests in Debian's headless Chromium: once, with the normal build.
if [ "${1:-}" != "--sanitize" ]; then
  scripts/build-web.sh
  ctest --test-dir build-web --output-on-failure
  python3 tests/host/shared_vectors.py "$dir/paperlet" --web web/tools/dump.mjs
  (cd web && npm ci --no-audit --no-fund --loglevel=error && PAPERLET_CLI="$PWD/../$dir/paperlet" npm test --silent)
fi

# The Windows build, cross-compiled and run under Wine: once, with the normal
# build; fuzzing, with clang under the sanitizers, once with the sanitizer run.
# The screen-reader check over the real accessibility bus, once, with the
# normal build.
if [ "${1:-}" != "--sanitize" ]; then
  scripts/a11y-test.sh "$dir"
  scripts/test-windows.sh
else
  scripts/fuzz.sh
fi

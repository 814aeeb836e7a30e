#!/usr/bin/env bash
# Paperlet as a part of other builds: configured with BUILD_TESTING=OFF and
# GoogleTest out of reach, and taken in by another project through
# add_subdirectory and through FetchContent. Configuring is what these ways
# break (paths of the wrong tree, tests that come along); building a second
# copy of the library costs minutes, so the FetchContent consumer is built
# and run only when PAPERLET_TEST_SUBPROJECT_BUILD=1.
#   subproject.sh SOURCE_DIR CMAKE
set -euo pipefail
source=$(cd "$1" && pwd) cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== BUILD_TESTING=OFF without GoogleTest"
"$cmake" --no-warn-unused-cli -S "$source" -B "$work/alone" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
! grep -q '^GTest_DIR:' "$work/alone/CMakeCache.txt" || { echo "the build looked for GoogleTest"; exit 1; }
[ ! -f "$work/alone/CTestTestfile.cmake" ] || { echo "tests were configured"; exit 1; }

for how in add_subdirectory FetchContent; do
  echo "== $how"
  "$cmake" --no-warn-unused-cli -S "$source/tests/install/subproject" -B "$work/$how" -DPAPERLET_SOURCE="$source" \
    -DPAPERLET_HOW="$how" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
done
if [ "${PAPERLET_TEST_SUBPROJECT_BUILD:-}" = 1 ]; then
  "$cmake" --build "$work/FetchContent" -j4 --target host >/dev/null
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$work/FetchContent/host")
fi
echo "subproject: ok"

#!/usr/bin/env bash
# Installs what is missing, builds what an install holds, and renders the
# example form.
#   scripts/example.sh [FORM.json] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."

form="${1:-examples/invoice.json}"
out="${2:-invoice.png}"

# The examples are written the English way (1,234.50, 3/14/2024): they are
# read under US English rules, whatever the machine's locale.
locale=()
case "$form" in examples/*) locale=(--locale en_US) ;; esac

scripts/install-deps.sh --for example
# What an install holds: the library (which the Python module carries), the
# command and their documents; the tests need more packages and come with
# scripts/test.sh, which turns them on in the same build/.
testing=OFF
grep -qs '^BUILD_TESTING:BOOL=ON' build/CMakeCache.txt && testing=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing >/dev/null
cmake --build build -j"$(nproc)" --target paperlet_dist
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ./build/paperlet render "$form" -o "$out" "${locale[@]}"
echo "Rendered $form to $out"

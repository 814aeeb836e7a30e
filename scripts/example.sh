#!/usr/bin/env bash
# Installs what is missing, builds, and renders the embedded example form.
#   scripts/example.sh [FORM.json] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."

form="${1:-examples/invoice.json}"
out="${2:-invoice.png}"

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target paperlet_cli
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ./build/paperlet render "$form" -o "$out"
echo "Rendered $form to $out"

#!/usr/bin/env bash
# Builds the WebAssembly module with Debian's emscripten in build-web/ and
# copies it into the npm package (web/dist/).
set -euo pipefail
cd "$(dirname "$0")/.."

# The README's web quick start starts here: emscripten, Chromium and Node.js
# come when they are missing.
scripts/install-deps.sh --for web
# Debian's emscripten runs its JavaScript tools with the node on PATH, which
# may not look in Debian's own folder of node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)"
mkdir -p web/dist
cp build-web/paperlet.mjs build-web/paperlet.wasm web/dist/
(cd web && node tools/generate.mjs)

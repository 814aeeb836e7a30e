#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as other projects do:
# a CMake project with find_package(Paperlet), a C program built with
# pkg-config, the Python module and the command, all from the prefix.
#   consumers.sh BUILD_DIR SOURCE_DIR CMAKE
# PAPERLET_TEST_PRELOAD, when set, is preloaded into the programs built here
# (the sanitizer runtime of a sanitizer build).
set -euo pipefail
build=$1 source=$2 cmake=$3
here="$source/tests/install"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

run() {
  if [ -n "${PAPERLET_TEST_PRELOAD:-}" ]; then
    LD_PRELOAD="$PAPERLET_TEST_PRELOAD" "$@"
  else
    "$@"
  fi
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name paperlet.pc)
python_dir=$(dirname "$(dirname "$(find "$prefix" -name _installed.py)")")
examples="$prefix/share/doc/paperlet/examples"

echo "== CMake package"
"$cmake" -S "$here/cmake_consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
"$cmake" --build "$work/cmake" >/dev/null
QT_QPA_PLATFORM=offscreen run "$work/cmake/consumer"

echo "== pkg-config"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
[ "$(pkg-config --modversion paperlet)" = "$(grep -o 'PAPERLET_VERSION_STRING "[^"]*"' "$prefix/include/paperlet/version.h" | cut -d'"' -f2)" ]
# shellcheck disable=SC2046
${CC:-cc} -std=c99 -Wall -Wextra -Wpedantic -Werror "$here/c_consumer.c" $(pkg-config --cflags --libs paperlet) \
  -Wl,-rpath,"$(pkg-config --variable=libdir paperlet)" -o "$work/c_consumer"
QT_QPA_PLATFORM=offscreen run "$work/c_consumer"

echo "== Python module, finding the library beside it"
(
  unset PAPERLET_LIBRARY
  export PYTHONPATH="$python_dir" PYTHONDONTWRITEBYTECODE=1 QT_QPA_PLATFORM=offscreen
  run python3 -c '
import paperlet, sys
path = paperlet.library_path()
assert path.startswith(sys.argv[1]), path
with paperlet.Paperlet() as form:
    form.Width = 64
    form.Height = 32
    assert form.render_image().width == 64
print("python module: ok,", path)
' "$prefix"
  run python3 "$examples/render_forms.py" "$examples" -o "$work/rendered"
)
[ -s "$work/rendered/invoice.png" ]

echo "== The command"
run "$prefix/bin/paperlet" render "$examples/invoice.json" "$examples/items.json" -d "$work/command"
[ -s "$work/command/invoice.png" ] && [ -s "$work/command/items.png" ]
echo "consumers: ok"

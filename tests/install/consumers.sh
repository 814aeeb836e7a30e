#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as other projects do:
# every quick start of the README as it stands (a Qt widget in a layout, a C
# project, the Python module installed with pip, the command), a CMake
# project with find_package(Paperlet), a C program built with pkg-config,
# the Python module and the command from the prefix; then makes the Debian
# package and runs the command and the module from it, unpacked.
#   consumers.sh BUILD_DIR SOURCE_DIR CMAKE
# PAPERLET_TEST_PRELOAD, when set, is preloaded into the programs built here
# (the sanitizer runtime of a sanitizer build).
set -euo pipefail
build=$1 source=$(cd "$2" && pwd) cmake=$3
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
build=$(cd "$build" && pwd)
pc=$(find "$prefix" -name paperlet.pc)
python_dir=$(dirname "$(dirname "$(find "$prefix" -name _installed.py)")")
examples="$prefix/share/doc/paperlet/examples"

echo "== CMake package"
"$cmake" -S "$here/cmake_consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" >/dev/null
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

# -- The README's quick starts, copied as they stand. ------------------------
quick="$work/quick"
python3 "$here/quickstarts.py" "$source/README.md" "$quick"
# A tree laid out as the README's commands expect it: the sources' python/
# and examples/, and build/ the build under test.
tree="$work/tree"
mkdir -p "$tree"
cp -r "$source/python" "$tree/python"
ln -s "$source/examples" "$tree/examples"
ln -s "$build" "$tree/build"

echo "== Quick start: a Qt widget in a layout"
# Warnings are errors: a quick start shows code to copy. The installed
# headers are the package's, read as system headers.
"$cmake" -S "$quick/widget" -B "$work/widget" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" >/dev/null
"$cmake" --build "$work/widget" >/dev/null
# The window stays open until it is closed: still running after a few
# seconds, the form was built and shown.
status=0
QT_QPA_PLATFORM=offscreen run timeout 5 "$work/widget/host" || status=$?
[ "$status" -eq 124 ] || { echo "the widget's host ended with status $status"; exit 1; }

echo "== Quick start: C, with project(host C)"
"$cmake" -S "$quick/c" -B "$work/c" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Wpedantic -Werror" >/dev/null
"$cmake" --build "$work/c" >/dev/null
# The C component asks for no Qt and no C++ compiler.
! grep -q '^Qt6_DIR:' "$work/c/CMakeCache.txt" || { echo "find_package(Paperlet COMPONENTS C) looked for Qt"; exit 1; }
! grep -q '^CMAKE_CXX_COMPILER:' "$work/c/CMakeCache.txt" || { echo "the C host enabled C++"; exit 1; }
(cd "$work/c" && QT_QPA_PLATFORM=offscreen run ./host)
[ -s "$work/c/form.png" ]

echo "== Quick start: Python, pip install ./python"
# No index: the module installs offline, its build backend needs nothing.
(cd "$tree" && HOME="$work/home" PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 bash -e "$quick/python/install.sh" >/dev/null)
venv_python="$work/home/.venvs/paperlet/bin/python3"
(
  unset PAPERLET_LIBRARY PYTHONPATH
  cd "$work" && QT_QPA_PLATFORM=offscreen run "$venv_python" "$quick/python/form.py"
  [ -s "$work/form.png" ] && [ -s "$work/form.pdf" ]
  # The module found the library it carries, and says the library's version.
  QT_QPA_PLATFORM=offscreen run "$venv_python" -c '
import importlib.metadata, paperlet, sys
path = paperlet.library_path()
assert path.startswith(sys.argv[1]), path
library = paperlet._native.library().paperlet_version(None, None, None).decode()
assert importlib.metadata.version("paperlet") == library, library
' "$work/home/.venvs/paperlet/"
)

echo "== Quick start: the command"
(cd "$tree" && QT_QPA_PLATFORM=offscreen run bash -e "$quick/command/run.sh")
[ -s "$tree/invoice.png" ] && [ -s "$tree/invoice.pdf" ] && python3 -m json.tool "$tree/items.json" >/dev/null

# -- The Debian packages, checked and unpacked and run from where they landed.
echo "== Debian packages"
(cd "$build" && "$(dirname "$cmake")/cpack" -G DEB -B "$work/deb" >/dev/null)
version=$(dpkg-deb -f "$work"/deb/paperlet_*.deb Version)
for package in libpaperlet0.1 libpaperlet-dev paperlet python3-paperlet; do
  deb="$work/deb/${package}_${version}_$(dpkg --print-architecture).deb"
  [ -f "$deb" ] || { echo "no package $package"; ls "$work/deb"; exit 1; }
  dpkg-deb -c "$deb" >"$work/contents.txt"
  grep -q "/usr/share/doc/$package/copyright$" "$work/contents.txt" || { echo "$package has no copyright file"; exit 1; }
  dpkg-deb -x "$deb" "$work/root"
done
dpkg-deb -f "$work"/deb/libpaperlet0.1_*.deb Depends | grep -q libqt6widgets6
# Debian's checker: warnings are told, an error fails the test.
if command -v lintian >/dev/null; then
  lintian --no-cfg "$work"/deb/*.deb >"$work/lintian.txt" 2>&1 || true
  grep -v "root privileges" "$work/lintian.txt" || true
  ! grep -q '^E:' "$work/lintian.txt" || { echo "lintian found errors in the packages"; exit 1; }
else
  echo "lintian not found (Debian's lintian): the packages are not checked"
fi
root="$work/root"
[ -f "$root/usr/share/man/man1/paperlet.1.gz" ] && [ -f "$root/usr/share/bash-completion/completions/paperlet" ]
QT_QPA_PLATFORM=offscreen run "$root/usr/bin/paperlet" render "$root/usr/share/doc/paperlet/examples/invoice.json"   -o "$work/from-deb.png" --locale en_US
[ -s "$work/from-deb.png" ]
(
  unset PAPERLET_LIBRARY
  PYTHONPATH="$root/usr/lib/python3/dist-packages" QT_QPA_PLATFORM=offscreen run python3 -c '
import paperlet, sys
assert paperlet.library_path().startswith(sys.argv[1]), paperlet.library_path()
with paperlet.Paperlet() as form:
    form.Width = 64
    form.Height = 32
    assert form.render_image().width == 64
' "$root/usr/lib/"
)
echo "consumers: ok"

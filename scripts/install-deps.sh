#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when any is missing.
#   scripts/install-deps.sh [--for PURPOSE]...
# PURPOSE is one of
#   example  the library, the command and the Python module's library, and
#            what the README's quick starts use (scripts/example.sh)
#   native   the tests of the native build, besides the example's needs
#   fuzz     scripts/fuzz.sh            a11y     scripts/a11y-test.sh
#   windows  scripts/test-windows.sh    web      scripts/build-web.sh
#   test     all of them (scripts/test.sh); the default
set -euo pipefail

purposes=()
while (($#)); do
  case "$1" in
    --for) purposes+=("${2:?--for needs a purpose}"); shift 2 ;;
    --for=*) purposes+=("${1#--for=}"); shift ;;
    *) echo "install-deps.sh: unknown argument $1 (use --for PURPOSE)" >&2; exit 2 ;;
  esac
done
((${#purposes[@]})) || purposes=(test)

example=(
  build-essential cmake pkg-config python3
  qt6-base-dev libgl-dev zlib1g-dev
  nlohmann-json3-dev
  fonts-dejavu-core
  # The faces with the metrics of the fonts forms name (Arial, Times New Roman,
  # Courier New, Helvetica...), which fontconfig picks for those names: the
  # tests, the renders and the PDFs lay texts out as users' machines do.
  fonts-liberation fonts-liberation2 fonts-urw-base35
  # Chinese, Japanese and Korean texts, and emoji: without a face for them a
  # form draws empty boxes (its dump says which characters are missing).
  fonts-wqy-microhei fonts-noto-color-emoji
  # The README's Python quick start makes an environment of its own.
  python3-venv
)
native=(
  # Qt's TIFF writer, for `paperlet render -o FORM.tiff`.
  qt6-image-formats-plugins
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  # An X server without a screen: the tests also show the examples on the xcb
  # platform and compare its pictures with the headless ones.
  xvfb xauth
  # The print tests read the PDFs back (pdfinfo, pdftotext, pdftoppm).
  poppler-utils
  # The archival PDF's structure checked by qpdf in the command's tests.
  qpdf
  # Batches spread over Dask's workers (paperlet.dask) and a progress bar
  # of the field around render_many, in the Python module's tests.
  python3-distributed python3-tqdm
  # The SVG tests draw `render -o FORM.svg` back with librsvg (rsvg-convert)
  # and check it is well-formed XML (xmllint).
  librsvg2-bin libxml2-utils
  # The Python module's tests; time(1) measures the peak memory of the
  # command in the tests of the interface's limits.
  python3-pytest python3-jsonschema time
  # The Python module's type stub, checked with mypy --strict over the
  # README's Python quick start.
  mypy
  # Qt's Python binding on the system's Qt, for the test of a PyQt6 host
  # that puts the form's widget in its window.
  python3-pyqt6
  # `pip install ./python` into a fresh environment, tried by the test of the
  # README's quick starts; dpkg-shlibdeps, for the Debian packages' depends.
  python3-pip dpkg-dev
  # The command's man page, made from its --help; the Debian packages'
  # checker; the Qt Designer plugin's interface and Designer's plugin loader.
  help2man lintian qt6-tools-dev
  # QUiLoader, which places the plugin's widget on a form in the tests: its
  # CMake package wants Qt's OpenGL development files.
  libqt6opengl6-dev
)
fuzz=(
  # Fuzzing (scripts/fuzz.sh): clang, and its libFuzzer and sanitizer runtimes.
  clang-14 libclang-rt-14-dev
)
a11y=(
  # The screen-reader check (scripts/a11y-test.sh): a virtual display, a
  # private D-Bus session with the accessibility bus, the AT-SPI client for
  # Python and a sender of real keys and clicks.
  xvfb xauth dbus dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool
)
windows=(
  # The Windows build (scripts/test-windows.sh): the cross compiler, and Wine
  # to run its tests.
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  # The 32-bit build of the Windows programs, for 32-bit hosts.
  g++-mingw-w64-i686-posix
  wine wine64
  # Wine's 32-bit half, which runs the 32-bit build's tests: from Debian's
  # i386 multiarch, added below when it is missing.
  wine32:i386
  # The type library of paperkit.dll: widl reads the platform's interface
  # definitions that Wine's development files ship.
  libwine-dev
)
web=(
  # The browser build (scripts/build-web.sh): Debian's emscripten with its
  # frozen library cache, the header-only formatting and parsing of doubles
  # its C++ library lacks, and Chromium for the browser tests.
  emscripten libfmt-dev libfast-float-dev
  chromium
  # tsc, for the test that compiles a strict TypeScript host against the
  # package's generated declarations.
  node-typescript
)
# Node.js and npm, unless the machine has them from elsewhere.
command -v node >/dev/null || web+=(nodejs)
command -v npm >/dev/null || web+=(npm)

packages=()
for purpose in "${purposes[@]}"; do
  case "$purpose" in
    example) packages+=("${example[@]}") ;;
    native) packages+=("${example[@]}" "${native[@]}") ;;
    fuzz) packages+=("${example[@]}" "${fuzz[@]}") ;;
    a11y) packages+=("${example[@]}" "${native[@]}" "${a11y[@]}") ;;
    windows) packages+=(build-essential cmake python3 nlohmann-json3-dev "${windows[@]}") ;;
    web) packages+=(build-essential cmake python3 nlohmann-json3-dev "${web[@]}") ;;
    test) packages+=("${example[@]}" "${native[@]}" "${fuzz[@]}" "${a11y[@]}" "${windows[@]}" "${web[@]}") ;;
    *) echo "install-deps.sh: unknown purpose $purpose (example, native, fuzz, a11y, windows, web, test)" >&2
       exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  # wine32:i386 needs the i386 architecture; its libraries (libc6:i386 and
  # the rest) must be the same versions as the machine's own, so apt may
  # bring those up to the archive's current point release.
  if [[ " ${missing[*]} " == *" wine32:i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  qt6-base-dev libgl-dev zlib1g-dev
  # Qt's TIFF writer, for `paperlet render -o FORM.tiff`.
  qt6-image-formats-plugins
  nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  fonts-dejavu-core
  # The faces with the metrics of the fonts forms name (Arial, Times New Roman,
  # Courier New, Helvetica...), which fontconfig picks for those names: the
  # tests, the renders and the PDFs lay texts out as users' machines do.
  fonts-liberation fonts-liberation2 fonts-urw-base35
  # An X server without a screen: the tests also show the examples on the xcb
  # platform and compare its pictures with the headless ones.
  xvfb xauth
  # The print tests read the PDFs back (pdfinfo, pdftotext, pdftoppm).
  poppler-utils
  # The SVG tests draw `render -o FORM.svg` back with librsvg (rsvg-convert)
  # and check it is well-formed XML (xmllint).
  librsvg2-bin libxml2-utils
  # The Python module's tests; time(1) measures the peak memory of the
  # command in the tests of the interface's limits.
  python3-pytest python3-jsonschema time
  # `pip install ./python` into a fresh environment, tried by the test of the
  # README's quick starts; dpkg-shlibdeps, for the Debian package's depends.
  python3-venv python3-pip dpkg-dev
  # Fuzzing (scripts/fuzz.sh): clang, and its libFuzzer and sanitizer runtimes.
  clang-14 libclang-rt-14-dev
  # The screen-reader check (scripts/a11y-test.sh): a virtual display, a
  # private D-Bus session with the accessibility bus, the AT-SPI client for
  # Python and a sender of real keys and clicks.
  xvfb xauth dbus dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool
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
  # The browser build (scripts/build-web.sh): Debian's emscripten with its
  # frozen library cache, the header-only formatting and parsing of doubles
  # its C++ library lacks, and Chromium for the browser tests.
  emscripten libfmt-dev libfast-float-dev
  chromium
)
# Node.js and npm, unless the machine has them from elsewhere.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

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

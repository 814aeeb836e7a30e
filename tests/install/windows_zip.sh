#!/usr/bin/env bash
# The zip of the Windows programs, used as its README.txt says: made with
# cpack, unpacked into a fresh folder, the control registered from there with
# the README's regsvr32 line, the README's script run with its cscript line,
# a form rendered by the command, and the control unregistered. Runs in the
# Wine prefix of the caller (scripts/test-windows.sh).
#   tests/install/windows_zip.sh BUILD-DIR [win64|win32]
# Ends with "zip: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
. tests/support/wine_loaders.sh
dir=$(cd "${1:?usage: windows_zip.sh BUILD-DIR [win64|win32]}" && pwd)
platform=${2:-win64}
case $platform in
  win64) system=windows-x64 bits=64-bit ;;
  win32) system=windows-x86 bits=32-bit ;;
  *) echo "windows_zip.sh: no platform $platform" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }

if (cd "$dir" && cpack -G ZIP -B "$work/packages" >"$work/cpack.log" 2>&1); then pass; else fail "cpack -G ZIP"; cat "$work/cpack.log"; fi
zip=$(find "$work/packages" -maxdepth 1 -name "paperlet-*-$system.zip" | head -n 1)
if [ -z "$zip" ]; then
  fail "no paperlet-VERSION-$system.zip"
  echo "zip: $passed passed, $failed failed"
  exit 1
fi
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/unpacked"
top=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)

for f in README.txt LICENSE.txt bin/paperlet.dll bin/paperlet.exe bin/paperkit.dll bin/paperkit.tlb \
         include/paperlet/paperlet.h include/paperkit.h lib/paperlet.lib lib/paperlet.def lib/libpaperlet.dll.a \
         docs/reference.md examples/invoice.json examples/form.vbs; do
  if [ -s "$top/$f" ]; then pass; else fail "the zip has no $f"; fi
done
readme=$(tr -d '\r' <"$top/README.txt")
if grep -q "for Windows ($bits)" <<<"$readme"; then pass; else fail "README.txt is not the $bits one"; fi
# The lines README.txt gives, run as a command prompt runs them.
register=$(sed -n 's/^ *\(.*regsvr32\) bin\\paperkit.dll$/\1/p' <<<"$readme" | head -n 1)
script=$(sed -n 's/^ *\(.*cscript\) examples\\form.vbs$/\1/p' <<<"$readme" | head -n 1)
if [ -n "$register" ] && [ -n "$script" ]; then pass; else fail "README.txt does not say how to register and run"; fi
if [ "$platform" = win32 ]; then
  if [[ $register == *SysWOW64* && $script == *SysWOW64* ]]; then pass; else fail "the 32-bit README names the 64-bit tools"; fi
fi
if grep -q 'paperlet_create' "$top/lib/paperlet.def" && grep -q 'CLSID_Paperlet' "$top/include/paperkit.h"; then pass
else fail "paperlet.def or paperkit.h lacks what hosts link"; fi

cd "$top"
"$wine64" cmd /c "$register /s bin\\paperkit.dll" >/dev/null 2>&1
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$wine64" cmd /c "$script //nologo examples\\form.vbs" 2>&1 | tr -d '\r')
if grep -qx 'the form is built' <<<"$out"; then pass; else fail "$script examples\\form.vbs: $out"; fi
env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 wine 'bin\paperlet.exe' render 'examples\invoice.json' -o invoice.png >/dev/null 2>&1
if [ "$(head -c 4 invoice.png 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ]; then pass; else fail "bin\\paperlet.exe render"; fi
"$wine64" cmd /c "$register /u /s bin\\paperkit.dll" >/dev/null 2>&1
view=${bits%-bit}
if "$wine64" reg query 'HKCR\Paperkit.Paperlet' "/reg:$view" 2>&1 | grep -q '^HKEY_CLASSES_ROOT'; then
  fail "regsvr32 /u left Paperkit.Paperlet"
else
  pass
fi

echo "zip: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

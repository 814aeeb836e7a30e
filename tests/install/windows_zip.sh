#!/usr/bin/env bash
# The zip of the Windows programs, used as its README.txt says: made with
# cpack, unpacked into a fresh folder, the control registered from there, the
# README's script run under the platform's script host, a form rendered by
# the command, and the control unregistered. Runs in the Wine prefix of the
# caller (scripts/test-windows.sh).
#   tests/install/windows_zip.sh BUILD-DIR
# Ends with "zip: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
. tests/support/wine_loaders.sh
dir=$(cd "${1:?usage: windows_zip.sh BUILD-DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }

if (cd "$dir" && cpack -G ZIP -B "$work/packages" >"$work/cpack.log" 2>&1); then pass; else fail "cpack -G ZIP"; cat "$work/cpack.log"; fi
zip=$(find "$work/packages" -maxdepth 1 -name 'paperlet-*-windows-x64.zip' | head -n 1)
if [ -z "$zip" ]; then
  fail "no paperlet-VERSION-windows-x64.zip"
  echo "zip: $passed passed, $failed failed"
  exit 1
fi
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/unpacked"
top=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)

for f in README.txt bin/paperlet.dll bin/paperlet.exe bin/paperkit.dll bin/paperkit.tlb \
         include/paperlet/paperlet.h examples/invoice.json examples/form.vbs; do
  if [ -s "$top/$f" ]; then pass; else fail "the zip has no $f"; fi
done
if grep -q 'regsvr32 bin\\paperkit.dll' "$top/README.txt"; then pass; else fail "README.txt does not say how to register"; fi

# As README.txt says, from the unpacked folder.
cd "$top"
"$wine64" regsvr32 /s 'bin\paperkit.dll' >/dev/null 2>&1
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$wine64" cscript //nologo 'examples\form.vbs' 2>&1 | tr -d '\r')
if grep -qx 'the form is built' <<<"$out"; then pass; else fail "examples\\form.vbs: $out"; fi
env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 wine 'bin\paperlet.exe' render 'examples\invoice.json' -o invoice.png >/dev/null 2>&1
if [ "$(head -c 4 invoice.png 2>/dev/null | od -An -c | tr -d ' ')" = "211PNG" ]; then pass; else fail "bin\\paperlet.exe render"; fi
"$wine64" regsvr32 /u /s 'bin\paperkit.dll' >/dev/null 2>&1
if "$wine64" reg query 'HKCR\Paperkit.Paperlet' 2>&1 | grep -q '^HKEY_CLASSES_ROOT'; then fail "regsvr32 /u left Paperkit.Paperlet"; else pass; fi

echo "zip: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

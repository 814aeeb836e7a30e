#!/usr/bin/env bash
# Registers paperkit.dll with the platform's regsvr32, checks what the
# registry then holds, runs every script of tests/component/scripts/ under the
# platform's script host (cscript: VBScript and JScript), and unregisters the
# DLL again, checking that its keys went. Runs in the Wine prefix of the
# caller (scripts/test-windows.sh).
#   tests/component/run_hosts.sh BUILD-DIR
# Ends with "hosts: N passed, M failed". The script host's and regsvr32's
# exit statuses say nothing reliable: each script prints its own count, and
# the registry is read back.
set -uo pipefail
cd "$(dirname "$0")/../.."
. tests/support/wine_loaders.sh
dir=${1:?usage: run_hosts.sh BUILD-DIR [win64|win32]}
platform=${2:-win64}
dll=$(winepath -w "$dir/paperkit.dll")
# The platform's regsvr32 and cscript: a 64-bit prefix's 32-bit programs are
# in syswow64.
case $platform in
  win64) run=$wine64 tools='C:\windows\system32' view=64 other=32 ;;
  win32) run=wine tools='C:\windows\syswow64' view=32 other=64 ;;
  *) echo "run_hosts.sh: no platform $platform" >&2; exit 2 ;;
esac

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }

clsid='{EC273EF6-6F63-47B0-9061-24367CC6858D}'
libid='{5DDB5518-CA62-425F-AAF5-DCDAE1C83065}'
# key|what its default value must hold (empty: only that it exists)
keys=(
  "HKCR\\Paperkit.Paperlet\\CLSID|$clsid"
  "HKCR\\CLSID\\$clsid\\InprocServer32|paperkit.dll"
  "HKCR\\CLSID\\$clsid\\Control|"
  "HKCR\\CLSID\\$clsid\\ToolboxBitmap32|paperkit.dll, 1"
  "HKCR\\CLSID\\$clsid\\TypeLib|$libid"
  "HKCR\\TypeLib\\$libid\\1.1\\0\\$platform|paperkit.dll"
  "HKCR\\Paperkit.Diagnostics\\CLSID|"
)
# What the key's default value shows in the registry's view of the build's
# bitness (or of the other, with a second argument), or nothing when there is
# no such key.
query() {
  local out
  out=$(wine reg query "$1" /ve "/reg:${2:-$view}" 2>&1 | tr -d '\r')
  grep -q '^HKEY_CLASSES_ROOT' <<<"$out" && echo "$out"
}

"$run" "$tools\\regsvr32.exe" /s "$dll" >/dev/null 2>&1
for entry in "${keys[@]}"; do
  key=${entry%%|*} want=${entry#*|}
  out=$(query "$key")
  if [ -n "$out" ] && grep -qiF -- "$want" <<<"$out"; then pass; else fail "after regsvr32: $key should hold '$want'"; fi
done
out=$(query "HKCR\\CLSID\\$clsid\\InprocServer32")
# The registry names the DLL where it is.
if grep -qiF -- "$dll" <<<"$out"; then pass; else fail "InprocServer32 should name $dll"; fi
# The class is in its own bitness's view only.
if [ -z "$(query "HKCR\\CLSID\\$clsid\\InprocServer32" "$other")" ]; then pass; else fail "the $other-bit view has the class too"; fi

for script in tests/component/scripts/*.vbs tests/component/scripts/*.js; do
  name=$(basename "$script")
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$run" "$tools\\cscript.exe" //nologo "$(winepath -w "$script")" 2>&1 | tr -d '\r')
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' <<<"$out" | tail -n 1)
  if [ -z "$line" ]; then
    fail "$name: no count of passed and failed cases"
    echo "$out"
    continue
  fi
  ok=${line%% passed*} bad=${line#*passed, } bad=${bad%% failed}
  passed=$((passed + ok)) failed=$((failed + bad))
  echo "$name: $line"
  [ "$bad" -eq 0 ] || echo "$out"
done

"$run" "$tools\\regsvr32.exe" /u /s "$dll" >/dev/null 2>&1
for entry in "${keys[@]}"; do
  key=${entry%%|*}
  if [ -z "$(query "$key")" ]; then pass; else fail "after regsvr32 /u: $key is still there"; fi
done
for key in "HKCR\\CLSID\\$clsid" "HKCR\\Paperkit.Paperlet" "HKCR\\TypeLib\\$libid"; do
  if wine reg query "$key" "/reg:$view" 2>&1 | grep -q '^HKEY_CLASSES_ROOT'; then fail "after regsvr32 /u: $key is still there"; else pass; fi
done

echo "hosts: $passed passed, $failed failed"

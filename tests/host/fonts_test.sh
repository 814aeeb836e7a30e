#!/usr/bin/env bash
# The fonts forms name resolve to faces of their metrics (scripts/install-deps.sh
# installs them), so that the tests lay texts out as users' machines do and
# not in whatever face fontconfig falls back to.
set -uo pipefail
status=0
while IFS='|' read -r name want; do
  got=$(fc-match -f '%{family[0]}' "$name")
  if [ "$got" = "$want" ]; then
    echo "$name: $got"
  else
    echo "$name: $got, not $want (is ${want% *} installed?)"
    status=1
  fi
done <<'LIST'
Arial|Liberation Sans
Times New Roman|Liberation Serif
Courier New|Liberation Mono
Helvetica|Nimbus Sans
LIST
exit "$status"

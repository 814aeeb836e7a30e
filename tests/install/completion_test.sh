#!/usr/bin/env bash
# The command's bash completion and manual page against its own --help: every
# option the help lists is completed and is in the manual, and the
# completion offers the commands, the options and their values.
#   completion_test.sh PAPERLET COMPLETION [MANUAL.1.gz]
set -euo pipefail
command=$(realpath "$1") completion=$(realpath "$2") manual=${3:+$(realpath "$3")}
# shellcheck disable=SC1090
source "$completion"
compopt() { :; }  # only valid inside a completion that bash itself runs

complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _paperlet
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failed=0
expect() {
  local got
  got=$(complete_line "$1")
  if [ "$got" != "$2" ]; then
    echo "completing '$1': got '$got', expected '$2'"
    failed=1
  fi
}

# The options of --help: "-o, --output FILE" gives -o and --output.
help_options=$("$command" --help | grep -oE '^  (-[a-zA-Z], )?--[a-z-]+' | tr -d ',' | tr ' ' '\n' | grep . | sort)
listed=$(tr ' ' '\n' <<<"$_paperlet_options" | sort)
if [ "$help_options" != "$listed" ]; then
  echo "the completion's options differ from --help's:"
  diff <(echo "$listed") <(echo "$help_options") || true
  failed=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/forms" && touch "$work/forms/a.json" "$work/forms/b.txt"
cd "$work"
expect "paperlet r" "render"
expect "paperlet --v" "--version"
expect "paperlet render forms/" "forms/a.json"
expect "paperlet render forms/a.json --pa" "--page"
expect "paperlet render forms/a.json --page L" "Legal Letter"
expect "paperlet render forms/a.json -o forms/b" "forms/b.txt"
expect "paperlet render forms/a.json -d f" "forms"
expect "paperlet render forms/a.json --scale " ""

if [ -n "$manual" ]; then
  page=$(zcat "$manual")
  for option in $help_options; do
    grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" <<<"$page" || { echo "the manual lacks $option"; failed=1; }
  done
fi
[ "$failed" = 0 ] && echo "completion and manual: ok"
exit "$failed"

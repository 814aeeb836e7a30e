# Bash completion of the paperlet command, installed as
# share/bash-completion/completions/paperlet.

# The command's words, in one place: an option the command learns is added
# here, and the test completion_matches_help compares this list with its
# --help.
_paperlet_commands="render dump show members"
_paperlet_options="-o --output -d --output-dir -f --format --scale -q --quiet --page --title --author --pdfa --timestamp --looks --locale --direction -h --help -v --version"
# The options that take a value, and what the value is.
_paperlet_file_options="-o --output"
_paperlet_dir_options="-d --output-dir"
_paperlet_other_value_options="-f --format --scale --page --title --author --locale"
_paperlet_page_sizes="A4 Letter Legal A5"
_paperlet_formats="png jpeg bmp tiff svg pdf"

_paperlet_has() {
  case " $1 " in *" $2 "*) return 0 ;; esac
  return 1
}

_paperlet() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  if _paperlet_has "$_paperlet_file_options" "$prev"; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  if _paperlet_has "$_paperlet_dir_options" "$prev"; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    return
  fi
  case "$prev" in
    --page) mapfile -t COMPREPLY < <(compgen -W "$_paperlet_page_sizes" -- "$cur"); return ;;
    -f|--format) mapfile -t COMPREPLY < <(compgen -W "$_paperlet_formats" -- "$cur"); return ;;
    --direction) mapfile -t COMPREPLY < <(compgen -W "rtl ltr" -- "$cur"); return ;;
    --locale)
      mapfile -t COMPREPLY < <(compgen -W "C $(locale -a 2>/dev/null | sed -n 's/\.utf8$//p' | sort -u)" -- "$cur")
      return ;;
  esac
  _paperlet_has "$_paperlet_other_value_options" "$prev" && return
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$_paperlet_commands -h --help -v --version" -- "$cur")
  elif [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_paperlet_options" -- "$cur")
  else
    # Form descriptions, and the folders that may hold them.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.json' -- "$cur")
  fi
}
complete -F _paperlet paperlet

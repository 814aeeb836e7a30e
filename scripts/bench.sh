#!/usr/bin/env bash
# The benchmark, in one command: builds in Release (build-bench/), then prints
# every figure as the median of per-pair ratios between Paperlet and its Qt
# peer, measured in turns (A B A B ...) in the same run, next to its goal. A
# case where any form call failed, a step did not land or a process did not
# exit cleanly is refused, not reported. Last, callgrind counts the
# instructions of a scroll step at 1,925 rows, of building the invoice and of
# member puts, and the top costs are listed. With mingw-w64 and Wine, the
# Win32 backend's one-line scroll against a report list view joins them.
#
# Neither scripts/test.sh nor CI runs this; the normal build only compiles it.
#
#   scripts/bench.sh               everything (a few minutes)
#   scripts/bench.sh --quick       fewer pairs and no callgrind: rougher figures, sooner
#   scripts/bench.sh --no-profile  everything but callgrind
#   scripts/bench.sh web           the browser backend against plain HTML in Chromium
#   scripts/bench.sh scale [--quick]  documents at scale only: the invoice to PDF
#                                  against WeasyPrint and wkhtmltopdf, a batch's
#                                  memory, Dask's speed-up; plots into docs/
#                                  (bench/scale/scale_bench.py; part of the full run)
#
# The report is also kept in build-bench/bench/report.txt, the figures one a
# line in build-bench/bench/results.tsv, the peers' .ui file and the
# callgrind profiles in build-bench/bench/work/.
set -euo pipefail
cd "$(dirname "$0")/.."

# scripts/bench.sh web [--pairs N]: the browser backend in Debian's headless
# Chromium, pair by pair against plain HTML (web/bench/run.mjs).
if [ "${1:-}" = "web" ]; then
  shift
  scripts/install-deps.sh --for web
  scripts/build-web.sh >/dev/null
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  exec node web/bench/run.mjs "$@"
fi

scale_only=0
if [ "${1:-}" = "scale" ]; then
  scale_only=1
  shift
fi

quick=0
profile=1
for a in "$@"; do
  case "$a" in
    --quick) quick=1; profile=0 ;;
    --no-profile) profile=0 ;;
    -h|--help) sed -n 2,23p "$0"; exit 0 ;;
    *) echo "bench.sh: unknown option $a" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
# Beyond the build: QUiLoader (Qt's UI tools, whose CMake package wants Qt's
# OpenGL development files), an X server without a screen, and valgrind.
extra=(qt6-tools-dev libqt6opengl6-dev xvfb xauth valgrind)
# Documents at scale: the peers that make PDFs from HTML, Dask, the plots.
extra+=(weasyprint wkhtmltopdf python3-distributed python3-matplotlib poppler-utils)
missing=()
for p in "${extra[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  # A package that cannot be had leaves out what needs it; the rest still runs.
  { $SUDO apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
    echo "bench.sh: could not install ${missing[*]}; what needs them is left out" >&2
fi

dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j2 --target paperlet_bench label_grab paperlet_cli paperlet

bench="$dir/bench/paperlet_bench"
work="$dir/bench/work"
mkdir -p "$work"
export PAPERLET_BENCH_RESULTS="$PWD/$dir/bench/results.tsv"
rm -f "$PAPERLET_BENCH_RESULTS"
if [ "$quick" = 1 ]; then export PAPERLET_BENCH_QUICK=1; fi
report="$dir/bench/report.txt"
status=0

# Documents at scale, with the Release command and library.
scale() {
  echo
  if ! command -v weasyprint >/dev/null || ! command -v wkhtmltopdf >/dev/null; then
    echo "No WeasyPrint or wkhtmltopdf: documents at scale are left out."
    return 1
  fi
  local args=("$dir/paperlet" "$PWD/$dir/libpaperlet.so" "$work/scale")
  if [ "$quick" = 1 ]; then args+=(--quick); fi
  /usr/bin/python3 bench/scale/scale_bench.py "${args[@]}"
}

if [ "$scale_only" = 1 ]; then
  scale 2>&1 | grep -v '^QStandardPaths: XDG_RUNTIME_DIR' | tee "$dir/bench/scale-report.txt"
  exit "${PIPESTATUS[0]}"
fi

win32_scroll_bench() {
  local windir=build-win-bench prefix line rc=0
  cmake -S . -B "$windir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$windir" -j2 --target paperlet_win32_scroll_bench >/dev/null
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/paperlet-bench-wine.XXXXXX")
  (
    export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot --init >/dev/null 2>&1
    wineserver -w
    # The null graphics driver: windows paint without a display.
    printf '%s\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Software\Wine\Drivers]' '"Graphics"="null"' >"$prefix/null.reg"
    wine regedit /S "$(winepath -w "$prefix/null.reg")" >/dev/null 2>&1
    wineserver -w
    pairs=300
    if [ "$quick" = 1 ]; then pairs=60; fi
    rc=0
    wine "$windir/bench/paperlet_win32_scroll_bench.exe" 40 "$pairs" || rc=$?
    wineserver -k >/dev/null 2>&1 || true
    exit $rc
  ) >"$work/win32_scroll.tsv" || rc=$?
  rm -rf "$prefix"
  line=$(grep -E '^(RESULT|REFUSED)' "$work/win32_scroll.tsv" | head -1)
  if [ -z "$line" ]; then
    line=$(printf 'REFUSED\tWin32 one-line scroll vs a report list view (Wine)\t\t\t\tthe bench printed no figure\t')
    rc=1
  fi
  if [ -n "${PAPERLET_BENCH_RESULTS:-}" ]; then printf '%s\n' "$line" >>"$PAPERLET_BENCH_RESULTS"; fi
  return "$rc"
}

run() {
  echo
  echo "Paperlet benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(git rev-parse --short HEAD 2>/dev/null || echo '?')" \
       "$(git diff --quiet HEAD -- src include 2>/dev/null || echo '(src/ or include/ changed since)')"
  echo "$(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "Every figure: median of per-pair ratios Paperlet / peer, [first - third quartile]; goal on that median."

  QT_QPA_PLATFORM=offscreen "$bench" inproc examples "$work" || status=1

  if command -v xvfb-run >/dev/null; then
    # Wide enough for the two 1024 x 768 windows side by side.
    xvfb-run -a -s "-screen 0 2112x800x24" env QT_QPA_PLATFORM=xcb "$bench" scroll || status=1
  else
    echo
    echo "No Xvfb: the scroll cases on an X server are left out."
  fi

  "$bench" procs "$dir/paperlet" "$dir/bench/label_grab" examples "$work" || status=1

  # The Windows backend's one-line scroll against a report list view of the
  # same lines, cross-built and run under Wine in a prefix of its own.
  echo
  if command -v x86_64-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
    win32_scroll_bench || status=1
  else
    echo "No mingw-w64 or Wine: the Win32 scroll case is left out."
  fi

  if [ "$profile" = 1 ] && command -v valgrind >/dev/null; then
    for what in scroll build member; do
      out="$work/callgrind.$what.out"
      echo
      case "$what" in
        scroll) times=10; echo "callgrind: 10 one-line scroll steps at 1,925 rows, offscreen" ;;
        build) times=5; echo "callgrind: building examples/invoice.json's form 5 times, shown and painted" ;;
        member) times=10000; echo "callgrind: tbForeColor put 10,000 times each by name, by dispatch id and directly" ;;
      esac
      echo "  (inclusive share of the instructions, and instructions each time)"
      if QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
           "$bench" profile "$what" examples >"$work/callgrind.$what.log" 2>&1; then
        callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null | python3 bench/callgrind_top.py 20 "$times" || true
      else
        echo "  callgrind failed: $(tail -1 "$work/callgrind.$what.log")"
        status=1
      fi
    done
  fi

  scale || status=1

  echo
  echo "Summary (ratio = median over the pairs; goal on the ratio)"
  if [ -f "$PAPERLET_BENCH_RESULTS" ]; then
    awk -F'\t' '
      $1 == "RESULT"  { printf "  %-82s %-14s goal %-9s %s\n", $2, $3, $5, $6 }
      $1 == "REFUSED" { printf "  %-82s REFUSED: %s\n", $2, $6; refused = 1 }
      END { exit refused }' "$PAPERLET_BENCH_RESULTS" || status=1
  fi
  return "$status"
}

run 2>&1 | grep -v '^QStandardPaths: XDG_RUNTIME_DIR' | tee "$report"
exit "${PIPESTATUS[0]}"

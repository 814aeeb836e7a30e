#!/usr/bin/env bash
# Fuzzes the control for a fixed time. Builds the libFuzzer targets of
# tests/fuzz with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/, and runs each of them for the same number of seconds, side
# by side, from its seeds: the forms of examples/ and the corpus under
# tests/fuzz/corpus/ (the player's forms are also the stream targets' seeds).
#
#   scripts/fuzz.sh [SECONDS]        30 seconds each unless given (or FUZZ_SECONDS)
#
# A crash, a leak, a timeout (an input that runs 25 s) or running out of
# memory (2.5 GB) fails it. The input that did it is copied into
# tests/fuzz/corpus/<target>/, where the tests replay it in every build from
# then on: commit it with the fix. Ends with the executions of each target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-${FUZZ_SECONDS:-30}}"
dir=build-fuzz
targets=(player calls qt)

scripts/install-deps.sh --for fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" -DPAPERLET_FUZZ=ON -DPAPERLET_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target player_fuzz calls_fuzz qt_fuzz encode_seeds

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds/player" "$work/seeds/calls"
cp examples/*.json "$work/seeds/player/"
"$dir/tests/fuzz/encode_seeds" "$work/seeds/calls" examples/*.json tests/fuzz/corpus/player/*.json

export QT_QPA_PLATFORM=offscreen
# Font and graphics libraries keep caches for the life of the process.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1"

run() {
  local target=$1 seeds=$2 max_len=$3
  shift 3
  mkdir -p "$work/corpus/$target" "$work/artifacts/$target"
  "$dir/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/" "$@" \
    "$work/corpus/$target" "$seeds" "tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1
}

pids=()
run player "$work/seeds/player" 32768 -dict=tests/fuzz/player.dict & pids+=($!)
run calls "$work/seeds/calls" 20000 & pids+=($!)
run qt "$work/seeds/calls" 20000 & pids+=($!)

failed=0
summary=()
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log" | tail -1)
  summary+=("$target ${runs:-0} executions")
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: $target failed (exit $status):"
    grep -E "^==[0-9]+==|ERROR|SUMMARY|fuzz check failed|runtime error|#[0-9]+ 0x" "$work/$target.log" | head -40 || true
    for found in "$work/artifacts/$target"/*; do
      [ -e "$found" ] || continue
      cp "$found" "tests/fuzz/corpus/$target/"
      echo "fuzz: the input is tests/fuzz/corpus/$target/$(basename "$found"); the tests replay it from now on"
    done
  fi
done
echo "fuzz: ${seconds} s each: $(IFS=,; echo "${summary[*]}" | sed 's/,/, /g')"
exit "$failed"

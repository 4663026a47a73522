#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for SECONDS
# (default 60). Each target starts from its seed corpus in fuzz/corpus/ and
# keeps what it learns in build-fuzz/corpus/. A finding (a crash, a sanitizer
# report or a failed check) stops that target, is saved under
# build-fuzz/findings/TARGET/ and makes the script fail.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#   FUZZ_RUNS=N    stop each target after N inputs instead (SECONDS still bounds it)
#   FUZZ_JOBS=N    run N targets at a time (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true

build=$root/build-fuzz
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for t in "$build"/bin/fuzz_*; do targets+=("$(basename "$t" | sed 's/^fuzz_//')"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local name=$1 corpus=$build/corpus/$1 findings=$build/findings/$1 log=$build/logs/$1.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
              -artifact_prefix="$findings/" -print_final_stats=1)
  [ -n "${FUZZ_RUNS:-}" ] && args+=(-runs="$FUZZ_RUNS")
  [ -f "$root/fuzz/dict/$name.dict" ] && args+=(-dict="$root/fuzz/dict/$name.dict")
  if "$build/bin/fuzz_$name" "${args[@]}" "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    printf '%-16s %s\n' "$name" "$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') inputs, clean"
  else
    printf '%-16s FINDING, see %s and %s\n' "$name" "$log" "$findings"
    tail -n 30 "$log"
    return 1
  fi
}

status=0
jobs=${FUZZ_JOBS:-1}
pids=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status

#!/usr/bin/env bash
# The benchmarks' memory readings over process trees as a long run meets them:
# a helper process that has just exited and is not yet reaped (a zombie, with
# no memory figures), and a process that is already gone. Each reading must
# stay a number, under the same shell options as the scripts that use them.
# Usage: check_process_memory.sh SOURCE_DIR
set -euo pipefail
. "${1:?usage: check_process_memory.sh SOURCE_DIR}/bench/process_memory.sh"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A parent that never reaps its child: the child ends at once and stays a zombie.
bash -c 'sleep 0 & exec sleep 30' &
parent=$!
trap 'kill $parent 2>/dev/null || true' EXIT
zombie=
for _ in $(seq 100); do
  zombie=$(cat /proc/$parent/task/*/children 2>/dev/null | tr -d " " || true)
  [ -n "$zombie" ] && grep -q '^State:.*Z' /proc/"$zombie"/status 2>/dev/null && break
  sleep 0.05
done
grep -q '^State:.*Z' /proc/"$zombie"/status 2>/dev/null || { echo "FAIL: no zombie child to measure" >&2; exit 1; }

gone=$(bash -c 'echo $$')
for reading in rss_kib pss_kib; do
  for pid in "$parent" "$zombie" "$gone"; do
    if ! out=$("$reading" "$pid" 2>&1) || ! [[ "$out" =~ ^[0-9]+$ ]]; then
      fail "$reading $pid: '$out'"
    fi
  done
  # The live parent counts; the zombie and the vanished process count nothing.
  [ "$("$reading" "$parent")" -gt 0 ] || fail "$reading of a live process is 0"
  [ "$("$reading" "$zombie")" -eq 0 ] || fail "$reading of a zombie is not 0"
  [ "$("$reading" "$gone")" -eq 0 ] || fail "$reading of a gone process is not 0"
done

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "memory readings checked"

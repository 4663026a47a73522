#!/usr/bin/env bash
# The processor an idle program takes with the schedule on: the window
# program started against the local simulator with section "定时" every 15
# minutes (its next due time well ahead), left alone, and the main process's
# CPU time over SECONDS (default 120) read from /proc. Goal: below 0.1 % of
# one core. The engine's own processes are listed too, for the record.
#
#   bench/bench_idle.sh [BIN_DIR]   (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
seconds=${SECONDS_IDLE:-120}
work=$(mktemp -d)
. scripts/simulator.sh
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  stop_simulator
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

start_simulator "$bin" "$work"
{
  cat "$work/Config.ini"
  # Due every 15 minutes, only in an hour that is not now: the program waits all along.
  from=$(date -d '+2 hours' +%H:00)
  to=$(date -d '+3 hours' +%H:00)
  printf '[定时]\nOn=1\nEveryMinutes=15\nFrom=%s\nTo=%s\nWeekdays=1234567\n' "$from" "$to"
} | sed 's/\r*$/\r/' | iconv -f UTF-8 -t GB18030 >"$work/Config.new"
mv "$work/Config.new" "$work/Config.ini"

"$bin"/vantrel --config "$work/Config.ini" >"$work/app.txt" 2>&1 &
app=$!
# The start-up (publisher pages, region boxes) settles first.
sleep 20
kill -0 "$app" 2>/dev/null || { echo "the program ended at start-up:" >&2; cat "$work/app.txt" >&2; exit 1; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$app")
sleep "$seconds"
kill -0 "$app" 2>/dev/null || { echo "the program ended while idle:" >&2; cat "$work/app.txt" >&2; exit 1; }
after=$(ticks "$app")
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "vantrel main process, idle with the schedule on: %.3f %% of a core over %d s (goal: below 0.1 %%)\n", 100 * t / hz / s, s }'
echo "  (CPU ticks of the main process: $before at the start, $after at the end, $hz a second)"

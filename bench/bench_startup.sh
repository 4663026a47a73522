#!/usr/bin/env bash
# Time from process start to the main window shown (all eight panes made),
# next to a bare Qt program with one window of eight web views, in the same
# run. Runs under Xvfb; each program is started RUNS times and the median kept.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No publisher pages: the window's own start-up, not the network's.
printf '[Endpoints]\r\nPublisherSite=\r\n' >"$work/Config.ini"
export QTWEBENGINE_DISABLE_SANDBOX=1

measure() {
  local times=()
  for _ in $(seq "$runs"); do
    local ms
    ms=$(xvfb-run -a -s "-screen 0 1600x900x24" "$@" 2>&1 | sed -n 's/^main window shown \([0-9]*\) ms.*/\1/p')
    times+=("$ms")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

ours=$(VANTREL_STARTUP_REPORT=1 measure "$bin/vantrel" --config "$work/Config.ini")
bare=$(measure "$bin/bench_startup_bare")
echo "vantrel: main window after ${ours} ms (median of $runs)"
echo "bare Qt, eight web views: ${bare} ms"
awk -v a="$ours" -v b="$bare" 'BEGIN { printf "ratio: %.2f (goal: at most 1.5)\n", a / b }'

#!/usr/bin/env bash
# Memory of eight browser panes on ordinary pages (simulator search pages),
# next to a bare Qt program with eight QWebEngineViews on the same pages, in
# the same run: the proportional set size (Pss) summed over the program's
# process and all its engine processes, from /proc/PID/smaps_rollup.
#
#   bench/bench_browser_memory.sh [BIN_DIR]     (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}

work=$(mktemp -d)
sim_pid=
cleanup() {
    if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Both programs run headless unless a display is there; the engine refuses to
# run as root with its sandbox on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}; fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

"$bin/vantrel-sim" --port 0 >"$work/sim.out" 2>/dev/null &
sim_pid=$!
base=
for _ in $(seq 1 100); do
    base=$(sed -n 's/^vantrel-sim listening on \(http:\/\/127\.0\.0\.1:[0-9]*\)$/\1/p' "$work/sim.out")
    [ -n "$base" ] && break
    sleep 0.1
done
[ -n "$base" ] || { echo "the simulator did not start" >&2; exit 1; }

. bench/process_memory.sh

measure() {
    local name=$1 label=$2 program=$3 fifo="$work/$1.in" out="$work/$1.out" pid state= count
    mkfifo "$fifo"
    "$program" "$base" <"$fifo" >"$out" 2>"$work/$name.err" &
    pid=$!
    exec 3>"$fifo" # held open: the program stays until it is closed
    for _ in $(seq 1 900); do
        state=$(head -n 1 "$out" 2>/dev/null || true)
        [ -n "$state" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if [ "$state" != "ready" ]; then
        exec 3>&-
        wait "$pid" 2>/dev/null || true
        echo "$name: the pages did not load" >&2
        return 1
    fi
    local kib processes
    kib=$(pss_kib "$pid")
    processes=$(descendants "$pid" | wc -l)
    exec 3>&-
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v n="$label" -v k="$kib" -v p="$processes" 'BEGIN { printf "%-40s %8.1f MiB Pss in %d processes\n", n, k / 1024, p }'
    echo "$kib" >"$work/$name.kib"
}

echo "eight panes on ${base}/s?wd=..., Pss summed over the process tree"
measure panes "eight BrowserPanes" "$bin/bench_browser_memory_panes"
measure bare "bare Qt, eight QWebEngineViews" "$bin/bench_browser_memory_bare"
awk -v a="$(cat "$work/panes.kib")" -v b="$(cat "$work/bare.kib")" 'BEGIN { printf "panes / bare: %.2f\n", a / b }'

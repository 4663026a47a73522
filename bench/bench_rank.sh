#!/usr/bin/env bash
# `vantrel rank` against the local simulator, in one run:
#  1. the batch run's own cost: 50 keywords in one pane, with the time spent in
#     the fixed 800 ms waits and in page loading reported beside the total.
#     Goal: everything else at most 10% of the total. The same with the ranking
#     history off, on, and on with the results pages kept: goal, the history
#     adds at most 2% to the run's own cost.
#  2. parallel checks: 200 keywords with --jobs 1, 4 and 8, keywords per minute
#     and the memory of the process and its engine processes (proportional set
#     size, summed) at the end of each, and the most it reached.
#     Goals: --jobs 4 at least 3.5 times the rate of --jobs 1; --jobs 8 at least
#     300 keywords a minute; memory under 1 GB.
#
#   bench/bench_rank.sh [BIN_DIR]     (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
work=$(mktemp -d)
sim=
cleanup() {
  if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}; fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

./"$bin"/vantrel-sim >"$work/sim.txt" 2>&1 &
sim=$!
for _ in $(seq 50); do grep -q '^PublisherSite=' "$work/sim.txt" 2>/dev/null && break; sleep 0.1; done
sed -n '/^\[Endpoints\]/,$p' "$work/sim.txt" | sed 's/\r*$/\r/' >"$work/Config.ini"
# The same endpoints with the results pages kept (a history file of its own).
{ printf '[选项]\r\nKeepPages=1\r\n'; cat "$work/Config.ini"; } >"$work/Pages.ini"

keywords() { # $1: how many
  { printf '%s\n' 鲜花 英语培训 网站建设 seo优化 搜索引擎营销 'c++/c# 教程' 办公家具 机票 'T恤&袜子 100%' 无广告测试
    for i in $(seq 1 $(($1 - 10))); do printf '关键词%d\n' "$i"; done; }
}
keywords 50 >"$work/keywords50.txt"
keywords 200 >"$work/keywords200.txt"

. bench/process_memory.sh

# rank LABEL [--config FILE] ARGS...: runs `vantrel rank` in the background, sampling
# its memory every half second; leaves LABEL.out / LABEL.err and sets last_kib / peak_kib.
rank() {
  local label=$1 pid kib config="$work/Config.ini"
  shift
  if [ "$1" = --config ]; then config=$2; shift 2; fi
  "$bin"/vantrel rank --config "$config" --address www.vantrel-demo.com "$@" \
    >"$work/$label.out" 2>"$work/$label.err" &
  pid=$!
  last_kib=0 peak_kib=0
  while kill -0 "$pid" 2>/dev/null; do
    kib=$(pss_kib "$pid")
    # "At the end": the last sample while keywords were still being checked,
    # before the panes are let go.
    if ! grep -q '^查看排名完成' "$work/$label.out" 2>/dev/null && [ "$kib" -gt 0 ]; then last_kib=$kib; fi
    [ "$kib" -gt "$peak_kib" ] && peak_kib=$kib
    sleep 0.5
  done
  wait "$pid"
}

# Everything but the fixed waits and page loading, in ms, of a run's err file.
other_ms() {
  grep '^time:' "$1" | awk '{ gsub(/,/, ""); print $3 - $7 - $11 }'
}

echo "== own cost: 50 keywords, one pane"
rank own --no-history "$work/keywords50.txt"
line=$(grep '^time:' "$work/own.err")
echo "$(grep -c $'\t' "$work/own.out") keywords; $line"
echo "$line" | awk '{ gsub(/,/, ""); total = $3; fixed = $7; load = $11;
  other = total - fixed - load;
  printf "everything else: %d ms = %.1f%% of the total (goal: at most 10%%)\n", other, 100 * other / total }'

echo
echo "== the ranking history's cost: the same 50 keywords, history off, on, on with pages"
# The history files exist after a first run, as they do for a user; then each
# mode twice, alternately, and the lower own cost of the two (the machine's
# other work only ever adds to it).
printf '鲜花\n' >"$work/one.txt"
rank warm "$work/one.txt"
rank warm --config "$work/Pages.ini" "$work/one.txt"
declare -A best written
for round in 1 2; do
  for mode in off history pages; do
    case $mode in
      off) rank "$mode$round" --no-history "$work/keywords50.txt" ;;
      history) rank "$mode$round" "$work/keywords50.txt" ;;
      pages) rank "$mode$round" --config "$work/Pages.ini" "$work/keywords50.txt" ;;
    esac
    cmp -s "$work/own.out" "$work/$mode$round.out" || { echo "the output ($mode) differs" >&2; exit 1; }
    o=$(other_ms "$work/$mode$round.err")
    w=$(sed -n 's/^history: .* written in \([0-9.]*\) ms$/\1/p' "$work/$mode$round.err")
    if [ -z "${best[$mode]:-}" ] || [ "$o" -lt "${best[$mode]}" ]; then best[$mode]=$o; fi
    if [ -n "$w" ] && { [ -z "${written[$mode]:-}" ] || awk -v a="$w" -v b="${written[$mode]}" 'BEGIN { exit !(a < b) }'; }; then
      written[$mode]=$w
    fi
  done
done
for mode in history pages; do
  awk -v mode="$mode" -v off="${best[off]}" -v on="${best[$mode]}" -v w="${written[$mode]:-0}" 'BEGIN {
    printf "%-8s own cost %d ms next to %d ms off (%+.1f%%; goal: at most 2%% more); the history'"'"'s own work, done while the run waits for pages: %.1f ms\n",
      mode, on, off, 100 * (on - off) / off, w }'
done
for db in Config Pages; do
  bytes=0
  for f in "$work/$db.history.db" "$work/$db.history.db-wal"; do
    [ -f "$f" ] && bytes=$((bytes + $(stat -c %s "$f")))
  done
  echo "$db.history.db with its log: $((bytes / 1024)) KiB"
done

echo
echo "== parallel: 200 keywords"
declare -A rate
for jobs in 1 4 8; do
  rank "jobs$jobs" --jobs "$jobs" "$work/keywords200.txt"
  total=$(sed -n 's/^time: total \([0-9]*\) ms.*/\1/p' "$work/jobs$jobs.err")
  count=$(grep -c $'\t' "$work/jobs$jobs.out")
  rate[$jobs]=$(awk -v n="$count" -v ms="$total" 'BEGIN { printf "%.1f", n * 60000 / ms }')
  printf -- "--jobs %d: %d keywords in %.1f s = %s keywords/min; memory at the end %d MiB, at most %d MiB\n" \
    "$jobs" "$count" "$(awk -v ms="$total" 'BEGIN { print ms / 1000 }')" "${rate[$jobs]}" \
    $((last_kib / 1024)) $((peak_kib / 1024))
done
if ! cmp -s "$work/jobs1.out" "$work/jobs4.out" || ! cmp -s "$work/jobs1.out" "$work/jobs8.out"; then
  echo "the outputs of --jobs 1, 4 and 8 differ" >&2
  exit 1
fi
awk -v a="${rate[1]}" -v b="${rate[4]}" -v c="${rate[8]}" 'BEGIN {
  printf "--jobs 4 / --jobs 1: %.2f times (goal: at least 3.5); --jobs 8: %.0f keywords/min (goal: at least 300)\n", b / a, c }'

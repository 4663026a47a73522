#!/usr/bin/env bash
# Faults survived over a long run: `vantrel rank` over 1,000 keywords against
# the local simulator while the page of one keyword in ten misbehaves (slow,
# never ending, error status, dropped connection or no click counter; which
# keywords and how follow from the seed). The simulator tells each keyword's
# real line, from the ads its page shows. The run passes when every keyword
# has exactly one line, a page that behaved gives its real line and one that
# misbehaved its real line or "查询超时", the process ends by itself, and its
# memory after 1,000 keywords is at most 1.2 times its memory after 100.
#   bench/soak_rank.sh [SEED]
#   SOAK_SCALE   time scale of every wait and bound (default 0.1: a keyword's
#                30-second bound is 3 seconds)
#   SOAK_COUNT   keywords (default 1000)
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-1}
scale=${SOAK_SCALE:-0.1}
count=${SOAK_COUNT:-1000}
bin=build/bin
work=$(mktemp -d)
./"$bin"/vantrel-sim >"$work/sim.txt" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q '^PublisherSite=' "$work/sim.txt" 2>/dev/null && break; sleep 0.1; done
sed -n '/^\[Endpoints\]/,$p' "$work/sim.txt" | sed 's/\r*$/\r/' >"$work/Config.ini"
base=$(sed -n 's/^ConsoleSite=\(.*\)\r$/\1/p' "$work/Config.ini")

{
  printf '%s\n' 鲜花 英语培训 网站建设 seo优化 搜索引擎营销 'c++/c# 教程' 办公家具 机票 'T恤&袜子 100%' 无广告测试
  for i in $(seq 1 $((count - 10))); do printf '关键词%d\n' "$i"; done
} >"$work/keywords.txt"

control() { curl -sf "$base/sim/control?$1" >/dev/null; }

# rss_kib: resident memory of a process with the engine's helper processes.
. bench/process_memory.sh

# One run: stdout to $1.out, stderr to $1.err, and the process's resident
# memory (kB) sampled with the keyword it was on, to $1.mem.
run() {
  local name=$1 start
  start=$(date +%s.%N)
  VANTREL_TESTING=1 VANTREL_TIME_SCALE=$scale ./"$bin"/vantrel rank --config "$work/Config.ini" \
    --address www.vantrel-demo.com "$work/keywords.txt" >"$work/$name.out" 2>"$work/$name.err" &
  local pid=$! limit=$((SECONDS + 7200))
  : >"$work/$name.mem"
  while kill -0 $pid 2>/dev/null; do
    local rss at tree
    rss=$(awk '/^VmRSS:/ {print $2}' /proc/$pid/status 2>/dev/null || true)
    tree=$(rss_kib $pid)
    at=$(grep -o "^\[[0-9]*/" "$work/$name.err" 2>/dev/null | tail -n 1 | tr -d '[/' || true)
    [ -n "$rss" ] && [ -n "$at" ] && echo "$at $rss $tree" >>"$work/$name.mem"
    if ((SECONDS > limit)); then echo "$name: still running after two hours" >&2; kill $pid; return 1; fi
    sleep 0.2
  done
  wait $pid || { echo "$name: vantrel rank failed:" >&2; tail -n 20 "$work/$name.err" >&2; return 1; }
  echo "$name: $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }') s"
}

# What each keyword's page does (normal for nine in ten), and its real line.
# Spaces are sent as %20: the simulator reads "+" as a plus.
control "search=random&seed=$seed&rate=10&ms=500"
python3 -c 'import sys, urllib.parse
for line in sys.stdin: print(urllib.parse.quote(line.rstrip("\n"), safe=""))' <"$work/keywords.txt" >"$work/encoded.txt"
while IFS= read -r k; do
  echo "$(curl -sf "$base/sim/fault?wd=$k")" >>"$work/ways.txt"
  echo "$(curl -sf "$base/sim/expect?wd=$k&address=www.vantrel-demo.com")" >>"$work/real.txt"
done <"$work/encoded.txt"
run faults

# Keyword lines: everything before the empty line that starts the statistics.
lines() { sed '/^$/,$d' "$work/$1.out"; }
status=0
got=$(lines faults | wc -l)
[ "$got" -eq "$count" ] || { echo "FAIL: $got lines for $count keywords"; status=1; }
[ "$(lines faults | cut -f1)" = "$(cat "$work/keywords.txt")" ] ||
  { echo "FAIL: the lines are not one per keyword in list order"; status=1; }
paste <(lines faults) "$work/real.txt" "$work/ways.txt" | awk -F'\t' '
  { ways[$4]++ }
  $2 == "查询超时" && $4 != "normal" { timeout[$4]++; next }
  $2 != $3 { print "FAIL: " $1 " (" $4 "): " $2 " (real: " $3 ")"; bad = 1; next }
  END {
    printf "%d keywords; %d pages behaved, each gave its real line\n", NR, ways["normal"] - 0;
    for (w in ways) if (w != "normal")
      printf "  %-9s %3d pages: %3d \"查询超时\", %3d their real line\n", w, ways[w], timeout[w], ways[w] - timeout[w];
    exit bad }' || status=1

# Memory: the last sample while the 101st keyword was checked (100 done), and
# the last sample of the run.
after100=$(awk '$1 <= 101 { m = $2 } END { print m }' "$work/faults.mem")
after1000=$(tail -n 1 "$work/faults.mem" | awk '{ print $2 }')
awk -v a="$after100" -v b="$after1000" -v n="$count" 'BEGIN {
  r = b / a; printf "memory: %d MB after 100 keywords, %d MB after %d (x%.2f, goal: at most x1.2)\n", a / 1024, b / 1024, n, r;
  exit r > 1.2 }' || { echo "FAIL: memory grew more than the goal"; status=1; }
# With the engine's helper processes, for the record.
awk '$1 <= 101 { a = $3 } END { b = $3; printf "with the engine'"'"'s processes: %d MB after 100, %d MB at the end (x%.2f)\n", a / 1024, b / 1024, b / a }' \
  "$work/faults.mem"
grep '^time:' "$work/faults.err" | sed 's/^/faults run /'
exit $status

#!/usr/bin/env bash
# Split runs: 2,000 keywords checked by 4 parts of `vantrel rank --shard K/4
# --run-tag` at --jobs 8 each, started at once into one PostgreSQL server,
# next to one unsplit --jobs 8 run of the same keywords into the SQLite file,
# both against the local simulator. Reports keywords per minute of each, the
# memory of all processes with their engine processes (proportional set size,
# summed; at the end and the most), and checks that the joined run holds
# every keyword's line, in the file's order, as the unsplit run printed it.
# Goal: the split run at least 3 times the unsplit one's keywords per minute.
#
#   bench/bench_split.sh [BIN_DIR] [KEYWORDS]    (default: build/bin 2000)
#
# Needs Debian's postgresql (initdb, pg_ctl): a throw-away server is made in
# a temporary folder on a free port of 127.0.0.1 (as nobody when run as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/bin}")
count=${2:-2000}
parts=4
work=$(mktemp -d)
sim= pgbin= pgdata= runas=()
cleanup() {
  if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  if [ -n "$pgdata" ]; then (cd / && "${runas[@]}" "$pgbin/pg_ctl" -D "$pgdata" -m immediate -w stop >/dev/null 2>&1) || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}; fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

# The server.
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL's initdb not found: install postgresql (scripts/setup.sh)" >&2; exit 1; }
pgdir="$work/pg"
mkdir -p "$pgdir"
printf 'bench' >"$pgdir/password"
if [ "$(id -u)" -eq 0 ]; then runas=(runuser -u nobody --); chown -R nobody "$pgdir"; chmod 755 "$work"; fi
pgdata="$pgdir/data"
port=$((30000 + RANDOM % 20000))
(cd "$pgdir" && "${runas[@]}" "$pgbin/initdb" -D "$pgdata" -U vantrel --pwfile="$pgdir/password" \
  --auth=scram-sha-256 --encoding=UTF8 --no-locale --no-sync >/dev/null)
(cd "$pgdir" && "${runas[@]}" "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdir/server.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $pgdir -c max_connections=50" start >/dev/null)
export PGPASSWORD=bench
url="postgresql://vantrel@127.0.0.1:$port/postgres"

# The simulator and the settings pointing at it.
"$bin"/vantrel-sim >"$work/sim.txt" 2>&1 &
sim=$!
for _ in $(seq 50); do grep -q '^PublisherSite=' "$work/sim.txt" 2>/dev/null && break; sleep 0.1; done
sed -n '/^\[Endpoints\]/,$p' "$work/sim.txt" | sed 's/\r*$/\r/' >"$work/Config.ini"

{ printf '%s\n' 鲜花 英语培训 网站建设 seo优化 搜索引擎营销 'c++/c# 教程' 办公家具 机票 'T恤&袜子 100%' 无广告测试
  for i in $(seq 1 $((count - 10))); do printf '关键词%d\n' "$i"; done; } >"$work/keywords.txt"

. bench/process_memory.sh

# Samples the memory of the given processes, summed, every half second until
# they have all ended; sets last_kib (while every part was still checking)
# and peak_kib.
sample() {
  local kib pid alive checking
  last_kib=0 peak_kib=0
  while :; do
    alive=0 kib=0 checking=0
    for pid in "$@"; do
      if kill -0 "$pid" 2>/dev/null; then
        alive=1
        kib=$((kib + $(pss_kib "$pid")))
      fi
    done
    [ "$alive" -eq 1 ] || break
    # "At the end": the last sample while every part was still checking, none
    # having printed its statistics yet.
    checking=1
    for f in "$work"/*.out; do grep -q '^查看排名完成' "$f" 2>/dev/null && checking=0; done
    [ "$checking" -eq 0 ] || last_kib=$kib
    [ "$kib" -gt "$peak_kib" ] && peak_kib=$kib
    sleep 0.5
  done
}

rate() { # keywords, ms
  awk -v n="$1" -v ms="$2" 'BEGIN { printf "%.1f", n * 60000 / ms }'
}

echo "== unsplit: $count keywords, --jobs 8, into SQLite"
start=$(date +%s%N)
"$bin"/vantrel rank --config "$work/Config.ini" --history "$work/whole.history.db" --jobs 8 \
  --address www.vantrel-demo.com "$work/keywords.txt" >"$work/whole.out" 2>"$work/whole.err" &
sample $!
wait $! || true
whole_ms=$((($(date +%s%N) - start) / 1000000))
whole_rate=$(rate "$count" "$whole_ms")
printf 'unsplit: %d ms, %s keywords/min; memory at the end %d MiB, at most %d MiB\n' \
  "$whole_ms" "$whole_rate" $((last_kib / 1024)) $((peak_kib / 1024))
mv "$work/whole.out" "$work/whole.txt"

echo "== split: $parts parts at --jobs 8 each, into PostgreSQL"
pids=()
start=$(date +%s%N)
for k in $(seq 1 "$parts"); do
  "$bin"/vantrel rank --config "$work/Config.ini" --history "$url" --shard "$k/$parts" --run-tag bench \
    --jobs 8 --address www.vantrel-demo.com "$work/keywords.txt" >"$work/part$k.out" 2>"$work/part$k.err" &
  pids+=($!)
done
sample "${pids[@]}"
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
split_ms=$((($(date +%s%N) - start) / 1000000))
split_rate=$(rate "$count" "$split_ms")
printf 'split: %d ms, %s keywords/min; memory of all parts at the end %d MiB, at most %d MiB\n' \
  "$split_ms" "$split_rate" $((last_kib / 1024)) $((peak_kib / 1024))
[ "$status" -eq 0 ] || { echo "a part ended with status $status" >&2; tail -n 5 "$work"/part*.err >&2; exit 1; }

# Every line right: the joined run in the file's order is what the unsplit run printed.
"$bin"/vantrel history --config "$work/Config.ini" --history "$url" --run 1 >"$work/joined.txt"
sed '/^$/,$d' "$work/whole.txt" >"$work/whole.lines"
if cmp -s "$work/whole.lines" "$work/joined.txt"; then
  echo "every line right: the joined run equals the unsplit run's $(wc -l <"$work/joined.txt") lines"
else
  echo "the joined run differs from the unsplit run:" >&2
  diff "$work/whole.lines" "$work/joined.txt" | head -n 20 >&2
  exit 1
fi
awk -v a="$whole_rate" -v b="$split_rate" 'BEGIN {
  printf "split / unsplit: %.2f times (goal: at least 3)\n", b / a }'

#!/usr/bin/env bash
# The batch run's own cost: `vantrel rank` over 50 keywords against the local
# simulator, with the time spent in the fixed 800 ms waits and in page loading
# reported beside the total. Goal: everything else at most 10% of the total.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
work=$(mktemp -d)
./"$bin"/vantrel-sim >"$work/sim.txt" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q '^PublisherSite=' "$work/sim.txt" 2>/dev/null && break; sleep 0.1; done
sed -n '/^\[Endpoints\]/,$p' "$work/sim.txt" | sed 's/\r*$/\r/' >"$work/Config.ini"

{
  printf '%s\n' 鲜花 英语培训 网站建设 seo优化 搜索引擎营销 'c++/c# 教程' 办公家具 机票 'T恤&袜子 100%' 无广告测试
  for i in $(seq 1 40); do printf '关键词%d\n' "$i"; done
} >"$work/keywords.txt"

"$bin"/vantrel rank --config "$work/Config.ini" --address www.vantrel-demo.com "$work/keywords.txt" \
  >"$work/out.txt" 2>"$work/err.txt"
line=$(grep '^time:' "$work/err.txt")
echo "$(grep -c $'\t' "$work/out.txt") keywords; $line"
echo "$line" | awk '{ gsub(/,/, ""); total = $3; fixed = $7; load = $11;
  other = total - fixed - load;
  printf "everything else: %d ms = %.1f%% of the total (goal: at most 10%%)\n", other, 100 * other / total }'

#!/usr/bin/env bash
# Makes docs/competitors.png, the README's picture of the competitor views of
# "排名历史": six `vantrel rank` runs against the local simulator, each on
# another of its "days" (the ads move from day to day, and from day 2 on a few
# rival sites bid on every keyword), over keywords whose pages draw from one
# set of advertisers; then the newest run's competitor table with one rival's
# places on one keyword beside yours, drawn offscreen.
#
#   scripts/competitors_screenshot.sh [BIN_DIR]     (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
work=$(mktemp -d)
. scripts/simulator.sh
cleanup() {
  stop_simulator
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

start_simulator "$bin" "$work"
control() { sim_control "$1"; }

keyword=室内设计
site=tongxing-sim.com
printf '%s\n' 装修公司 家装设计 二手房 旧房翻新 全屋定制 装修报价 室内设计 别墅装修 装修效果图 厨房装修 卫生间装修 >"$work/keywords.txt"
control "search=normal"
for day in 1 2 3 4 5 6; do
  control "day=$day"
  "$bin"/vantrel rank --config "$work/Config.ini" --address www.vantrel-demo.com "$work/keywords.txt" >/dev/null 2>&1
  echo "day $day: $("$bin"/vantrel history --config "$work/Config.ini" --run "$day" --keyword "$keyword" | cut -f5)"
done

mkdir -p docs
"$bin"/history_shot --config "$work/Config.ini" --keyword "$keyword" --competitors --site "$site" \
  --out docs/competitors.png
echo "docs/competitors.png written"

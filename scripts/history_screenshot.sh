#!/usr/bin/env bash
# Makes docs/history-trend.png, the README's picture of the window "排名历史":
# eight `vantrel rank` runs against the local simulator, each on another of
# its "days" (the ads move from day to day: on day 6 the demo advertiser's ad
# is not on the page of seo优化, on day 7 that page never shows its click
# counter, a failed check), then the window with the trend of seo优化, drawn
# offscreen.
#
#   scripts/history_screenshot.sh [BIN_DIR]     (default: build/bin)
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

printf '%s\n' 鲜花 英语培训 seo优化 机票 网站建设 办公家具 >"$work/keywords.txt"
for day in 1 2 3 4 5 6 7 8; do
  control "day=$day"
  if [ "$day" = 7 ]; then control "search=nocounter&keyword=seo%E4%BC%98%E5%8C%96"; else control "search=normal"; fi
  # Status 3 says a check failed: day 7's, on purpose.
  status=0
  "$bin"/vantrel rank --config "$work/Config.ini" --address www.vantrel-demo.com "$work/keywords.txt" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then echo "vantrel rank failed on day $day (status $status)" >&2; exit 1; fi
  echo "day $day: $("$bin"/vantrel history --config "$work/Config.ini" --run "$day" --keyword seo优化 | cut -f5)"
done

mkdir -p docs
"$bin"/history_shot --config "$work/Config.ini" --keyword seo优化 --out docs/history-trend.png
echo "docs/history-trend.png written"

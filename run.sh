#!/usr/bin/env bash
# Set-up and build as ./test.sh does, then start the platform simulator on a
# free loopback port, point a demo settings file at it and start Vantrel.
# The simulator stops when Vantrel closes. Extra arguments go to Vantrel.
set -euo pipefail
cd "$(dirname "$0")"

# Only the two programs it runs; ./test.sh builds the tests and benchmarks.
./scripts/setup.sh vantrel vantrel-sim

demo="$PWD/demo"
config="$demo/Config.ini"
mkdir -p "$demo"

sim_out="$demo/simulator.txt"
./build/bin/vantrel-sim >"$sim_out" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 50); do
  grep -q '^\[Endpoints\]' "$sim_out" 2>/dev/null && grep -q '^PublisherSite=' "$sim_out" && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$sim_out"; echo "The simulator did not start." >&2; exit 1; }
  sleep 0.1
done
sed -n "1,/^\[Endpoints\]/p" "$sim_out" | sed "/^\[Endpoints\]/d"

# A first run gets demo options and favourites; later runs keep what the user
# saved and only point the endpoints at this run's simulator.
if [ ! -f "$config" ]; then
  printf '%s\r\n' \
    '[选项]' 'AutoLoadPlan=0' 'Price=0' 'Shi1=1' 'Shi2=1' 'chkUrl=1' 'strUrl=www.vantrel-demo.com' \
    '[帐户信息1]' 'Num=2' 'ShowName1=北京总部' 'Area1=北京' 'SiteWeb1=www.vantrel-demo.com' \
    'ShowName2=上海分部' 'Area2=上海' 'SiteWeb2=vantrel-demo.com/sh' \
    '[帐户信息2]' 'Num=1' 'ShowName1=广东分部' 'Area1=广东' 'SiteWeb1=vantrel-demo.com/gd' \
    | iconv -f UTF-8 -t GB18030 >"$config"
fi
# Drop the old [Endpoints] section (byte for byte, the file is GB18030) and append this run's.
LC_ALL=C awk '/^\[/{skip = ($0 ~ /^\[Endpoints\]/)} !skip' "$config" >"$config.tmp"
sed -n '/^\[Endpoints\]/,$p' "$sim_out" | sed 's/\r*$/\r/' >>"$config.tmp"
mv "$config.tmp" "$config"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Vantrel runs offscreen. Start it from a desktop session to see its windows." >&2
fi
./build/bin/vantrel --config "$config" "$@"

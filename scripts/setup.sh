#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Vantrel needs,
# then configures and builds into build/. Safe to run again: it skips what is there.
# With target names (scripts/setup.sh vantrel vantrel-sim) only those are built.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin
  libqt6sql6-sqlite qt6-charts-dev
  libqt6sql6-psql postgresql
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  qt6-translations-l10n
  librsvg2-bin desktop-file-utils appstream
  xvfb xauth fonts-wqy-microhei
  clang libclang-rt-14-dev curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# clang (installed above for the fuzz targets) builds in half the time g++ takes.
build_type=${BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B build -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"

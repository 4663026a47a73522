#!/usr/bin/env bash
# Set-up, build and the whole test suite. Installs what it needs on a fresh
# Debian 12 machine (as root, or through sudo).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh

# Tests that look at pixels need an X display; every other test runs offscreen.
cd build
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# The sanitizer build: the program's libraries, the simulator and every test
# built by clang with AddressSanitizer and UndefinedBehaviorSanitizer (the
# first report ends the test) into build-asan/, then the whole test suite run
# there. Tests that start the browser engine set aside the engine's own leaks
# (tests/sanitizer/engine-leaks.supp). Run scripts/setup.sh first.
#   scripts/sanitize.sh [--build-only | --test-only] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=yes test=yes
case "${1:-}" in
  --build-only) test=no; shift ;;
  --test-only) build=no; shift ;;
esac

if [ "$build" = yes ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  # -O1 and line tables only: a quicker build than the optimised one, and
  # the reports still name file and line.
  cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DVANTREL_SANITIZE=ON -DVANTREL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build build-asan -j"$(nproc)"
fi
[ "$test" = yes ] || exit 0

cd build-asan
args=(--output-on-failure -j"$(nproc)" "$@")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest "${args[@]}"
fi
exec ctest "${args[@]}"

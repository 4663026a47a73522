#!/usr/bin/env bash
# The sanitizer build: the program's libraries, the simulator and every test
# built by clang with AddressSanitizer and UndefinedBehaviorSanitizer (the
# first report ends the test) into build-asan/, then the whole test suite run
# there. Tests that start the browser engine set aside the engine's own leaks
# (tests/sanitizer/engine-leaks.supp). Run scripts/setup.sh first.
# --canary builds and runs only the leak check's canary, which leaks on purpose
# under the engine's callbacks and passes when those leaks are reported: the
# proof that the engine's suppressions hide none of ours. The suite leaves it out.
#   scripts/sanitize.sh [--build-only | --test-only | --canary] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=yes test=yes canary=no
case "${1:-}" in
  --build-only) test=no; shift ;;
  --test-only) build=no; shift ;;
  --canary) canary=yes; shift ;;
esac

if [ "$build" = yes ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  # -O1 and line tables only: a quicker build than the optimised one, and
  # the reports still name file and line.
  cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DVANTREL_SANITIZE=ON -DVANTREL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  if [ "$canary" = yes ]; then
    cmake --build build-asan -j"$(nproc)" --target test_leak_canary
  else
    cmake --build build-asan -j"$(nproc)"
  fi
fi
[ "$test" = yes ] || exit 0

cd build-asan
if [ "$canary" = yes ]; then
  args=(--output-on-failure -L '^canary$' "$@")
else
  args=(--output-on-failure -j"$(nproc)" -LE '^canary$' "$@")
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest "${args[@]}"
fi
exec ctest "${args[@]}"

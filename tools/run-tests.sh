#!/bin/bash
# The test command. One clang build in build/test (the CMake preset "test"): AddressSanitizer and
# UndefinedBehaviorSanitizer everywhere, and the libraries with libFuzzer's coverage instrumentation too, so
# that the test suites and the fuzz targets link the same libraries. It builds every suite, every fuzz
# target and the benchmarks (so that they keep compiling; tools/run-benchmarks.sh runs them), runs every
# test, then checks every fuzz target: its seed corpus replayed, then a short exploration within one budget
# for all of them (tools/run-fuzz.sh --regression). Each stage starts with a line "== stage <name>".
#   tools/run-tests.sh [--optimised]
# --optimised also builds the suites with GCC, optimised and without sanitizers, in build/optimised (the
# preset "optimised"), and runs them there: that build catches what the sanitizers hide, such as a test
# that depends on where the allocator puts things. JOBS sets the parallel jobs (default: every core).
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OPTIMISED=""
for argument in "$@"; do
  case "$argument" in
    --optimised) OPTIMISED=1 ;;
    *) echo "usage: $0 [--optimised]" >&2; exit 2 ;;
  esac
done
JOBS="${JOBS:-$(nproc)}"
stage() { echo "== stage $1"; }

stage setup
"$ROOT/tools/setup-deps.sh"

stage configure
# A build folder that an older test command configured with GCC starts afresh.
if [ -f "$ROOT/build/test/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$ROOT/build/test/CMakeCache.txt"; then
  rm -rf "$ROOT/build/test"
fi
(cd "$ROOT" && cmake --preset test)
if [ -n "$OPTIMISED" ]; then
  (cd "$ROOT" && cmake --preset optimised)
fi

stage build
cmake --build "$ROOT/build/test" -j "$JOBS"
if [ -n "$OPTIMISED" ]; then
  cmake --build "$ROOT/build/optimised" -j "$JOBS"
fi

stage tests
# The golden scene rewrites its picture instead of comparing when this is 1: never here, not even when
# the caller's shell has it.
unset OSTREL_UPDATE_GOLDEN
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
(cd "$ROOT/build/test" && ctest --output-on-failure -j "$JOBS")
if [ -n "$OPTIMISED" ]; then
  (cd "$ROOT/build/optimised" && ctest --output-on-failure -j "$JOBS")
fi

stage fuzz
FUZZ_JOBS="$JOBS" "$ROOT/tools/run-fuzz.sh" --regression

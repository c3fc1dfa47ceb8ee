#!/bin/bash
# Builds everything with the sanitizers and runs every test suite, then the fuzz targets for a bounded time.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/tools/setup-deps.sh"
JOBS="$(nproc)"
# The benchmarks are built too, so that they keep compiling; tools/run-benchmarks.sh runs them.
cmake -S "$ROOT" -B "$ROOT/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON -DOSTREL_BENCHMARKS=ON
cmake --build "$ROOT/build/test" -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1
# The golden scene rewrites its picture instead of comparing when this is 1: never here, not even when
# the caller's shell has it.
unset OSTREL_UPDATE_GOLDEN
export UBSAN_OPTIONS=print_stacktrace=1
(cd "$ROOT/build/test" && ctest --output-on-failure -j "$JOBS")
if [ -f "$ROOT/tests/fuzz/CMakeLists.txt" ]; then
  "$ROOT/tools/run-fuzz.sh"
fi

#!/bin/bash
# Builds the Google Benchmark targets in a Release build (build/bench) and runs each; arguments go to
# every benchmark (e.g. --benchmark_filter=Trade). BENCH_BUILD changes the build folder.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BENCH_BUILD:-$ROOT/build/bench}"
TARGETS="$(sed -n 's/^add_executable(\(bench_[a-z0-9_]*\).*/\1/p' "$ROOT/tests/benchmark/CMakeLists.txt")"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BENCHMARKS=ON -DOSTREL_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)" --target $TARGETS
for target in $TARGETS; do
  echo "== $target"
  "$BUILD/tests/benchmark/$target" "$@"
done

#!/bin/bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for about 30 seconds on its seed
# corpus (tests/fuzz/corpus/<target>) with AddressSanitizer and UndefinedBehaviorSanitizer; fails when any
# target finds a crash, a leak, undefined behaviour or a hang.
# New inputs found go to build/fuzz/corpus/<target>, crash inputs to build/fuzz/artifacts/.
# FUZZ_SECONDS changes the time per target, FUZZ_BUILD the build folder. The build folder is made
# absolute: a target that works in a temporary folder of its own (fuzz_historyfolder) would otherwise
# look for its corpus folder there when it saves a new input, and stop with an error.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(realpath -m "${FUZZ_BUILD:-$ROOT/build/fuzz}")"
TARGETS="$(cd "$ROOT/tests/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//' | tr '\n' ' ')"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-30}"

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOSTREL_FUZZ=ON -DOSTREL_TESTS=OFF -DOSTREL_SANITIZE=OFF
cmake --build "$BUILD" -j "$(nproc)" --target $(for t in $TARGETS; do echo "fuzz_$t"; done)

# Undefined behaviour stops a target (-fno-sanitize-recover); its report says where it came from.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
failed=""
mkdir -p "$BUILD/artifacts"
for target in $TARGETS; do
  mkdir -p "$BUILD/corpus/$target"
  echo "== fuzz_$target for ${SECONDS_PER_TARGET}s"
  if ! "$BUILD/tests/fuzz/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$target-" \
       "$BUILD/corpus/$target" "$ROOT/tests/fuzz/corpus/$target"; then
    failed="$failed $target"
  fi
done
if [ -n "$failed" ]; then
  echo "Fuzzing found failures in:$failed (inputs in $BUILD/artifacts)"
  exit 1
fi
echo "Fuzzing found no failures."

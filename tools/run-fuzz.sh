#!/bin/bash
# Runs the libFuzzer targets (tests/fuzz/fuzz_<target>.cpp), built in the test build (build/test, the CMake
# preset "test": clang with AddressSanitizer and UndefinedBehaviorSanitizer); fails when any target finds a
# crash, a leak, undefined behaviour or a hang.
#   tools/run-fuzz.sh [--seconds N] [target...]   explores each target for N seconds (default 30, or
#                                                 FUZZ_SECONDS), starting from its seed corpus
#   tools/run-fuzz.sh --regression                the test command's check: every target replays its seed
#                                                 corpus once, then all explore within FUZZ_BUDGET seconds
#                                                 together
# Without targets it runs them all, FUZZ_JOBS at once (default: every core). Seeds are in
# tests/fuzz/corpus/<target>; new inputs found go to build/test/fuzz/corpus/<target>, crash inputs to
# build/test/fuzz/artifacts/, each run's output to build/test/fuzz/logs/. FUZZ_BUILD changes the build
# folder (made absolute: a target that works in a temporary folder of its own, fuzz_historyfolder, would
# otherwise look for its corpus folder there when it saves a new input).
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# The exploration budget of the test command, in seconds for all targets together.
FUZZ_BUDGET="${FUZZ_BUDGET:-180}"
BUILD="$(realpath -m "${FUZZ_BUILD:-$ROOT/build/test}")"
JOBS="${FUZZ_JOBS:-$(nproc)}"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-30}"
REGRESSION=""
TARGETS=""
while [ $# -gt 0 ]; do
  case "$1" in
    --regression) REGRESSION=1 ;;
    --seconds) SECONDS_PER_TARGET="$2"; shift ;;
    -*) echo "usage: $0 [--regression | --seconds N] [target...]" >&2; exit 2 ;;
    *) TARGETS="$TARGETS ${1#fuzz_}" ;;
  esac
  shift
done
[ -n "$TARGETS" ] || TARGETS="$(cd "$ROOT/tests/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')"
TARGETS="$(echo $TARGETS)"
count="$(echo "$TARGETS" | wc -w)"

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  (cd "$ROOT" && cmake --preset test -B "$BUILD")
fi
cmake --build "$BUILD" -j "$JOBS" --target $(for t in $TARGETS; do echo "fuzz_$t"; done)

OUT="$BUILD/fuzz"
mkdir -p "$OUT/artifacts" "$OUT/logs" "$OUT/status"
rm -f "$OUT/status/"*
# The options of every run: an input that runs longer than the timeout counts as a hang; the sanitizer
# build runs unoptimised, hence the generous limit.
OPTIONS=(-timeout=30 -rss_limit_mb=2048 -print_final_stats=1)

# Runs one target in the background: the replay of its seeds (-runs=0 only reads and runs the corpus), or
# an exploration of the given seconds that starts from them. Its exit status lands in $OUT/status.
run() {
  local target="$1" seconds="$2" status=0
  if [ "$seconds" = "replay" ]; then
    "$BUILD/tests/fuzz/fuzz_$target" "${OPTIONS[@]}" -runs=0 -artifact_prefix="$OUT/artifacts/$target-" \
      "$ROOT/tests/fuzz/corpus/$target" > "$OUT/logs/$target-replay.log" 2>&1 || status=$?
  else
    mkdir -p "$OUT/corpus/$target"
    "$BUILD/tests/fuzz/fuzz_$target" "${OPTIONS[@]}" -max_total_time="$seconds" \
      -artifact_prefix="$OUT/artifacts/$target-" "$OUT/corpus/$target" "$ROOT/tests/fuzz/corpus/$target" \
      > "$OUT/logs/$target.log" 2>&1 || status=$?
  fi
  echo "$status" > "$OUT/status/$target-$seconds"
}

# Runs every target with the given seconds (or "replay"), JOBS at once; prints a line per target.
run_all() {
  local seconds="$1" target running=0 log status
  for target in $TARGETS; do
    if [ "$running" -ge "$JOBS" ]; then wait -n || true; running=$((running - 1)); fi
    run "$target" "$seconds" &
    running=$((running + 1))
  done
  wait || true
  for target in $TARGETS; do
    if [ "$seconds" = "replay" ]; then log="$OUT/logs/$target-replay.log"; else log="$OUT/logs/$target.log"; fi
    status="$(cat "$OUT/status/$target-$seconds" 2>/dev/null || echo missing)"
    if [ "$status" = "0" ]; then
      printf '  fuzz_%-18s %s\n' "$target" "$(grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" |
        awk '/executed/ { runs = $2 } /rss/ { rss = $2 } END { printf "%d runs, peak %d MB", runs, rss }')"
    else
      printf '  fuzz_%-18s FAILED (exit %s), the end of %s:\n' "$target" "$status" "$log"
      tail -n 30 "$log" | sed 's/^/    /'
      failed="$failed $target"
    fi
  done
}

failed=""
if [ -n "$REGRESSION" ]; then
  echo "== Replaying the seed corpus of $count fuzz targets"
  run_all replay
  # The budget is shared out: JOBS targets run at once, so each gets JOBS / count of it.
  SECONDS_PER_TARGET=$((FUZZ_BUDGET * JOBS / count))
  [ "$SECONDS_PER_TARGET" -ge 1 ] || SECONDS_PER_TARGET=1
fi
echo "== Exploring $count fuzz targets for ${SECONDS_PER_TARGET}s each, $JOBS at once"
run_all "$SECONDS_PER_TARGET"
if [ -n "$failed" ]; then
  echo "Fuzzing found failures in:$failed (inputs in $OUT/artifacts)"
  exit 1
fi
echo "Fuzzing found no failures."

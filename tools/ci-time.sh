#!/bin/bash
# Times the test command as a small CI machine runs it: a fresh clone of one commit (HEAD by default), pinned
# to two cores with taskset, the compiler cache off. Prints each stage's wall time and processor time (user
# and system, of every process of the run): on a busy machine the wall times grow with the load, the
# processor times much less, and processor time / 2 is what the stage takes on two idle cores at best.
# Fails when the test command fails.
#   tools/ci-time.sh [commit]
# CI_CPUS picks the cores (default: the last two of this machine); CI_TIME_DIR keeps the clone, its build and
# the timed log (default: a new temporary folder, named at the start). Only committed work is measured.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
COMMIT="$(git -C "$ROOT" rev-parse --verify "${1:-HEAD}^{commit}")"
CORES="$(nproc --all)"
CPUS="${CI_CPUS:-$((CORES - 2)),$((CORES - 1))}"
DIR="${CI_TIME_DIR:-$(mktemp -d /tmp/ci-time.XXXXXX)}"
mkdir -p "$DIR"
LOG="$DIR/ci.log"
TICKS="$(getconf CLK_TCK)"

rm -rf "$DIR/clone"
git clone --quiet --no-local --no-checkout "$ROOT" "$DIR/clone"
git -C "$DIR/clone" checkout --quiet "$COMMIT"
echo "Timing the test command of $(git -C "$DIR/clone" log -1 --format='%h %s' | cut -c1-80)"
echo "in $DIR/clone on cores $CPUS, compiler cache off; log in $LOG"
echo "Machine load before: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes) on $CORES cores"

# The processor seconds the run has used so far: the processes of its tree that live, each with what its
# finished children used.
processor_time() {
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v root="$1" -v ticks="$TICKS" '
    {
      rest = substr($0, index($0, ")") + 2); split(rest, f, " ")
      pid = substr($0, 1, index($0, " ") - 1); parent[pid] = f[2]; used[pid] = f[12] + f[13] + f[14] + f[15]
    }
    END {
      for (pid in parent) {
        for (p = pid; p != "" && p != 0 && p != root; p = parent[p]) {}
        if (p == root) sum += used[pid]
      }
      printf "%.1f", sum / ticks
    }'
}

# Every output line gets the wall seconds since the start. A line "== stage <name>" of the test command
# (tools/run-tests.sh) starts a stage; in older trees, which print none, the stages start at the lines of
# cmake, ninja, ctest and the fuzz runs. At each start the log gets a line "@@ <name> <processor seconds>".
start="${EPOCHREALTIME/[.,]/}"
elapsed() {
  local now="${EPOCHREALTIME/[.,]/}"
  printf -v elapsed '%d.%d' $(((now - start) / 1000000)) $(((now - start) / 100000 % 10))
}
stamp() {
  local line stage="" marked=""
  while IFS= read -r line; do
    elapsed
    stage=""
    case "$line" in
      "== stage "*) stage="${line#== stage }"; stage="${stage%% *}"; marked=1 ;;
      "-- The C compiler identification"*) [ -z "$marked" ] && stage="configure" ;;
      "[1/"*) [ -z "$marked" ] && stage="build" ;;
      "Test project "*) [ -z "$marked" ] && stage="tests" ;;
      "== fuzz_"*) [ -z "$marked" ] && [ -z "$fuzzing" ] && stage="fuzz" && fuzzing=1 ;;
    esac
    # The older fuzz command configures and builds a second time: that counts as its own stage.
    if [ -z "$marked" ] && [ "$stage" = "configure" ] && [ -n "$configured" ]; then stage="fuzz-build"; fi
    if [ -z "$marked" ] && [ "$stage" = "build" ] && [ -n "$configured" ] && [ -n "$tested" ]; then stage=""; fi
    [ "$stage" = "configure" ] && configured=1
    [ "$stage" = "tests" ] && tested=1
    if [ -n "$stage" ]; then
      printf '%8s @@ %s %s\n' "$elapsed" "$stage" "$(processor_time "$(cat "$DIR/pid")")"
    fi
    printf '%8s %s\n' "$elapsed" "$line"
  done
  elapsed
  printf '%8s @@ end\n' "$elapsed"
}
# The processor seconds of this shell's finished children ("times" must run in the shell itself).
children_time() {
  times > "$DIR/times"
  awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.1f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$DIR/times"
}
set +e
(
  echo "$BASHPID" > "$DIR/pid"
  cd "$DIR/clone" && CCACHE_DISABLE=1 taskset -c "$CPUS" ./.ci/run
  status=$?
  children_time > "$DIR/total"
  exit "$status"
) 2>&1 | stamp > "$LOG"
status="${PIPESTATUS[0]}"
set -e
total_processor="$(cat "$DIR/total")"

echo "Machine load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v total_processor="$total_processor" '
  function show(name, wall, cpu) {
    printf "  %-11s %7.0f s %6.1f min   processor %7.0f s\n", name, wall, wall / 60, cpu
  }
  $2 == "@@" {
    if ($3 == "end") $4 = total_processor
    if (name != "") show(name, $1 - wall_from, $4 - cpu_from)
    if ($3 == "end") { wall = $1; if (name == "") cpu_from = 0; name = "" }
    else { name = $3; wall_from = $1; cpu_from = $4 }
  }
  END {
    printf "  %-11s %7.0f s %6.1f min   processor %7.0f s\n", "total", wall, wall / 60, total_processor
  }' "$LOG"
if [ "$status" -ne 0 ]; then
  echo "The test command failed (exit $status); the end of its log:"
  tail -n 40 "$LOG"
fi
exit "$status"

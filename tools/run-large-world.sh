#!/bin/bash
# Plays the benchmarks' generated large world (about 2,000 provinces and 200 countries) headless from
# 1453.5.30 for a number of years and prints the wall time and the milliseconds per game day.
#   tools/run-large-world.sh [years]        (100 when not given)
# The world is written once into build/largeworld (LARGE_WORLD changes the folder; remove it to write
# it again) and the game built in Release in build/bench (BUILD changes the build folder). The first
# run also builds the world's map caches. A game of 0 days is timed first: loading, starting and
# saving, which the per-day figure leaves out. The game's own output goes to <folder>/run.log.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/bench}"
FOLDER="$(realpath -m -s "${LARGE_WORLD:-$ROOT/build/largeworld}")"
YEARS="${1:-100}"
case "$YEARS" in '' | *[!0-9]* | 0*) echo "usage: $0 [years], 1 or more" >&2; exit 2 ;; esac
DAYS=$((YEARS * 365))

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BENCHMARKS=ON -DOSTREL_TESTS=OFF > /dev/null
cmake --build "$BUILD" --target zamgame write_large_world
if [ ! -f "$FOLDER/map/default.map" ]; then
  # A folder (or a link) there already is someone's: it is left alone.
  if [ -e "$FOLDER" ] || [ -L "$FOLDER" ]; then
    echo "$FOLDER is there but holds no large world: remove it, or name another folder in LARGE_WORLD" >&2
    exit 1
  fi
  # Written into a new folder of its own beside it and moved into place once whole: a write cut short
  # leaves no folder that passes for a written one, and the next run writes it again.
  mkdir -p "$(dirname "$FOLDER")"
  PARTIAL="$(mktemp -d "$FOLDER.partial.XXXXXX")"
  chmod u=rwx,go=rx "$PARTIAL"
  trap 'rm -rf -- "$PARTIAL"' EXIT
  (cd "$(dirname "$PARTIAL")" && "$BUILD/tests/benchmark/write_large_world" "$(basename "$PARTIAL")" "$ROOT/data")
  mv -T -- "$PARTIAL" "$FOLDER"
  trap - EXIT
fi
cd "$FOLDER"
: > run.log
# Seconds since the epoch, with nanoseconds; arithmetic on them.
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
play() {
  env SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$BUILD/zamgame" -headless -start 1453.5.30 -days "$1" -save "$2" >> run.log 2>&1
}
# A first start builds the map caches; it is not timed.
[ -f map/cache/time ] || { echo "building the map caches"; play 0 large-world.zam; }
start=$(now)
play 0 large-world.zam
fixed=$(calc "$(now) - $start")
start=$(now)
play "$DAYS" large-world.zam
wall=$(calc "$(now) - $start")
printf 'loading, starting and saving: %.2f s\n' "$fixed"
printf '%d years (%d days): %.2f s wall, %.3f ms per game day (%.3f ms beyond loading, starting and saving)\n' \
  "$YEARS" "$DAYS" "$wall" "$(calc "$wall * 1000 / $DAYS")" "$(calc "($wall - $fixed) * 1000 / $DAYS")"
echo "the game saved at the end: $FOLDER/large-world.zam"

#!/bin/bash
# Builds the game and plays it headless (no window, no sound) on the sample game directory data/:
# every country run by the computer from a bookmark, a number of days, then a save in data/.
#   tools/run-headless.sh [-start 1400.1.1|1453.5.30] [-days N] [-save name.zam] [-load name.zam]
# Without arguments: 1453.5.30, 30 days, saved as headless.zam. BUILD changes the build folder.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/game}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF > /dev/null
cmake --build "$BUILD" --target zamgame
# The sample map's bitmaps are generated; make them when they are missing.
[ -f "$ROOT/data/map/provinces.bmp" ] || python3 "$ROOT/tools/make_map.py" world "$ROOT/tools/world-map.txt" "$ROOT/data/map" > /dev/null
[ $# -gt 0 ] || set -- -start 1453.5.30 -days 30 -save headless.zam
cd "$ROOT/data"
exec env SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$BUILD/zamgame" -headless "$@"

#!/bin/bash
# Builds the game and starts it on the sample game directory data/.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/tools/setup-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build/game" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF
cmake --build "$ROOT/build/game" --target zamgame
# The sample map's bitmaps are generated; make them when they are missing.
[ -f "$ROOT/data/map/provinces.bmp" ] || python3 "$ROOT/tools/make_map.py" world "$ROOT/tools/world-map.txt" "$ROOT/data/map" > /dev/null
cd "$ROOT/data"
exec "$ROOT/build/game/zamgame" "$@"

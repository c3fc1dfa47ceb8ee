#!/bin/bash
# Builds the game and starts it on the sample game directory data/.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/tools/setup-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build/game" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF
cmake --build "$ROOT/build/game" --target zamgame
cd "$ROOT/data"
exec "$ROOT/build/game/zamgame" "$@"

#!/bin/bash
# Plays the sample game headless from each bookmark for ten years (every country run by the computer),
# twice, in a copy of data/, and checks that each run ends well (exit code 0, no sanitizer report) and
# that the two runs from one bookmark save the same game, byte for byte. The first run in the copy
# builds its map caches, the later ones read them. Each bookmark's game as it starts, and the first
# run's game after ten years, are also loaded by a fresh run and saved again at once: the two saves
# must be the same bytes (between them holding armies, fleets and leaders). The test command runs it
# through ctest, with the game of the build under test:
#   tools/check-headless-years.sh <zamgame> [days]
# days defaults to 3652 (ten years). The saves and logs of a failed check stay in the folder it names.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <zamgame> [days]" >&2
  exit 2
fi
GAME="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
DAYS="${2:-3652}"
[ -x "$GAME" ] || { echo "no game at $GAME" >&2; exit 2; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/headless-years.XXXXXX")"
FOLDER="$WORK/game"
cp -r "$ROOT/data" "$FOLDER"
# What runs leave in data/ stays out: logs, saves, settings and caches.
rm -rf "$FOLDER/logs" "$FOLDER"/*.zam "$FOLDER/save games" "$FOLDER/settings.txt"
find "$FOLDER" -type d -name cache -prune -exec rm -rf {} +
[ -f "$FOLDER/map/provinces.bmp" ] || python3 "$ROOT/tools/make_map.py" world "$ROOT/tools/world-map.txt" "$FOLDER/map" > /dev/null

failed=0
# Plays the game with the arguments in the copy; false (with the reason) when it ends with an error
# or a sanitizer report.
play() {
  local what="$1"
  shift
  local output="$WORK/$what.txt"
  local started=$SECONDS
  if ! (cd "$FOLDER" && env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$GAME" -headless "$@") > "$output" 2>&1; then
    echo "FAILED: $what: the game ended with an error; its last lines:"
    tail -n 40 "$output"
    return 1
  fi
  if grep -q -E "runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer" "$output"; then
    echo "FAILED: $what: a sanitizer report:"
    grep -m 5 -A 20 -E "runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer" "$output"
    return 1
  fi
  echo "$what: $((SECONDS - started)) s"
}
# The two saves in the copy are the same bytes; else the first difference is shown.
same() {
  local what="$1" first="$FOLDER/$2" second="$FOLDER/$3"
  if cmp -s "$first" "$second"; then
    echo "$what: the same game ($(wc -c < "$first") bytes)"
    return 0
  fi
  echo "FAILED: $what: $2 and $3 differ; the first difference:"
  cmp "$first" "$second" | head -n 1
  diff <(tr -d '\r' < "$first") <(tr -d '\r' < "$second") | head -n 20
  return 1
}

for bookmark in 1400.1.1 1453.5.30; do
  if play "$bookmark, the start" -start "$bookmark" -days 0 -save "start-$bookmark.zam" &&
     play "$bookmark, the start loaded and saved" -load "start-$bookmark.zam" -days 0 -save "start-$bookmark-again.zam"; then
    same "$bookmark, the start written back" "start-$bookmark.zam" "start-$bookmark-again.zam" || failed=1
  else
    failed=1
  fi
  ran=0
  for run in 1 2; do
    play "$bookmark, $DAYS days, run $run" -start "$bookmark" -days "$DAYS" -save "years-$bookmark-$run.zam" && ran=$((ran + 1)) || failed=1
  done
  if [ "$ran" -eq 2 ]; then
    same "$bookmark, two runs of $DAYS days" "years-$bookmark-1.zam" "years-$bookmark-2.zam" || failed=1
  fi
  if [ -f "$FOLDER/years-$bookmark-1.zam" ]; then
    if play "$bookmark, $DAYS days loaded and saved" -load "years-$bookmark-1.zam" -days 0 -save "years-$bookmark-again.zam"; then
      same "$bookmark, $DAYS days written back" "years-$bookmark-1.zam" "years-$bookmark-again.zam" || failed=1
    else
      failed=1
    fi
  fi
done
# Between them the saves written back hold what a round trip must carry: armies, fleets, their
# regiments and ships, and leaders (a round trip of nothing would prove nothing). The sample world's
# first bookmark has no leader yet, and no country starts with a fleet.
for held in "army={" "navy={" "regiment={" "ship={" "leader={"; do
  if ! cat "$FOLDER"/start-*.zam "$FOLDER"/years-*-1.zam 2> /dev/null | grep -q -F "$held"; then
    echo "FAILED: none of the saves written back holds $held"
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "the runs are kept in $WORK"
  exit 1
fi
rm -rf "$WORK"

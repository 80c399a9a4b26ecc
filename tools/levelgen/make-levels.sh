#!/bin/sh
# Makes the 100 levels and their solutions:
#   1. tunes the chosen levels: for a few seeds, the player model plays each layout and the
#      seed and budget that bring its win rate closest to the level's place are kept
#      (tools/levelgen/levels.txt);
#   2. solves them within their budgets;
#   3. every level without a solution is tuned again from its next seed and solved again,
#      until none is left (at most five rounds);
#   4. replays all solutions and plays every level once more as a person would.
#
# usage: tools/levelgen/make-levels.sh [BUILD_DIR] [LEVELS] [JOBS]    (defaults: build, 0-99, 4)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
levels=${2:-0-99}
jobs=${3:-4}
solutions="$root/scenes/solutions"
gen="$build/levelgen"
game="$build/smileshot"

"$gen" --levels "$levels" --tune
todo=$levels
round=1
while [ -n "$todo" ] && [ "$round" -le 5 ]; do
    echo "== round $round: solving levels $todo" >&2
    "$game" solve --levels "$todo" --jobs "$jobs" || true
    todo=$("$gen" --levels "$todo" --check-solutions "$solutions" | awk '$1 == "retry" { print $2 }' | paste -sd, -)
    if [ -n "$todo" ]; then
        "$gen" --levels "$todo" --tune --next-seed
    fi
    round=$((round + 1))
done

"$game" solve --levels "$levels" --verify
"$game" playtest --levels "$levels" --jobs "$jobs"

#!/bin/sh
# Makes the 100 levels and their solutions:
#   1. tunes the chosen levels: for a few seeds, the player model plays each layout and the
#      seed and budget that bring its win rate closest to the level's place are kept
#      (tools/levelgen/levels.txt);
#   2. solves them within their budgets with the robust search;
#   3. every level without a solution, or whose solution wins fewer than 60% of its jittered
#      replays, is tuned again from its next seed and solved again (at most ROUNDS rounds);
#   4. replays all solutions, jittered too, and checks every level with every player model.
#
# usage: tools/levelgen/make-levels.sh [BUILD_DIR] [LEVELS] [THREADS] [ROUNDS]
#        (defaults: build, 0-99, 4, 5)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
levels=${2:-0-99}
threads=${3:-4}
rounds=${4:-5}
solutions="$root/scenes/solutions"
gen="$build/levelgen"
game="$build/smileshot"
least=60   # per cent of jittered replays a shipped solution must win

"$gen" --levels "$levels" --tune
todo=$levels
round=1
while [ -n "$todo" ] && [ "$round" -le "$rounds" ]; do
    echo "== round $round: solving levels $todo" >&2
    "$game" solve --levels "$todo" --threads "$threads" || true
    missing=$("$gen" --levels "$todo" --check-solutions "$solutions" | awk '$1 == "retry" { print $2 }')
    fragile=$("$game" solve --levels "$todo" --threads "$threads" --verify --robust 2>/dev/null |
        awk -v least="$least" '$1 ~ /^level[0-9][0-9]$/ && $5 + 0 < least { print substr($1, 6) + 0 }')
    todo=$(printf '%s\n%s\n' "$missing" "$fragile" | grep . | sort -n -u | paste -sd, -)
    if [ -n "$todo" ] && [ "$round" -lt "$rounds" ]; then
        # Seeds further on every round, so a level that kept its seed meets new layouts.
        "$gen" --levels "$todo" --tune --next-seed --seed-offset $((1 + (round - 1) * 11))
    fi
    round=$((round + 1))
done

"$game" solve --levels "$levels" --threads "$threads" --verify --robust
"$game" levelcheck --levels "$levels" || true

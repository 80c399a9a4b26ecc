#!/bin/sh
# Makes the 100 levels and their solutions:
#   1. writes the chosen levels with a generous budget and solves them;
#   2. every level without a solution, or one won in fewer shots than its place in the game
#      asks for, gets the next seed in tools/levelgen/seeds.txt, is written again and solved
#      again, until none is left;
#   3. sets every budget from its solution and replays all solutions once more.
#
# usage: tools/levelgen/make-levels.sh [BUILD_DIR] [LEVELS]    (defaults: build, 0-99)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
levels=${2:-0-99}
seeds="$root/tools/levelgen/seeds.txt"
solutions="$root/scenes/solutions"
gen="$build/levelgen"
game="$build/smileshot"

todo=$levels
round=1
while [ -n "$todo" ]; do
    echo "== round $round: levels $todo" >&2
    "$gen" --levels "$todo"
    "$game" solve --levels "$todo" || true
    retries=$("$gen" --levels "$levels" --check-solutions "$solutions")
    todo=""
    for pair in $(echo "$retries" | awk '$1 == "retry" { print $2 ":" $3 }'); do
        nn=${pair%%:*}
        seed=${pair##*:}
        # One line per level in the seed table, in level order: the new seed replaces the old.
        {
            grep -E '^#' "$seeds" || true
            { grep -v -E "^#|^0*$nn[[:space:]]" "$seeds" || true; printf '%02d %s\n' "$nn" "$seed"; } | sort -n
        } > "$seeds.new"
        mv "$seeds.new" "$seeds"
        rm -f "$solutions/$(printf 'level%02d' "$nn").txt"
        todo="${todo:+$todo,}$nn"
    done
    round=$((round + 1))
done

"$gen" --levels "$levels" --budgets-from "$solutions"
"$game" solve --levels "$levels" --verify

#!/usr/bin/env bash
# Long runs, not part of the test suite: the headless soak (every level's solution, then random
# shots for HOURS of game time per batch of ten levels, default 1; memory and pending tasks
# checked), then the store kill test at its full count. Extra arguments go to the soak program
# (--levels 1..20, --seed N ...).
#
#   scripts/soak.sh [HOURS] [soak options]
set -euo pipefail
cd "$(dirname "$0")/.."
hours="${1:-1}"
shift || true
# Kills of the game while it wins a level, each checked against the next start.
kill_runs=300

scripts/setup.sh build-rel
cmake --build build-rel -j"$(nproc)" --target soak smileshot test_app
build-rel/soak --hours "$hours" "$@"
SMILE_KILL_RUNS="$kill_runs" build-rel/test_app --gtest_filter='GameStore.KilledAtRandom*' --gtest_brief=1

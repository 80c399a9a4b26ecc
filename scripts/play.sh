#!/usr/bin/env bash
# Sets up what the game needs (nothing for the tests), builds it in Release and starts it.
# Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --play build
cmake --build build --target smileshot
exec build/smileshot "$@"

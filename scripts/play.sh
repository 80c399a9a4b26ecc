#!/usr/bin/env bash
# Sets up, builds in Release and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake --build build --target smileshot
exec build/smileshot "$@"

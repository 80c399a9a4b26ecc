#!/usr/bin/env bash
# Sets up, builds everything in Release and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake --build build
cd build && ctest --output-on-failure -j"$(nproc)"

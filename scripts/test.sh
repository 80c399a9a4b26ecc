#!/usr/bin/env bash
# Sets up, builds everything in Release and runs the whole test suite; then the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/asan.sh), and a one-minute run of
# each fuzzer (scripts/fuzz.sh 60). Every stage must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)")
scripts/asan.sh
scripts/fuzz.sh 60

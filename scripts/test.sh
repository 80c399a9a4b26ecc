#!/usr/bin/env bash
# scripts/test.sh [--fast]
#
# Sets up, builds everything in Release and runs the whole test suite; then the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/asan.sh), and a one-minute run of
# each fuzzer (scripts/fuzz.sh 60), and the web build played in headless Chromium
# (scripts/web-test.sh). Every stage must pass. --fast: the Release suite only.
set -euo pipefail
cd "$(dirname "$0")/.."
fast=0
case "${1:-}" in
  --fast) fast=1 ;;
  '') ;;
  *) echo "usage: scripts/test.sh [--fast]" >&2; exit 2 ;;
esac
scripts/setup.sh build
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)")
[ "$fast" -eq 1 ] && exit 0
scripts/asan.sh
scripts/fuzz.sh 60
scripts/web-test.sh

#!/usr/bin/env bash
# scripts/test.sh [--fast]
#
# Sets up, builds everything in Release and runs the whole test suite; then the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/asan.sh), a run of each fuzzer
# (scripts/fuzz.sh), and the web build played in headless Chromium (scripts/web-test.sh). Every
# stage must pass; each says how long it took. Everything the stages need is installed first, in
# one go (a user without root is told the one line to run as root before anything runs).
# --fast: the Release suite only.
set -euo pipefail
cd "$(dirname "$0")/.."
fast=0
case "${1:-}" in
  --fast) fast=1 ;;
  '') ;;
  *) echo "usage: scripts/test.sh [--fast]" >&2; exit 2 ;;
esac

stage() {  # NAME CMD...
  local name="$1" start status=0
  shift
  start="$(date +%s)"
  echo "== $name"
  "$@" || status=$?
  local took=$(($(date +%s) - start))
  if [ "$status" -ne 0 ]; then
    echo "== $name FAILED (exit status $status) after $((took / 60)) min $((took % 60)) s" >&2
    exit "$status"
  fi
  echo "== $name passed in $((took / 60)) min $((took % 60)) s"
}
release() {
  cmake --build build -j"$(nproc)"
  (cd build && ctest --output-on-failure -j"$(nproc)")
}

if [ "$fast" -eq 1 ]; then
  scripts/setup.sh build
  stage "Release build and tests (build/)" release
  exit 0
fi
scripts/setup.sh --web build
stage "Release build and tests (build/)" release
stage "sanitizer build and tests (build-asan/)" scripts/asan.sh
stage "fuzzers (build-fuzz/)" scripts/fuzz.sh
stage "web build in a browser (build-web/)" scripts/web-test.sh

#!/usr/bin/env bash
# scripts/test.sh [--fast]
#
# Sets up, builds everything in Release and runs the whole test suite; then the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/asan.sh), a run of each fuzzer
# (scripts/fuzz.sh), and the web build played in headless Chromium (scripts/web-test.sh). Every
# stage must pass; each says how long it took, and so does the whole. Everything the stages need
# is installed first, in one go (a user without root is told the one line to run as root before
# anything runs).
# --fast: the Release suite only.
set -euo pipefail
cd "$(dirname "$0")/.."
fast=0
case "${1:-}" in
  --fast) fast=1 ;;
  '') ;;
  *) echo "usage: scripts/test.sh [--fast]" >&2; exit 2 ;;
esac

# The processor time beside the wall time: on a loaded machine the two tell different stories.
children_cpu() {  # sets cpu_now: seconds of processor time this shell's finished children used
  local user sys file
  # Asked of this shell itself, not of a subshell (which has children of its own).
  file="$(mktemp)"
  times >"$file"
  { read -r _; read -r user sys; } <"$file"
  rm -f "$file"
  cpu_now="$(awk -v u="$user" -v s="$sys" 'function sec(t,  m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]*m/, "", t); sub(/s$/, "", t); return m * 60 + t }
    BEGIN { printf "%d", sec(u) + sec(s) }')"
}
took() { echo "$(($1 / 60)) min $(($1 % 60)) s"; }
stage() {  # NAME CMD...
  local name="$1" start cpu status=0
  shift
  start="$(date +%s)"
  children_cpu
  cpu="$cpu_now"
  echo "== $name"
  "$@" || status=$?
  children_cpu
  local wall=$(($(date +%s) - start)) used=$((cpu_now - cpu))
  if [ "$status" -ne 0 ]; then
    echo "== $name FAILED (exit status $status) after $(took "$wall")" >&2
    exit "$status"
  fi
  echo "== $name passed in $(took "$wall") (processor time $(took "$used"))"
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
everything() {
  scripts/setup.sh --web build
  stage "Release build and tests (build/)" release
  stage "sanitizer build and tests (build-asan/)" scripts/asan.sh
  stage "fuzzers (build-fuzz/)" scripts/fuzz.sh
  stage "web build in a browser (build-web/)" scripts/web-test.sh
}
stage "all of scripts/test.sh" everything

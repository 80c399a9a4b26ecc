#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan
# and runs it; the first sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

# Halting on the first report makes a finding a failed test, not a line lost in a log; the
# tests start the game binary too, which inherits these.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers.supp:print_suppressions=0"

# Line tables are all a report needs (file and line of each frame), and -O1 is the level the
# sanitizers are made for: together they take a third off the build, the longest stage of the tests.
scripts/setup.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DSMILE_SANITIZE=ON -DSMILE_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
cd build-asan && ctest --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, sanitizers, coverage) in build-fuzz and runs each for
# SECONDS over a corpus seeded from scenes/ (default 60; the CI runs 60, a long run is 3600).
# The corpus in build-fuzz/fuzz-*/corpus grows from run to run; findings land beside it in
# artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

# The build runs the art generator, which is sanitized too in this build.
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Line tables only: a finding's stack needs no more, and the build is faster for it.
scripts/setup.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DSMILE_FUZZ=ON -DSMILE_BENCH=OFF -DSMILE_FUZZ_SECONDS="$seconds"
cmake --build build-fuzz -j"$(nproc)" --target fuzz_scene_loader fuzz_script fuzz_game fuzz_scene_play
# The fuzzers run side by side, one core each: on two cores the four take two minutes.
cd build-fuzz
. "$root/scripts/progress.sh"
ticking "fuzzing, $seconds s each" ctest -L fuzz --output-on-failure -j2

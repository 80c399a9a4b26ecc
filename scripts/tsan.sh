#!/usr/bin/env bash
# Builds the game and its tests with ThreadSanitizer in build-tsan and runs the tests whose code
# has threads of its own: the store and its writer thread, the save-folder lock, the pictures
# read on helper threads, the sound service, and the window game (its own Xvfb, the dummy video
# driver). The first race reported fails the run. Not part of scripts/test.sh: a build of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

# The game binary the tests start inherits these; the build's own tools (the art) run under it too.
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"

scripts/setup.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DSMILE_TSAN=ON -DSMILE_BENCH=OFF
cmake --build build-tsan -j"$(nproc)"
suites='SqliteStore|StoreLock|SettingsStore|BestStore|SaveFolder|GameStore|HostileSaveFolder|ScratchCopy|SettingsImportFault'
suites+='|PictureReader|EarlyPictures|PictureBudget|ReadAhead|Sound|WindowFault|WindowSound|BareX11|StopSignal'
cd build-tsan && ctest --output-on-failure -j"$(nproc)" -R "$suites"

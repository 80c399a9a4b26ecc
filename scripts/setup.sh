#!/usr/bin/env bash
# scripts/setup.sh [--play] [BUILD_DIR [CMAKE_ARGS...]]
#
# Installs the Debian 12 packages that are missing, then configures BUILD_DIR (default: build).
# --play: only what building and running the game needs, and a build without tests and
# benchmarks. Without it: everything, for the tests, the sanitizer and fuzz builds and the
# benchmarks. Nothing is installed and no privileges are needed when all is there; when
# something is missing and neither root nor sudo can install it, the one apt-get line to run as
# root is printed.
set -euo pipefail

# What building and running the game needs.
play_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcairo2-dev libcli11-dev
)
# What the tests, the sanitizer and fuzz builds, the benchmarks and the package checks add.
test_packages=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev xvfb xauth
  desktop-file-utils appstream file
)

# The choice is given each time: a build folder set up for playing can be set up for testing.
packages=("${play_packages[@]}")
if [ "${1:-}" = "--play" ]; then
  shift
  cmake_args=(-DSMILE_TESTS=OFF -DSMILE_BENCH=OFF)
else
  packages+=("${test_packages[@]}")
  cmake_args=(-DSMILE_TESTS=ON -DSMILE_BENCH=ON)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  install_line="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    # sudo may ask for a password only when someone is there to type it.
    if command -v sudo >/dev/null 2>&1 &&
       { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
      as_root=(sudo)
    else
      echo "Smile Shot needs Debian packages that are not installed, and this user cannot install them" >&2
      echo "(not root, and no sudo that works). Run this as root, then run this command again:" >&2
      echo "" >&2
      echo "  $install_line" >&2
      echo "" >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir="${1:-build}"
shift || true
# With /bin ahead of /usr/bin on the PATH, CMake would take / for the packages' prefix, and
# SDL2's package file then names //include, which does not exist.
cmake -S "$(dirname "$0")/.." -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=/usr \
  "${cmake_args[@]}" "$@" >/dev/null

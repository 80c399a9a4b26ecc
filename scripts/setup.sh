#!/usr/bin/env bash
# scripts/setup.sh [--play | --web] [BUILD_DIR [CMAKE_ARGS...]]
#
# Installs the Debian 12 packages that are missing, then configures BUILD_DIR (default: build).
# --play: only what building and running the game needs, and a build without tests and
# benchmarks. Without it: everything for the tests, the sanitizer and fuzz builds and the
# benchmarks. --web: that and what the web build and its browser test need too (emscripten, the
# tools the art and the libraries are made with, Chromium, npm), with a deb-src entry for
# Debian's source packages beside the machine's own entries. Nothing is installed and no
# privileges are needed when all is there; when something is missing and neither root nor sudo
# can install it, the one line to run as root is printed.
set -euo pipefail
scripts="$(dirname "$0")"
. "$scripts/progress.sh"

# What building and running the game needs.
play_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core fonts-droid-fallback
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcairo2-dev libcli11-dev
)
# What the tests, the sanitizer and fuzz builds, the benchmarks and the package checks add.
test_packages=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev xvfb xauth
  desktop-file-utils appstream file
)
# What the web build (libraries from Debian's sources, art and music made smaller, the fallback
# font cut down to the letters the catalogues use) and its test in a browser add.
web_packages=(
  emscripten dpkg-dev tcl pngquant vorbis-tools fonttools
  chromium npm
)

# The choice is given each time: a build folder set up for playing can be set up for testing.
packages=("${play_packages[@]}")
web=0
case "${1:-}" in
  --play)
    shift
    cmake_args=(-DSMILE_TESTS=OFF -DSMILE_BENCH=OFF) ;;
  --web)
    shift
    web=1
    packages+=("${test_packages[@]}" "${web_packages[@]}")
    cmake_args=(-DSMILE_TESTS=ON -DSMILE_BENCH=ON) ;;
  *)
    packages+=("${test_packages[@]}")
    cmake_args=(-DSMILE_TESTS=ON -DSMILE_BENCH=ON) ;;
esac

installed() {
  case "$1" in
    # Found on the PATH also when they come from elsewhere (npm bundled with another nodejs).
    npm) command -v npm >/dev/null 2>&1 && return 0 ;;
    chromium) { [ -n "${CHROMIUM:-}" ] || command -v chromium >/dev/null 2>&1; } && return 0 ;;
  esac
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# The web libraries are built from the sources of the versions this machine's archive has.
src_list="${SMILE_APT_ROOT:-}/etc/apt/sources.list.d/smileshot-src.list"
src_lines=()
need_update=0
if [ "$web" -eq 1 ] && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  need_update=1
  entries="$("$BASH" "$scripts/deb-src.sh")"
  [ -z "$entries" ] || mapfile -t src_lines <<<"$entries"
fi
[ "${#missing[@]}" -gt 0 ] && need_update=1

if [ "$need_update" -eq 1 ]; then
  steps=()
  if [ "${#src_lines[@]}" -gt 0 ]; then
    steps+=("printf '%s\n' $(printf "'%s' " "${src_lines[@]}")> ${src_list#"${SMILE_APT_ROOT:-}"}")
  fi
  steps+=("apt-get update")
  [ "${#missing[@]}" -gt 0 ] && steps+=("apt-get install --no-install-recommends ${missing[*]}")
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    # sudo may ask for a password only when someone is there to type it.
    if command -v sudo >/dev/null 2>&1 &&
       { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
      as_root=(sudo)
    else
      line="$(printf '%s && ' "${steps[@]}")"
      echo "Smile Shot needs Debian packages or sources that are not set up, and this user cannot set them up" >&2
      echo "(not root, and no sudo that works). Run this as root, then run this command again:" >&2
      echo "" >&2
      echo "  ${line% && }" >&2
      echo "" >&2
      exit 1
    fi
  fi
  apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
  wait_lock=(-o DPkg::Lock::Timeout=600)
  if [ "${#src_lines[@]}" -gt 0 ]; then
    echo "Adding Debian's source packages ($src_list)"
    printf '%s\n' "${src_lines[@]}" | "${as_root[@]}" tee "$src_list" >/dev/null
  fi
  quietly "apt-get update" "${apt[@]}" update -qq "${wait_lock[@]}"
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing ${#missing[@]} packages and what they need: ${missing[*]}"
    quietly "installing packages" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" "${wait_lock[@]}"
  fi
fi

build_dir="${1:-build}"
shift || true
# With /bin ahead of /usr/bin on the PATH, CMake would take / for the packages' prefix, and
# SDL2's package file then names //include, which does not exist.
cmake -S "$scripts/.." -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=/usr \
  "${cmake_args[@]}" "$@" >/dev/null

#!/usr/bin/env bash
# Builds the game for the web and writes the site a server publishes into build-web/site/: installs
# emscripten and what the build needs when missing (scripts/setup.sh --web), builds the C
# libraries from Debian's own sources once into a cache outside the tree ($SMILE_WEB_CACHE, default ~/.cache/smileshot-web),
# draws the art with a native build's art generator, and links the game.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

. scripts/progress.sh

# Everything, the browser test's too, in one go: a user without root learns the one line to run
# as root before anything is built.
scripts/setup.sh --web build
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  echo "web.sh: apt finds no Debian source packages: add a deb-src entry for this machine's Debian archive and run apt-get update as root" >&2
  exit 1
fi

# emscripten's Debian cache is read-only: a writable copy lives in the library cache.
cache_root="${SMILE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/smileshot-web}"
mkdir -p "$cache_root"
export EM_CACHE="$cache_root/emcache" EM_FROZEN_CACHE="" NODE_PATH=/usr/share/nodejs
[ -d "$EM_CACHE" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"

# One cache folder per set of library versions and build recipe.
versions="$(for p in libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype box2d sqlite3 zlib; do
  apt-cache showsrc --only-source "$p" | awk '/^Version:/ {print $2; exit}'; done)"
key="$( (echo "$versions"; dpkg-query -W -f='${Version}' emscripten; cat scripts/web/libs.sh) | sha256sum | cut -c1-16)"
libs="$cache_root/libs-$key"
if [ ! -e "$libs/.done" ]; then
  echo "Building the web libraries into $libs (once; a few minutes)"
  ticking "building the web libraries" scripts/web/libs.sh "$libs"
fi

# The art, drawn smaller for the download and reduced to a palette; the sounds as the native
# build makes them, the music loops compressed.
cmake --build build --target artgen sounds
art="$root/build-web/art"
icons="$root/build-web/icons"
if [ ! -e "$art/.stamp" ] || [ build/artgen -nt "$art/.stamp" ] || [ build/soundgen -nt "$art/.stamp" ] ||
   [ ! -d "$icons" ]; then
  echo "Drawing the web art"
  rm -rf "$art" "$icons"
  build/artgen "$art" --scale 0.6667 --icons "$icons" >/dev/null
  # pngquant exits 98/99 for a picture it leaves as it was (already small, or no gain).
  (cd "$art" && ls ./*.png | xargs -P "$(nproc)" -n 16 pngquant --quality 50-95 --speed 6 --force --ext .png \
    --skip-if-larger || true)
  cp -r build/assets/sounds "$art/sounds"
  rm -f "$art/sounds/.stamp"
  for music in "$art"/sounds/music_*.wav; do
    oggenc --quiet -q 3 -o "${music%.wav}.ogg" "$music" && rm "$music"
  done
  touch "$art/.stamp"
fi

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSMILE_WEB_PREFIX="$libs/prefix" \
  -DSMILE_WEB_ART="$art" -DSMILE_WEB_ICONS="$icons" >/dev/null
cmake --build build-web -j"$(nproc)"
echo "Built the site in build-web/site/: serve that folder alone, e.g."
echo "python3 -m http.server -d build-web/site 8000 --bind 127.0.0.1, and open http://127.0.0.1:8000/"

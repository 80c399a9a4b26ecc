#!/usr/bin/env bash
# Builds the C libraries the web build links, from Debian's own source packages, with emscripten,
# into a cache folder outside the tree: $1 (made by scripts/web.sh). A finished build leaves
# $1/.done and is not built again.
set -euo pipefail
cache="$1"
src="$cache/src"
prefix="$cache/prefix"
jobs="${JOBS:-$(nproc)}"
[ -e "$cache/.done" ] && exit 0
rm -rf "$src" "$prefix" "$cache/build"
mkdir -p "$src" "$prefix/lib" "$prefix/include" "$cache/build"

# The sources of exactly the versions this machine's archive has.
(cd "$src" && apt-get source -qq --download-only libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype \
  box2d sqlite3 zlib >/dev/null 2>&1 && for d in *.dsc; do dpkg-source -x --skip-patches "$d" >/dev/null 2>&1; done)
dir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n1; }

common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -G Ninja)
cm() { # name source-dir cmake-args...
  local name="$1" dir="$2"; shift 2
  echo "web libraries: $name"
  emcmake cmake -S "$dir" -B "$cache/build/$name" "${common[@]}" "$@" >"$cache/build/$name.log" 2>&1
  cmake --build "$cache/build/$name" -j"$jobs" >>"$cache/build/$name.log" 2>&1
  cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1
}

# zlib: its own CMake wants win32/zlib1.rc, which Debian's tarball lacks; the sources are plain C
# (the gz* file functions are not needed).
echo "web libraries: zlib"
z="$(dir 'zlib-*')"
(cd "$cache/build" && mkdir -p zlib && cd zlib &&
  for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -DZ_HAVE_UNISTD_H -c "$z/$f.c" -o "$f.o" || exit 1
  done && emar rcs "$prefix/lib/libz.a" ./*.o)
cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"

cm freetype "$(dir 'freetype-*')" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cm sdl2 "$(dir 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
# Pictures through the built-in PNG reader and writer: no libpng needed.
cm sdl2_image "$(dir 'libsdl2-image-*')" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON
cm sdl2_ttf "$(dir 'libsdl2-ttf-*')" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# Sounds are WAV and OGG (the built-in Vorbis reader): nothing else to link.
cm sdl2_mixer "$(dir 'libsdl2-mixer-*')" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
cm box2d "$(dir 'box2d-*')" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SQLite: Debian ships the full tree; its amalgamation is made by its own configure and make.
echo "web libraries: sqlite"
s="$(dir 'sqlite3-*')"
mkdir -p "$cache/build/sqlite"
(cd "$cache/build/sqlite" && "$s/configure" --disable-tcl >sqlite.log 2>&1 && make sqlite3.c >>sqlite.log 2>&1 &&
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -c sqlite3.c -o sqlite3.o &&
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/")

# The JSON library is header-only: the system's copy serves the web build too.
cp -r /usr/include/nlohmann "$prefix/include/"

touch "$cache/.done"

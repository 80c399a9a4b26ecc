#!/usr/bin/env bash
# deb_package.sh SOURCE BUILD GAME
# `cpack -G DEB` makes smileshot_<version>_<arch>.deb: the program under /usr/bin, its data,
# menu entry, icons and metainfo, stripped of the trees' paths, and the run-time dependencies
# of the libraries it links declared (plus the font it opens by path).
set -euo pipefail
build_dir="$2"
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
(cd "$build_dir" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/smileshot_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work"; fail "no $(basename "$deb")"; }

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
declares() { [[ ", $depends," == *", $1"[\ ,]* ]]; }
# Every shared library the program links comes from a package the package depends on.
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
linked=0
for lib in $(objdump -p "$build_dir/smileshot" | awk '/NEEDED/ {print $2}'); do
  pkg="$(dpkg -S "/lib/$multiarch/$lib" "/usr/lib/$multiarch/$lib" 2>/dev/null | head -1 | cut -d: -f1 || true)"
  [ -n "$pkg" ] || fail "no package holds $lib"
  declares "$pkg" || fail "$lib is linked, but its package $pkg is not a dependency"
  linked=$((linked + 1))
done
[ "$linked" -gt 0 ] || fail "no linked library found"
declares libsdl2-2.0-0 || fail "Depends lacks SDL2"
declares fonts-dejavu-core || fail "Depends lacks the font"

dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/smileshot ./usr/share/smileshot/scenes/level00.json ./usr/share/smileshot/assets/app_icon.png \
         ./usr/share/applications/io.github.smileshot.SmileShot.desktop \
         ./usr/share/metainfo/io.github.smileshot.SmileShot.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/smileshot.png; do
  grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
dpkg-deb -x "$deb" "$work/root"
if ! grep -q "^SMILE_SANITIZE:BOOL=ON" "$build_dir/CMakeCache.txt"; then
  for tree in "$source_dir" "$build_dir"; do
    ! grep -qaF "$(realpath "$tree")" "$work/root/usr/bin/smileshot" || fail "the packaged program names $tree"
  done
fi
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
echo "ok"

#!/usr/bin/env bash
# installed_game.sh SOURCE BUILD GAME
# `cmake --install` into a scratch prefix puts the program, its data, the menu entry, the icons
# and the AppStream metainfo in place, and they pass the freedesktop validators. A copy of the
# installed tree, moved elsewhere, then plays level 1 headless to a win and keeps the progress,
# with the source and build trees out of its reach (hidden by an empty mount where this user
# may make one) and no data folder given to it.
set -euo pipefail
source_dir="$1"
build_dir="$2"
app_id=io.github.smileshot.SmileShot
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
share="$work/prefix/share"
for f in bin/smileshot share/smileshot/scenes/level00.json share/smileshot/scenes/prefabs \
         share/smileshot/scenes/solutions/level00.txt share/smileshot/assets/app_icon.png \
         "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"; do
  [ -e "$work/prefix/$f" ] || fail "not installed: $f"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$share/icons/hicolor/${size}x${size}/apps/smileshot.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$icon")"
done
[ ! -e "$share/smileshot/assets/.stamp" ] || fail "the build's stamp file was installed"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx "Categories=Game;LogicGame;" "$share/applications/$app_id.desktop" || fail "categories"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"

# The program names neither tree (a sanitizer build records its source files for its reports).
if ! grep -q "^SMILE_SANITIZE:BOOL=ON" "$build_dir/CMakeCache.txt"; then
  for tree in "$source_dir" "$build_dir"; do
    ! grep -qaF "$(realpath "$tree")" "$work/prefix/bin/smileshot" || fail "the program names $tree"
  done
fi

# Somewhere else entirely, as a player would have it.
cp -a "$work/prefix" "$work/moved"
rm -rf "$work/prefix"
mkdir "$work/elsewhere" "$work/save"
script="$work/moved/share/smileshot/scenes/solutions/level00.txt"
play=(env -u SMILESHOT_DATA -u SMILESHOT_ASSETS "$work/moved/bin/smileshot" --headless --scene level00
      --save-dir "$work/save")
cat "$script" - >"$work/win.txt" <<SCRIPT
screenshot $work/win.png
SCRIPT
printf 'frames 1\nstate\n' >"$work/again.txt"

# Mounts an empty folder over each tree (the build tree may be inside the source tree), then
# runs the command in the working folder given.
hide='mount -t tmpfs -o size=1m smile-hidden "$1" && { [ ! -d "$2" ] || mount -t tmpfs -o size=1m smile-hidden "$2"; } &&
      cd "$3" && shift 3 && exec "$@"'
if unshare --mount --propagation private true 2>/dev/null; then
  run() { unshare --mount --propagation private sh -c "$hide" hide "$source_dir" "$build_dir" "$work/elsewhere" "$@"; }
  # Inside, the trees are empty folders: the working folder is one of them.
  ( run sh -c '[ -z "$(ls -A "'"$source_dir"'")" ]' ) || fail "the trees were not hidden"
  echo "the source and build trees are hidden for the run"
else
  run() { (cd "$work/elsewhere" && "$@"); }
  echo "no mount namespace for this user: the trees stay where they are, the program is checked not to name them"
fi

run "${play[@]}" --script "$work/win.txt" >"$work/out" 2>&1 || { cat "$work/out"; fail "the installed game failed"; }
grep "^log " "$work/out" || true
! grep -q "^log .*missing\|placeholder" "$work/out" || fail "the installed game misses some of its data"
grep "^state " "$work/out" | tail -1 | grep -q '"gameMnanger.gameEnd":true' || fail "level 1 was not won"
[ -s "$work/win.png" ] || fail "no screenshot"
run "${play[@]}" --script "$work/again.txt" >"$work/out" 2>&1 || { cat "$work/out"; fail "the second run failed"; }
grep "^state " "$work/out" | grep -q '"SavedLevel":1' || { cat "$work/out"; fail "the win was not kept"; }
echo "ok"

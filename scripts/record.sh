#!/usr/bin/env bash
# scripts/record.sh OUTDIR [BUILD_DIR]
#
# Records what the built game does, headless, into OUTDIR: every shipped solution replayed
# against its level (objects, draws, 400 frames more, state), the menus, the store, the
# settings, the help panel, a level won, a level lost, every fixture scene run for a few frames,
# and a handful of screenshots. A change meant to keep the game's behaviour is checked by
# recording before and after it and comparing: `diff -r BEFORE AFTER` prints nothing.
#
# The scenes come from the source tree beside this script; BUILD_DIR (default build) holds the
# program. Runs use an in-memory store, so nothing on disk is read or written.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: scripts/record.sh OUTDIR [BUILD_DIR]" >&2
  exit 2
fi
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
game=$build/smileshot
[ -x "$game" ] || { echo "record: no program at $game" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
mkdir -p "$out/solutions" "$out/fixtures" "$out/screens"
jobs=${RECORD_JOBS:-4}

# One headless run: NAME ARGS... with the script on standard input. The exit status is part of
# what is recorded.
run() {
  local name=$1
  shift
  local status=0
  "$game" --headless "$@" --script - >"$out/$name.txt" 2>&1 || status=$?
  echo "exit $status" >>"$out/$name.txt"
}
export -f run
export game out root

# Every shipped solution, against its level.
solution() {
  local level=$1
  { cat "$root/scenes/solutions/$level.txt"; printf 'objects\ndraws\nframes 400\nstate\n'; } |
    run "solutions/$level" --scene "$level"
}
export -f solution
ls "$root/scenes/solutions" | sed -n 's/^\(level[0-9][0-9]\)\.txt$/\1/p' |
  xargs -P "$jobs" -I{} bash -c 'solution {}'

# Every fixture scene: a few frames, then what is there.
fixture() {
  local file=$1
  local name=${file#"$root/tests/fixtures/"}
  name=${name%.json}
  mkdir -p "$out/fixtures/$(dirname "$name")"
  printf 'frames 1\nobjects\nstate\nframes 30\nobjects\nstate\ndraws\n' |
    run "fixtures/$name" --scene-file "$file"
}
export -f fixture
find "$root/tests/fixtures" -name '*.json' -not -path '*/prefabs/*' -not -path '*/fuzz-regressions/*' |
  sort | xargs -P "$jobs" -I{} bash -c 'fixture {}'

# The level scripts the tests use.
for script in win_level00:level00 lose_level05:level05 sounds_level00:level00; do
  run "script_${script%%:*}" --scene "${script#*:}" <"$root/tests/fixtures/level/${script%%:*}.script"
done

# Button centres on the main menu at 1280x720.
play='1057 102' help='1016 246' setting='1061 368' store='1061 615'
tap() { printf 'move %s\npress\nrelease\nframes %s\n' "$1" "${2:-5}"; }

# Menus: the main menu, each of its screens, and the way back.
{
  echo 'frames 5'; echo 'screenshot '"$out/screens/main_menu.png"; echo draws; echo state
  tap "$help" 5; echo draws; echo 'screenshot '"$out/screens/help.png"; echo state
  echo 'key escape down'; echo 'frames 2'; echo 'key escape up'; echo 'frames 5'; echo draws
} | run menu_help --scene Main_Menu
{
  echo 'frames 5'; tap "$setting" 10; echo 'frames 5'; echo draws; echo state; echo objects
  echo 'screenshot '"$out/screens/setting.png"
} | run menu_setting --scene Main_Menu
{
  echo 'frames 5'; tap "$store" 10; echo 'frames 5'; echo draws; echo state; echo objects
  echo 'screenshot '"$out/screens/store.png"
} | run menu_store --scene Main_Menu
{
  echo 'frames 5'; tap "$play" 10; echo 'frames 5'; echo draws; echo state
  echo 'screenshot '"$out/screens/selection.png"
  # The first level's button, then the loading screen into the level.
  tap '350 208' 2; echo state; echo 'frames 120'; echo state; echo objects; echo draws
} | run menu_play --scene Main_Menu
printf 'frames 5\ndraws\nstate\nobjects\n' | run scene_setting --scene setting
printf 'frames 5\ndraws\nstate\nobjects\n' | run scene_store --scene store
printf 'frames 5\ndraws\nstate\nobjects\nstore-set SavedLevel 37\nframes 5\ndraws\n' | run scene_selection --scene levelSelection

# A level: its first frame, a shot in flight, the pause menu, the win and the lose panels.
{
  echo 'frames 2'; echo 'screenshot '"$out/screens/level00.png"; echo objects
  echo 'move 1000 360'; echo press; echo 'frames 1'; echo 'move 900 300'; echo 'frames 1'
  echo 'screenshot '"$out/screens/aiming.png"; echo release; echo 'frames 20'
  echo 'screenshot '"$out/screens/shot.png"; echo objects; echo state
  echo 'frames 150'; tap '1230 670' 5; echo 'screenshot '"$out/screens/pause.png"; echo draws; echo state
} | run level_pause --scene level00
{ cat "$root/tests/fixtures/level/win_level00.script"; echo 'screenshot '"$out/screens/after_win.png"; } |
  run level_win --scene level00
{ sed '/^state$/q' "$root/tests/fixtures/level/win_level00.script"; echo 'frames 400'; echo 'screenshot '"$out/screens/win.png"; } |
  run level_win_panel --scene level00
{ cat "$root/tests/fixtures/level/lose_level05.script"; echo 'screenshot '"$out/screens/lose.png"; echo state; } |
  run level_lose --scene level05

echo "record: $(find "$out" -type f | wc -l) files in $out"

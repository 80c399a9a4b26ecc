#!/usr/bin/env bash
# no_display.sh SOURCE BUILD GAME
# With no display and no video driver asked for, the game says so and exits 1 instead of
# running unseen; a driver the user names is still used.
set -euo pipefail
game="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$game" --save-dir "$work/save" \
  >"$work/out" 2>"$work/err" || status=$?
cat "$work/out" "$work/err"
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -qx "no display: run the game from a desktop session, or use --headless" "$work/err" ||
  fail "the message is not on standard error"

# Without a runtime folder too (a bare console, su, a chroot): the message and nothing else,
# not the Wayland library's complaint about the folder.
status=0
env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout 60 "$game" --save-dir "$work/save" \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { cat "$work/out" "$work/err"; fail "no runtime folder: exit status $status, expected 1"; }
[ "$(cat "$work/err")" = "no display: run the game from a desktop session, or use --headless" ] ||
  { cat "$work/err"; fail "no runtime folder: more than the one message on standard error"; }

# Asked for by name, the off-screen driver runs the game (until the deadline ends it).
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software \
  timeout 3 "$game" --save-dir "$work/save" >"$work/out" 2>"$work/err" || status=$?
! grep -q "no display" "$work/out" "$work/err" || fail "a driver the user named was refused"
[ "$status" -eq 124 ] || { cat "$work/out" "$work/err"; fail "with SDL_VIDEODRIVER=offscreen: exit status $status, expected to run until stopped"; }

# Sound through ALSA on a device that does not exist: the game's one "playing silent" line, and
# none of ALSA's own.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=alsa \
  AUDIODEV=smileshot_no_such_device timeout 3 "$game" --save-dir "$work/save" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 124 ] || { cat "$work/out" "$work/err"; fail "no sound device: exit status $status, expected to run until stopped"; }
grep -q "^sound: no audio device (.*); playing silent$" "$work/out" "$work/err" ||
  { cat "$work/out" "$work/err"; fail "no sound device: the game did not say it plays silent"; }
! grep -q "^ALSA lib" "$work/out" "$work/err" || { cat "$work/err"; fail "no sound device: ALSA's own lines were shown"; }
echo "ok"

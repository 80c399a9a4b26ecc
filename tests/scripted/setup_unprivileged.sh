#!/usr/bin/env bash
# setup_unprivileged.sh SOURCE BUILD GAME
# scripts/setup.sh as a user who is not root: with packages missing and no sudo that works it
# prints the apt-get line to run as root and exits 1; with sudo it installs through it; with
# everything installed it needs no privileges at all. Stand-ins for id, dpkg-query, sudo,
# apt-get and cmake play the system; as root a real run follows as the user nobody.
set -euo pipefail
source_dir="$1"
setup="$source_dir/scripts/setup.sh"
work="$(mktemp -d)"
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A folder of stand-ins: INSTALLED says whether dpkg-query finds every package, SUDO whether
# `sudo` exists and what it does (absent, refuses, works). Every call is recorded in calls.
stand_ins() {
  local bin="$work/bin-$1" installed="$2" sudo="$3"
  mkdir -p "$bin"
  for tool in grep env dirname mktemp date sleep rm tail; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  printf '#!/bin/bash\n[ "$1" = -u ] && echo 1000 || echo "uid=1000(player)"\n' >"$bin/id"
  if [ "$installed" = yes ]; then
    printf '#!/bin/bash\necho -n "install ok installed"\n' >"$bin/dpkg-query"
  else
    printf '#!/bin/bash\nexit 1\n' >"$bin/dpkg-query"
  fi
  printf '#!/bin/bash\necho "apt-get $*" >>"%s"\n' "$work/calls" >"$bin/apt-get"
  printf '#!/bin/bash\necho "cmake $*" >>"%s"\n' "$work/calls" >"$bin/cmake"
  case "$sudo" in
    refuses) printf '#!/bin/bash\necho "sudo $*" >>"%s"\nexit 1\n' "$work/calls" >"$bin/sudo" ;;
    works) printf '#!/bin/bash\necho "sudo $*" >>"%s"\n[ "$1" = -n ] && exit 0\nexec "$@"\n' "$work/calls" >"$bin/sudo" ;;
  esac
  find "$bin" -type f -exec chmod +x {} +  # the stand-ins, not the tools linked beside them
  echo "$bin"
}

run_setup() {  # BIN ARGS...: runs setup.sh with only BIN on the PATH, no terminal on stdin
  local bin="$1"
  shift
  : >"$work/calls"
  status=0
  PATH="$bin" /bin/bash "$setup" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
}

# Missing packages, no sudo at all; then a sudo that refuses: the line to run as root, exit 1.
for sudo in absent refuses; do
  run_setup "$(stand_ins "missing-$sudo" no "$sudo")" --play "$work/build"
  [ "$status" -eq 1 ] || { cat "$work/err"; fail "sudo $sudo: exit status $status, expected 1"; }
  grep -q "^  apt-get update \&\& apt-get install --no-install-recommends build-essential .*libsdl2-dev .*libbox2d-dev" "$work/err" ||
    { cat "$work/err"; fail "sudo $sudo: no apt-get line of the play packages"; }
  ! grep -q "libgtest-dev" "$work/err" || fail "sudo $sudo: playing asks for the test packages"
  grep -q "Run this as root" "$work/err" || fail "sudo $sudo: the message does not say what to do"
  ! grep -q "^apt-get\|^cmake\|^sudo env" "$work/calls" || { cat "$work/calls"; fail "sudo $sudo: something ran"; }
done

# The whole set, for the tests: the apt-get line names the test packages too.
run_setup "$(stand_ins missing-all no absent)" "$work/build"
[ "$status" -eq 1 ] || fail "test set: exit status $status, expected 1"
grep -q "^  apt-get update \&\& apt-get install --no-install-recommends build-essential .* libgtest-dev .* appstream" "$work/err" ||
  { cat "$work/err"; fail "test set: the apt-get line lacks the test packages"; }

# A sudo that works installs through sudo, then configures.
run_setup "$(stand_ins missing-sudo no works)" --play "$work/build"
[ "$status" -eq 0 ] || { cat "$work/err"; fail "working sudo: exit status $status"; }
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends build-essential" \
  "$work/calls" || { cat "$work/calls"; fail "working sudo: apt-get was not run through sudo"; }
grep -q "^cmake .*-DSMILE_TESTS=OFF" "$work/calls" || fail "working sudo: the build was not configured"

# Everything installed: no sudo, no apt-get, straight to configuring.
run_setup "$(stand_ins installed yes refuses)" --play "$work/build"
[ "$status" -eq 0 ] || { cat "$work/err"; fail "all installed: exit status $status"; }
[ "$(grep -c "^sudo\|^apt-get" "$work/calls")" -eq 0 ] || { cat "$work/calls"; fail "all installed: asked for privileges"; }
grep -q "^cmake -S .* -B $work/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=/usr -DSMILE_TESTS=OFF -DSMILE_BENCH=OFF" \
  "$work/calls" || { cat "$work/calls"; fail "all installed: not configured for playing"; }

# The real thing, as root only: the user nobody sets up a build folder of their own.
if [ "$(id -u)" -ne 0 ]; then
  echo "ok (not root: the run as another user is left out)"
  exit 0
fi
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
if ! "${as_nobody[@]}" test -r "$source_dir/CMakeLists.txt" -a -x "$source_dir/scripts/setup.sh"; then
  echo "ok (the user nobody cannot read $source_dir: the run as another user is left out)"
  exit 0
fi
mkdir "$work/nobody-build"
chown nobody "$work/nobody-build"
status=0
"${as_nobody[@]}" "$setup" --play "$work/nobody-build" </dev/null >"$work/out" 2>"$work/err" || status=$?
cat "$work/out" "$work/err"
[ "$status" -eq 0 ] || fail "as nobody: exit status $status"
[ -f "$work/nobody-build/CMakeCache.txt" ] || fail "as nobody: no build folder configured"
[ "$(stat -c %U "$work/nobody-build/CMakeCache.txt")" = nobody ] || fail "as nobody: the build folder is not nobody's"
echo "ok"

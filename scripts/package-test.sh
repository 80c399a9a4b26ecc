#!/usr/bin/env bash
# scripts/package-test.sh: builds the Debian package, bootstraps a minimal Debian 12 into a
# scratch folder, installs the package there with apt (which fetches its dependencies), and as a
# new user of that system checks that `smileshot` is on the PATH, refuses to run unseen without
# a display, plays level 1 headless to a win and keeps the progress in the per-user data folder.
# Needs root and the Debian mirror; downloads about 100 MB, so it is not part of scripts/test.sh.
#
# BUILD_DIR (default build-package) is where the package is built, with JOBS compile jobs
# (default: one per core); KEEP_ROOT=1 keeps the
# bootstrapped system (in PACKAGE_TEST_ROOT, default /var/tmp/smileshot-package-test).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-package}"
root="${PACKAGE_TEST_ROOT:-/var/tmp/smileshot-package-test}"
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/package-test.sh needs root (debootstrap and chroot)" >&2
  exit 1
fi

# The package, from a build without tests or benchmarks.
scripts/setup.sh "$build_dir" -DSMILE_TESTS=OFF -DSMILE_BENCH=OFF
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
rm -rf "$build_dir/package"
(cd "$build_dir" && cpack -G DEB -B package >/dev/null)
deb="$(ls "$build_dir"/package/smileshot_*.deb)"
echo "== $(basename "$deb"): $(du -h "$deb" | cut -f1) ($(stat -c %s "$deb") bytes), $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
echo "== Depends: $(dpkg-deb -f "$deb" Depends)"

# The mirror this machine's apt uses, unless one is given.
mirror="${DEBIAN_MIRROR:-}"
if [ -z "$mirror" ]; then
  mirror="$(awk '$1 == "URIs:" && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
fi
if [ -z "$mirror" ]; then
  mirror="$(awk '$1 == "deb" && $3 == "'"$suite"'" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)"
fi
[ -n "$mirror" ] || { echo "no Debian mirror found: give one in DEBIAN_MIRROR" >&2; exit 1; }

command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  [ "${KEEP_ROOT:-0}" = 1 ] || rm -rf "$root" "$root.debootstrap.log"
}
trap cleanup EXIT
rm -rf "$root"
mkdir -p "$root"
echo "== debootstrap $suite (minbase) into $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; exit 1; }
for fs in proc dev; do
  mkdir -p "$root/$fs"
  if [ "$fs" = proc ]; then mount -t proc proc "$root/proc"; else mount --bind /dev "$root/dev"; fi
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
echo "== apt install ./$(basename "$deb")"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$(basename "$deb")" >"$root/apt.log" 2>&1 ||
  { tail -30 "$root/apt.log"; exit 1; }
grep -E "newly installed|Need to get|additional disk space" "$root/apt.log" || true
in_root useradd --create-home --shell /bin/bash player

# The rest runs as the new player, from their home, with nothing of the build in sight.
cat >"$root/tmp/as-player.sh" <<'SCRIPT'
set -euo pipefail
cd "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }
echo "smileshot is $(command -v smileshot): $(smileshot --version)"
status=0
smileshot >out.txt 2>&1 || status=$?
cat out.txt
[ "$status" -eq 1 ] && grep -q "^no display: run the game from a desktop session, or use --headless$" out.txt ||
  fail "without a display: exit status $status"
saves="$HOME/.local/share/SmileShot/smileshot"
# The window game makes its store in the per-user folder when it starts (here on the off-screen
# driver, asked for by name, until the deadline ends it).
status=0
SDL_VIDEODRIVER=offscreen timeout 5 smileshot >window.txt 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat window.txt; fail "the window game ended with status $status"; }
[ -f "$saves/progress.db" ] || { cat window.txt; fail "no store in $saves"; }
solution=/usr/share/smileshot/scenes/solutions/level00.txt
smileshot --headless --scene level00 --save-dir "$saves" --script "$solution" >win.txt
grep "^log " win.txt || true
grep "^state " win.txt | tail -1 | grep -q '"gameMnanger.gameEnd":true' || fail "level 1 was not won"
printf 'frames 1\nstate\n' | smileshot --headless --save-dir "$saves" --script - >again.txt
grep -o '"SavedLevel":[0-9]*' again.txt | grep -qx '"SavedLevel":1' || fail "the win was not kept"
ls -l "$saves"
echo "level 1 won headless; progress kept in $saves"
SCRIPT
chroot --userspec=player:player "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/player \
  LANG=C.UTF-8 /bin/bash /tmp/as-player.sh
echo "== package test passed"

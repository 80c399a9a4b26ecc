#!/usr/bin/env bash
# deb_sources.sh SOURCE BUILD GAME
# The deb-src entries for the web build's libraries, from each form apt's sources take: a
# one-line sources.list (debootstrap's), deb822 debian.sources (the installer's), both, a mirror.
# scripts/deb-src.sh reads a stand-in etc/; then scripts/setup.sh --web, as a user without root,
# prints one line that, run as root, leaves nothing missing.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# system NAME: an empty stand-in root of a Debian 12, its etc/apt to be filled by the case.
system() {
  local root="$work/$1"
  mkdir -p "$root/etc/apt/sources.list.d"
  printf 'ID=debian\nVERSION_CODENAME=bookworm\n' >"$root/etc/os-release"
  echo "$root"
}
installer_sources() {  # the deb822 file Debian 12's installer writes
  cat <<SOURCES
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $keyring
SOURCES
}
from_installer=(
  "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main"
  "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main"
  "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main"
)
expect() {  # ROOT CASE EXPECTED-LINE...: deb-src.sh on ROOT prints exactly these lines
  local root="$1" name="$2"
  shift 2
  local got want
  got="$(SMILE_APT_ROOT="$root" bash "$source_dir/scripts/deb-src.sh")" || fail "$name: deb-src.sh failed"
  want="$(printf '%s\n' "$@")"
  [ "$got" = "$want" ] || fail "$name: got
$got
expected
$want"
}

# debootstrap's one line.
one_line="$(system one-line)"
echo "deb http://deb.debian.org/debian bookworm main" >"$one_line/etc/apt/sources.list"
expect "$one_line" "one-line sources.list" "deb-src http://deb.debian.org/debian bookworm main"

# The installer's deb822 file, and an archive of another project beside it, left out.
deb822="$(system deb822)"
installer_sources >"$deb822/etc/apt/sources.list.d/debian.sources"
printf 'Types: deb\nURIs: https://example.org/apt\nSuites: nodistro\nComponents: main\n' \
  >"$deb822/etc/apt/sources.list.d/other.sources"
expect "$deb822" "deb822 debian.sources" "${from_installer[@]}"

# Both forms naming the same archive (one with a trailing slash, without a keyring): each suite
# once, with the keyring (apt refuses two keyrings, or one and none, for one archive).
both="$(system both)"
printf '# the old list\ndeb http://deb.debian.org/debian/ bookworm main\ndeb https://example.org/apt cloud-bookworm main\n' \
  >"$both/etc/apt/sources.list"
installer_sources >"$both/etc/apt/sources.list.d/debian.sources"
expect "$both" "both forms" "${from_installer[@]}"

# A mirror with options and more components, one suite's sources already there, a disabled
# stanza and a commented line ignored.
mirror="$(system mirror)"
cat >"$mirror/etc/apt/sources.list" <<'LIST'
deb [arch=amd64] http://ftp.de.debian.org/debian bookworm main contrib non-free-firmware  # the mirror
deb http://ftp.de.debian.org/debian bookworm-updates main
deb-src http://ftp.de.debian.org/debian bookworm-updates main
# deb http://ftp.de.debian.org/debian bookworm-backports main
LIST
printf 'Types: deb\nURIs: http://security.debian.org/debian-security\nSuites: bookworm-security\nComponents: main\nEnabled: no\n' \
  >"$mirror/etc/apt/sources.list.d/off.sources"
expect "$mirror" "a mirror" "deb-src [arch=amd64] http://ftp.de.debian.org/debian bookworm main contrib non-free-firmware"

# deb822 with sources already asked for: nothing to add.
complete="$(system complete)"
installer_sources | sed 's/^Types: deb$/Types: deb deb-src/' >"$complete/etc/apt/sources.list.d/debian.sources"
expect "$complete" "sources already there"

# scripts/setup.sh --web as a user without root or sudo, everything missing: one line names the
# deb-src entries, the update and every package, Chromium and npm included; run as root (here
# into the stand-in) it leaves no deb-src entry missing.
bin="$work/bin"
mkdir -p "$bin"
for tool in grep env dirname awk mktemp date sleep rm tail tee cat sed; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/bash\n[ "$1" = -u ] && echo 1000 || echo "uid=1000(player)"\n' >"$bin/id"
printf '#!/bin/bash\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/bash\necho "$(basename "$0") $*" >>"%s"\n' "$work/calls" | tee "$bin/apt-get" "$bin/cmake" >/dev/null
chmod +x "$bin/id" "$bin/dpkg-query" "$bin/apt-get" "$bin/cmake"  # not the linked tools
for form in one-line deb822 both; do
  root="$work/$form"
  : >"$work/calls"
  status=0
  SMILE_APT_ROOT="$root" PATH="$bin" /bin/bash "$source_dir/scripts/setup.sh" --web "$work/build" \
    </dev/null >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || { cat "$work/err"; fail "$form: setup.sh --web exit status $status, expected 1"; }
  [ ! -s "$work/calls" ] || { cat "$work/calls"; fail "$form: something ran"; }
  line="$(grep '^  ' "$work/err" | sed 's/^  //')"
  [ "$(grep -c '^  ' "$work/err")" -eq 1 ] || { cat "$work/err"; fail "$form: not one line to run"; }
  case "$line" in
    "printf '%s\n' 'deb-src "*"' > /etc/apt/sources.list.d/smileshot-src.list && apt-get update && apt-get install --no-install-recommends build-essential "*" libgtest-dev "*" emscripten "*" chromium npm") ;;
    *) fail "$form: the line to run is not the deb-src entry, the update and the install: $line" ;;
  esac
  # Its first step as root would run it, into the stand-in instead of this machine's etc/.
  bash -c "$(printf '%s' "${line%% && apt-get update*}" | sed "s|> /etc/apt/|> $root/etc/apt/|")"
  [ -s "$root/etc/apt/sources.list.d/smileshot-src.list" ] || fail "$form: the line wrote no deb-src entries"
  expect "$root" "$form, after the line"
done
echo "ok"

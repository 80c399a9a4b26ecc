#!/usr/bin/env bash
# scripts/deb-src.sh
#
# Prints the deb-src entries this machine lacks, one-line form, one a line: one for each entry of
# Debian's own archive (the release's suite, its -updates and -security) that has no deb-src
# beside it, with the same address, options and components, so that the sources match the
# packages installed. Reads both forms apt does: one-line entries in sources.list and
# sources.list.d/*.list, and deb822 stanzas in sources.list.d/*.sources. Other archives are left
# out: most publish no sources, and apt-get update would fail on them. Prints nothing when
# nothing is missing. SMILE_APT_ROOT (default /) is where etc/ is read (tests).
set -euo pipefail
sys="${SMILE_APT_ROOT:-}"
codename="$(. "$sys/etc/os-release" 2>/dev/null && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || codename=bookworm
apt="$sys/etc/apt"
files=()
[ -f "$apt/sources.list" ] && files+=("$apt/sources.list")
for f in "$apt"/sources.list.d/*.list "$apt"/sources.list.d/*.sources; do
  [ -f "$f" ] && files+=("$f")
done
[ "${#files[@]}" -gt 0 ] || exit 0

awk -v codename="$codename" '
function debian_suite(s) { return s ~ ("^(" codename "|stable)(-updates|-security|/updates)?$") }
function key(uri, suite) { sub(/\/+$/, "", uri); return uri " " suite }
function add(type, opts, uri, suite, comps) {
  if (!debian_suite(suite)) return
  k = key(uri, suite)
  if (type == "deb-src") { have[k] = 1; return }
  if (type != "deb") return
  # The same archive named twice (both forms): apt wants one keyring for it, so the entry that
  # names one is the one to copy.
  if (k in line) { if (opts !~ /signed-by=/ || line[k] ~ /signed-by=/) return }
  else order[++n] = k
  line[k] = "deb-src " (opts != "" ? opts " " : "") uri " " suite " " comps
}
# deb822: a stanza ends at a blank line or at the end of its file.
function stanza_end(   t, u, s, i, j, k, nt, nu, ns, ts, us, ss, opts) {
  if (in_stanza && tolower(enabled) != "no") {
    opts = signed != "" ? "[signed-by=" signed "]" : ""
    nt = split(types, ts, /[ \t]+/); nu = split(uris, us, /[ \t]+/); ns = split(suites, ss, /[ \t]+/)
    for (i = 1; i <= nt; i++) for (j = 1; j <= nu; j++) for (k = 1; k <= ns; k++)
      if (ts[i] != "" && us[j] != "" && ss[k] != "") add(ts[i], opts, us[j], ss[k], comps)
  }
  in_stanza = 0; types = uris = suites = comps = signed = enabled = ""; field = ""
}
FNR == 1 { stanza_end(); deb822 = FILENAME ~ /\.sources$/ }
deb822 {
  if ($0 ~ /^[ \t]*#/) next
  if ($0 ~ /^[ \t]*$/) { stanza_end(); next }
  if ($0 ~ /^[ \t]/) { if (field == "signed-by") signed = ""; next }  # an inline key: keep apt'"'"'s own keys
  in_stanza = 1
  field = tolower($0); sub(/:.*/, "", field)
  value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
  if (field == "types") types = value
  else if (field == "uris") uris = value
  else if (field == "suites") suites = value
  else if (field == "components") comps = value
  else if (field == "signed-by") signed = value
  else if (field == "enabled") enabled = value
  next
}
{
  sub(/#.*/, ""); sub(/[ \t]+$/, "")
  if ($1 != "deb" && $1 != "deb-src") next
  type = $1; rest = $0; sub(/^[ \t]*deb(-src)?[ \t]+/, "", rest); opts = ""
  if (rest ~ /^\[/) { opts = rest; sub(/\].*/, "]", opts); sub(/^\[[^]]*\][ \t]*/, "", rest) }
  nf = split(rest, f, /[ \t]+/)
  comps = ""
  for (i = 3; i <= nf; i++) comps = comps (comps == "" ? "" : " ") f[i]
  add(type, opts, f[1], f[2], comps)
}
END {
  stanza_end()
  for (i = 1; i <= n; i++) if (!(order[i] in have)) print line[order[i]]
}' "${files[@]}"

#!/usr/bin/env bash
# artgen_words.sh SOURCE BUILD GAME
# The art generator measures every text it draws into a picture, in every language: the shipped
# catalogues pass; a catalogue with a text too long for its card, a letter no font has, a text
# left out or a file missing fails it, naming the picture and the text.
set -euo pipefail
source="$1"
artgen="$2/artgen"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$artgen" ] || { echo "no artgen in $2"; exit 77; }

"$artgen" --check --lang "$source/lang" >"$work/out" 2>"$work/err" || { cat "$work/err"; fail "the shipped catalogues do not fit"; }

mkdir "$work/lang"
cp "$source"/lang/{de,fr,es,ja}.po "$work/lang/"
# German: the settings title as a whole sentence; French: the pause card's title left out;
# Japanese: the play button with a hieroglyph; Portuguese: no file.
python3 - "$work/lang" <<'PY'
import sys, re, pathlib
d = pathlib.Path(sys.argv[1])
def edit(code, english, text):
    p = d / f"{code}.po"
    s = p.read_text(encoding="utf-8")
    s, n = re.subn(r'(msgid "%s"\nmsgstr )"[^"]*"' % re.escape(english), lambda m: m.group(1) + '"%s"' % text, s)
    assert n == 1, (code, english)
    p.write_text(s, encoding="utf-8")
edit("de", "Settings", "Hier stellst du alles ein, was das Spiel zu bieten hat")
edit("fr", "Time out", "")
edit("ja", "PLAY", "\U00013000プレイ")
PY
status=0
"$artgen" --check --lang "$work/lang" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { cat "$work/err"; fail "exit status $status with broken catalogues, expected 1"; }
expect() { grep -qF -- "$1" "$work/err" || { cat "$work/err"; fail "no line saying: $1"; }; }
expect 'setting_bg--de: "Hier stellst du alles ein, was das Spiel zu bieten hat" is too long for its room'
expect 'pause_menu--fr: no translation of "Time out"'
expect 'btn_play--ja: "'$'\U00013000''プレイ" has a letter no font here has'
expect "$work/lang/pt-BR.po cannot be read"
# The faults are the only ones: nothing else in those languages is reported.
others="$(grep -v -e 'setting_bg--de' -e 'pause_menu--fr' -e 'btn_play' -e 'pt-BR.po' -e 'problem(s)' "$work/err" || true)"
[ -z "$others" ] || { echo "$others"; fail "problems reported beyond the faults put in"; }
echo "ok"

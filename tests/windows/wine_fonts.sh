#!/usr/bin/env bash
# nupe.scr's fonts under Wine, in a prefix as Wine makes it: no
# "ＭＳ Ｐゴシック", no Japanese interface font, and no Japanese font linked
# to the system's fonts (FontLink), as on most non-Japanese Windows. The
# dialog then writes in a Japanese family that is installed (IPAPGothic
# here) and its caption and the error box in a font that has their letters;
# with a wider Japanese font (Meiryo UI standing for one), the dialog
# widens what would cut its texts. On the private Xvfb of run-test.sh.
#   wine_fonts.sh NUPE_SCR FORMS_PROBE_EXE
# Screenshots go to $NUPE_BINARY_DIR/tests/windows/screens/.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
scr=$1
probe=$2
work=$wine_work
shots="${NUPE_BINARY_DIR:-$work}/tests/windows/screens"
mkdir -p "$shots"
wine_fontlink=0
wine_start

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
shot() { import -window root "$work/$1.png"; cp "$work/$1.png" "$shots/wine-$1.png"; }
section='HKCU\Software\Tamvek\NupeScr'
# chosen LOG: the fonts Wine's font mapper chose for the program.
chosen() { grep -a -o 'select_font Chosen: L"[^"]*"' "$work/$1.log" | sed 's/.*L"//; s/"$//' | sort -u | tr '\n' ','; }
# texts_fit CLASS NAME FACE: every text of that window's controls whole in
# FACE, 12 pixels high, which has their letters.
texts_fit() {
  wine "$probe" texts "$1" "$3" 12 | tr -d '\r' >"$work/$2.texts"
  [ -s "$work/$2.texts" ] || fail "$2: no texts read"
  awk '$1 != 0 || $2 != 1' "$work/$2.texts" >"$work/$2.bad"
  [ -s "$work/$2.bad" ] && fail "$2: texts cut or without their letters in $3: $(tr '\n' '|' <"$work/$2.bad")"
}
box_text() {
  python3 - "$work/$1.log" <<'PY'
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', log)
if m:
    print(re.sub(r'\\([0-9a-f]{4})', lambda u: chr(int(u.group(1), 16)), m.group(1)))
PY
}

# 1. The dialog: written in IPAPGothic (the first proportional Japanese
#    family installed), every text whole; its caption "設定" drawn over the
#    system's caption bar in it too.
WINEDEBUG=+font wine_run_bg clean "$scr" /c
if [ -z "$(wine_wait_window '設定' 60)" ]; then
  fail "no dialog in a prefix without Japanese fonts of its own"
else
  sleep 1
  shot fonts-clean-dialog
  [[ $(chosen clean) == *IPAPGothic* ]] || fail "the dialog's fonts: $(chosen clean)"
  texts_fit TForm2 clean IPAPGothic
  xdotool key Escape
fi
[ "$(wine_wait_exit clean 20)" = 0 ] || fail "the dialog did not end with exit code 0"

# 2. The error box: its text and its caption in a font that has their
#    letters (the system's message font has none here).
wine reg add "$section" /v Count /t REG_BINARY /d c8000000 /f >/dev/null 2>&1
WINEDEBUG=+font,+msgbox wine_run_bg box "$scr" /s
if [ -z "$(wine_wait_window 'ぬぺ' 60)" ]; then
  fail "no error box"
else
  sleep 1
  shot fonts-clean-box
  [ "$(box_text box)" = "'Count' のデータ型が不正です" ] || fail "the box said '$(box_text box)'"
  [[ $(chosen box) == *IPAPGothic* ]] || fail "the box's fonts: $(chosen box)"
  texts_fit '#32770' box IPAPGothic
  xdotool key Return
fi
[ "$(wine_wait_exit box 20)" = 0 ] || fail "the box did not end with exit code 0"
wine reg delete "$section" /f >/dev/null 2>&1

# 3. A wider Japanese font: Meiryo UI, here IPAGothic, whose letters all
#    take a full em. Every text still whole: what would cut one is wider,
#    and so is the form where it must be.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Meiryo UI' /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
wineserver -k
wineserver -w
wine_run_bg wide "$scr" /c
dialog=$(wine_wait_window '設定' 60)
if [ -z "$dialog" ]; then
  fail "no dialog with the wider font"
else
  sleep 1
  shot fonts-wide-dialog
  texts_fit TForm2 wide IPAGothic
  # The four texts of the layout's width in ＭＳ Ｐゴシック that this font would cut.
  for text in 画面モードを変更しないで実行 デスクトップを背景にする 実行時に画面モードを変更する 左クリックで転ぶ、右クリックで起きる; do
    grep -q "^0 1 $text\$" "$work/wide.texts" || fail "'$text' is not whole"
  done
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  [ "$WIDTH" -gt 504 ] || fail "the dialog did not widen for the wider font (${WIDTH} wide)"
  xdotool key Escape
fi
[ "$(wine_wait_exit wide 20)" = 0 ] || fail "the dialog with the wider font did not end with exit code 0"

[ $failures = 0 ] || exit 1
echo "nupe.scr's fonts under Wine without Japanese fonts of the system's: all checks passed; screenshots in $shots"

#!/usr/bin/env bash
# nupe.scr under Wine on displays of 144 and 192 pixels per inch (Wine's
# LogPixels: 150 % and 200 %), on the private Xvfb of run-test.sh
# (1024x768x24): the program declares itself aware of them, so the saver
# takes the monitor's real pixels (the whole 1024 x 768, in the mode it
# keeps), and the dialog, the credits card and the preview card lay
# themselves out at that scale, every text whole.
#   wine_scaling.sh NUPE_SCR FORMS_PROBE_EXE
# Screenshots go to $NUPE_BINARY_DIR/tests/windows/screens/.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
scr=$1
probe=$2
work=$wine_work
shots="${NUPE_BINARY_DIR:-$work}/tests/windows/screens"
mkdir -p "$shots"
wine_start
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
shot() { import -window root "$work/$1.png"; cp "$work/$1.png" "$shots/wine-$1.png"; }
share() { convert "$work/$1.png" -fill white -opaque "$2" -fill black +opaque white -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
scale() { echo $((($1 * dpi + 48) / 96)); }  # layout pixels at $dpi, rounded as MulDiv does
gone() {  # gone TITLE: waits up to 10 s for no visible window of that title
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# texts_fit CLASS NAME: every text of that window's controls whole in the
# forms' font at this scale ("ＭＳ Ｐゴシック", 9 points: IPAPGothic here),
# which has their letters.
texts_fit() {
  wine "$probe" texts "$1" IPAPGothic "$(scale 12)" | tr -d '\r' >"$work/$2.texts"
  [ -s "$work/$2.texts" ] || fail "$2: no texts read"
  awk '$1 != 0 || $2 != 1' "$work/$2.texts" >"$work/$2.bad"
  [ -s "$work/$2.bad" ] && fail "$2: texts cut or without their letters: $(tr '\n' '|' <"$work/$2.bad")"
}

for dpi in 144 192; do
  wineserver -k
  wineserver -w
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
  wineserver -w

  # 1. The saver in the mode the desktop has: all of the screen's 1024 x 768
  #    real pixels (a program the system scales would ask for a smaller
  #    mode, or fail to get one), the crowd on black, no error box.
  wine_run_bg saver-$dpi "$scr" /s
  seen=0
  for _ in $(seq 1 120); do
    sleep 0.5
    [ -s "$work/saver-$dpi.rc" ] && break
    shot saver-$dpi
    if above "$(share saver-$dpi black)" 0.9 && above "$(share saver-$dpi white)" 0.0005 &&
        xdotool search --onlyvisible --name '^ぬぺ$' getwindowgeometry 2>/dev/null | grep -q '1024x768'; then
      seen=1
      break
    fi
  done
  [ $seen = 1 ] || fail "$dpi dpi: the saver did not cover the screen with its crowd"
  xdotool search --onlyvisible --name '^ERROR$' >/dev/null 2>&1 && fail "$dpi dpi: the saver showed an error box"
  for _ in $(seq 1 20); do
    xdotool key space
    [ "$(wine_wait_exit saver-$dpi 1)" = running ] || break
  done
  [ "$(wine_wait_exit saver-$dpi 20)" = 0 ] || fail "$dpi dpi: the saver did not end with exit code 0"

  # 2. The dialog at that scale: its client area and its controls' places
  #    are the layout's times dpi / 96; every text whole.
  wine_run_bg dialog-$dpi "$scr" /c
  dialog=$(wine_wait_window '設定' 30)
  if [ -z "$dialog" ]; then
    fail "$dpi dpi: no dialog"
    continue
  fi
  sleep 0.8
  shot dialog-$dpi
  handle=$(wine "$probe" find TForm2 | tr -d '\r')
  wine "$probe" tree "$handle" | tr -d '\r' >"$work/tree-$dpi.txt"
  # OkButton (320, 280, 81 x 25) and SamplePicture (13, 21, 90 x 120 in
  # ColorGroup at 8, 152).
  for want in "0 Button $(scale 320) $(scale 280) $(scale 81) $(scale 25) visible" \
      "0 TImage $(scale 21) $(scale 173) $(scale 90) $(scale 120) visible"; do
    grep -qx "$want" "$work/tree-$dpi.txt" || fail "$dpi dpi: no '$want' in the dialog: $(head -n 4 "$work/tree-$dpi.txt" | tr '\n' '|')"
  done
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  border=$(((WIDTH - $(scale 498)) / 2))
  { [ "$border" -ge 0 ] && [ "$border" -le 12 ]; } || fail "$dpi dpi: the dialog is ${WIDTH} wide, not $(scale 498) and a frame"
  texts_fit TForm2 dialog-$dpi

  # 3. The credits card: 352 x 116 at that scale, its title picture too.
  xdotool key Tab Tab Return
  card=$(wine_wait_window 'クレジット' 30)
  if [ -z "$card" ]; then
    fail "$dpi dpi: no credits card"
  else
    sleep 0.5
    shot credits-$dpi
    eval "$(xdotool getwindowgeometry --shell "$card")"
    { [ "$WIDTH" = "$(scale 352)" ] && [ "$HEIGHT" = "$(scale 116)" ]; } ||
      fail "$dpi dpi: the card is ${WIDTH}x$HEIGHT, not $(scale 352)x$(scale 116)"
    texts_fit TForm4 credits-$dpi
    xdotool mousemove $((X + 20)) $((Y + HEIGHT - 6)) click 1
    gone 'クレジット' || fail "$dpi dpi: a press left the card up"
  fi
  xdotool key Escape
  [ "$(wine_wait_exit dialog-$dpi 20)" = 0 ] || fail "$dpi dpi: the dialog did not end with exit code 0"

  # 4. The preview without a host: 146 x 108 at that scale, centred, the
  #    picture (130 x 100 at that scale) in its centre after the first tick.
  wine_run_bg preview-$dpi "$scr" /p 0
  sleep 2
  shot preview-$dpi
  handle=$(wine "$probe" find TForm3 | tr -d '\r')
  if [ -z "$handle" ]; then
    fail "$dpi dpi: no preview"
  else
    w=$(scale 146) h=$(scale 108) pw=$(scale 130) ph=$(scale 100)
    want="0 TImage $(((w - pw) / 2)) $(((h - ph) / 2)) $pw $ph visible"
    wine "$probe" tree "$handle" | tr -d '\r' | grep -qx "$want" ||
      fail "$dpi dpi: the preview's picture is not '$want': $(wine "$probe" tree "$handle" | tr '\r\n' ' ')"
    wine "$probe" close "$handle"
  fi
  [ "$(wine_wait_exit preview-$dpi 20)" = 0 ] || fail "$dpi dpi: the preview did not end with exit code 0"
done

[ $failures = 0 ] || exit 1
echo "nupe.scr at 144 and 192 dpi under Wine: all checks passed; screenshots in $shots"

#!/usr/bin/env bash
# nupe.scr /c under Wine, on the private Xvfb of run-test.sh (1024x768x24):
# the dialog of the system's own controls with every control in place and the
# sample drawn pixel for pixel, Escape leaving the registry alone, the
# credits card (Enter on the focused "情報", its picture, its address handed to
# the shell, a press closing it), the system's colour dialog, and OK writing
# the sixteen values with the texts the Linux dialog writes for the same
# choices. Tab follows the layout's tab order.
# The dialog of "/c:HANDLE" belongs to that window, modal to it; a box
# shown while a quit waits is still seen.
#   wine_dialog.sh NUPE_SCR FORMS_PROBE_EXE LINUX_NUPE BOX_PROBE_EXE
# Screenshots go to $NUPE_BINARY_DIR/tests/windows/screens/.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
scr=$1
probe=$2
linux_nupe=$3
box_probe=$4
sources=$here/../..
work=$wine_work
shots="${NUPE_BINARY_DIR:-$work}/tests/windows/screens"
mkdir -p "$shots"
wine_start
# As on a Japanese Windows, the dialog's font "ＭＳ Ｐゴシック" is there:
# IPAPGothic stands in for it (without, Wine picks a fixed-pitch font).
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
# The shell's browser for https: the probe, which writes down what it opens.
opened=$work/opened.txt
wine reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ \
  /d "\"$(winepath -w "$probe")\" record \"$(winepath -w "$opened")\" \"%1\"" /f >/dev/null 2>&1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
section='HKCU\Software\Tamvek\NupeScr'

# window_of TITLE: waits up to 30 s for a visible window of that title.
window_of() { wine_wait_window "$1" 30; }
gone() {  # gone TITLE: waits up to 10 s for no visible window of that title
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# The dialog's client area on the screen, from its window (the system's
# frame, when there is one, is as wide on the left, right and bottom):
# sets cx, cy.
client_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local border=$(((WIDTH - 498) / 2))
  cx=$((X + border))
  cy=$((Y + HEIGHT - 314 - border))
  win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
}
at() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; }  # at X Y: a click in the client area
shot() { import -window root "$work/$1.png"; cp "$work/$1.png" "$shots/wine-$1.png"; }
crop() { convert "$work/$1.png" -crop "$2" +repage "$work/$3.png"; }
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }

# start_dialog NAME: nupe.scr /c; sets dialog and the client area.
start_dialog() {
  wine_run_bg "$1" "$scr" /c
  dialog=$(window_of '設定')
  if [ -z "$dialog" ]; then
    fail "$1: no dialog window"
    return 1
  fi
  client_of "$dialog"
  sleep 0.5  # the first paint
}
end_dialog() {  # end_dialog NAME KEY: KEY to the dialog ends the run with exit code 0
  sleep 0.3
  xdotool key "$2"
  local rc
  rc=$(wine_wait_exit "$1" 20)
  if [ "$rc" != 0 ]; then
    fail "$1: '$2' ended the dialog with '$rc', not exit code 0 (screen: wine-$1-end.png)"
    shot "$1-end"
  fi
}
values() {  # the section as "Name=text" lines, sorted
  wine reg query "$section" 2>/dev/null | tr -d '\r' |
    awk 'NF >= 3 && $2 == "REG_SZ" { v = $3; for (i = 4; i <= NF; ++i) v = v " " $i; print $1 "=" v }' | sort
}

# 1. Nothing stored: the dialog, centred, every control in place; the
#    sample is BmpB in the default colours, each pixel a 3 x 3 block.
wine reg delete 'HKCU\Software\Tamvek' /f >/dev/null 2>&1
if start_dialog first; then
  shot dialog
  [ $((win_w - 2 * ((win_w - 498) / 2))) = 498 ] || fail "the dialog's client area is not 498 wide"
  { [ "$win_x" = $(((1024 - win_w) / 2)) ] && [ "$win_y" = $(((768 - win_h) / 2)) ]; } ||
    fail "the dialog is not centred: $win_x,$win_y (${win_w}x$win_h)"
  convert "$sources/resources/BmpB.bmp" -fill black -opaque white -fill white -opaque red \
    -fill cyan -opaque lime -sample 300% "$work/sample.png"
  crop dialog "90x120+$((cx + 21))+$((cy + 173))" shown-sample
  same sample shown-sample || fail "the sample is not BmpB in the default colours, 3 x 3"
  # The count caption and the greyed list are drawn (not the face colour).
  crop dialog "70x12+$((cx + 14))+$((cy + 8))" caption
  [ "$(convert "$work/caption.png" -format '%k' info:)" -gt 2 ] || fail "no count caption"
  # Tab from OK visits the controls in the layout's tab order, skipping the
  # disabled ones and the radio buttons not chosen (one stop a group), and
  # comes back to OK. Command ids: OK 1, Cancel 2, the others 100 + their
  # index in SettingsDialog.ui.
  stops=""
  for _ in $(seq 1 14); do
    xdotool key Tab
    sleep 0.1
    stops="$stops $(wine "$probe" focus | tr -d '\r')"
  done
  want=" 2 102 106 110 112 116 117 120 121 122 124 126 127 1"
  [ "$stops" = "$want" ] || fail "Tab went to$stops, not to$want"
  # 2. Escape leaves the registry as it was: nothing stored.
  end_dialog first Escape
  wine reg query "$section" >/dev/null 2>&1 && fail "Escape stored values"
fi

# 3. Tab twice from OK reaches "情報", and Enter presses it: the credits
#    card, centred, with the title picture; Escape leaves it up; a press on
#    the address hands it to the shell and leaves it up; a press on the
#    black area closes it and the dialog goes on.
if start_dialog credits; then
  xdotool key Tab Tab Return
  card=$(window_of 'クレジット')
  if [ -z "$card" ]; then
    fail "Enter on the focused 情報 showed no credits card"
  else
    eval "$(xdotool getwindowgeometry --shell "$card")"
    { [ "$WIDTH" = 352 ] && [ "$HEIGHT" = 116 ]; } || fail "card ${WIDTH}x$HEIGHT"
    { [ "$X" = 336 ] && [ "$Y" = 326 ]; } || fail "the card is not centred: $X,$Y"
    sleep 0.5
    shot credits
    convert "$sources/resources/TitlePicture.bmp" "$work/title.png"
    crop credits "130x100+$((X + 8))+$((Y + 8))" shown-title
    same title shown-title || fail "the card's picture is not TitlePicture at 8,8"
    # The raised edge: lit above and on the left, shaded below and on the right.
    edge=$(for p in "0,0" "350,0" "0,114" "351,115" "1,1" "145,50" "146,50"; do
      convert "$work/credits.png" -format "%[hex:p{$((X + ${p%,*})),$((Y + ${p#*,}))}] " info:
    done)
    [ "$edge" = "FFFFFF FFFFFF FFFFFF 808080 000000 808080 FFFFFF " ] || fail "the card's edge and bevel: $edge"
    xdotool key Escape
    sleep 0.5
    xdotool search --onlyvisible --name '^クレジット$' >/dev/null || fail "Escape closed the card"
    rm -f "$opened"
    xdotool mousemove $((X + 200)) $((Y + 94)) click 3
    for _ in $(seq 1 100); do [ -s "$opened" ] && break; sleep 0.1; done
    [ "$(tr -d '\r' <"$opened" 2>/dev/null)" = "https://www.example.org/nupe/" ] ||
      fail "a press on the address opened '$(cat "$opened" 2>/dev/null)'"
    xdotool search --onlyvisible --name '^クレジット$' >/dev/null || fail "the address closed the card"
    xdotool mousemove $((X + 300)) $((Y + 40)) click 1
    gone 'クレジット' || fail "a press on the card left it up"
  fi
  [ -s "$work/credits.rc" ] && fail "the dialog ended with the card"
  end_dialog credits Escape
  wine reg query "$section" >/dev/null 2>&1 && fail "Escape after the card stored values"
fi

# 4. The figure colour button opens the system's colour dialog (titled "色"
#    in the Japanese interface language of the tests); Escape cancels it and
#    the dialog goes on.
if start_dialog colour; then
  at 168 180   # FigureColorButton
  chooser=$(window_of '色')
  if [ -z "$chooser" ]; then
    fail "人の色 showed no colour dialog"
  else
    sleep 0.5
    shot color-chooser
    xdotool key Escape
    gone '色' || fail "Escape left the colour dialog up"
  fi
  [ -s "$work/colour.rc" ] && fail "the dialog ended with the colour dialog"
  end_dialog colour Escape
  wine reg query "$section" >/dev/null 2>&1 && fail "a cancelled colour stored values"
fi

# 3a. "/c:HANDLE", as the screen-saver settings page starts it: the dialog
#     belongs to that window (no taskbar button of its own) and keeps it from
#     input until it closes; centred on the owner's monitor.
wine_run_bg owner-host "$probe" host 400 300 50 50
owner=""
for _ in $(seq 1 300); do
  owner=$(tr -d '\r' <"$work/owner-host.log" 2>/dev/null | head -n1)
  [ -n "$owner" ] && break
  sleep 0.1
done
if [ -z "$owner" ]; then
  fail "the owner window did not start"
else
  wine_run_bg owned "$scr" "/c:$owner"
  if dialog=$(window_of '設定') && [ -n "$dialog" ]; then
    sleep 0.5
    shot owned
    got=$(wine "$probe" owner TForm2 | tr -d '\r')
    [ "$got" = "owner $owner enabled 0 taskbar 0" ] || fail "/c:$owner: $got"
    client_of "$dialog"
    { [ "$win_x" = $(((1024 - win_w) / 2)) ] && [ "$win_y" = $(((768 - win_h) / 2)) ]; } ||
      fail "the owned dialog is not centred: $win_x,$win_y"
    end_dialog owned Escape
    [ "$(wine "$probe" enabled "$owner" | tr -d '\r')" = 1 ] || fail "the owner takes no input after the dialog"
  else
    fail "/c:$owner showed no dialog"
  fi
  wine "$probe" close "$owner" >/dev/null
  wine_wait_exit owner-host 10 >/dev/null
fi
# "/c:" and a number that names no window: a dialog of its own.
wine_run_bg unowned "$scr" /c:12345678
if [ -n "$(window_of '設定')" ]; then
  sleep 0.3
  [ "$(wine "$probe" owner TForm2 | tr -d '\r')" = "owner 0 enabled 0 taskbar 1" ] ||
    fail "/c:12345678: $(wine "$probe" owner TForm2)"
  end_dialog unowned Escape
else
  fail "/c:12345678 showed no dialog"
fi

# 3b. A box shown while a quit waits in the queue (a main window that went
#     as its making failed) is seen, and the quit is kept for the loop.
wine_run_bg quitbox "$box_probe"
if [ -z "$(window_of 'ぬぺ')" ]; then
  fail "a box shown while a quit waits did not show"
else
  xdotool key Return
fi
[ "$(wine_wait_exit quitbox 20)" = 0 ] || fail "box-probe did not end"
grep -q "quit kept 7" "$work/quitbox.log" || fail "box-probe: $(cat "$work/quitbox.log")"

# 4a. A value of a type that cannot be a number: the error is shown before
#     the dialog, which opens with the default; OK writes the value as text
#     from what the form shows, so the saver reads it from then on.
wine reg delete 'HKCU\Software\Tamvek' /f >/dev/null 2>&1
wine reg add "$section" /v Count /t REG_BINARY /d c8000000 /f >/dev/null 2>&1
wine_run_bg repair "$scr" /c
if [ -z "$(window_of 'ぬぺ')" ]; then
  fail "a binary Count showed no error box"
else
  shot repair-error
  xdotool key Return
  dialog=$(window_of '設定')
  if [ -z "$dialog" ]; then
    fail "after the error box no dialog showed"
  else
    sleep 0.5
    end_dialog repair Return
    [ "$(values | grep '^Count=')" = "Count=50" ] || fail "OK after the error stored: $(values | tr '\n' ' ')"
    wine reg query "$section" /v Count 2>/dev/null | grep -q REG_SZ || fail "Count is still not text after OK"
  fi
fi

# 5. The same choices in the Linux dialog and in nupe.scr, then Enter: the
#    same sixteen texts. Stored first: a count past the end, a direction past
#    the last item, a colour without a name and the desktop's mode; then by
#    keys from OK (the tab order) five figures fewer and one step slower;
#    then clicked: the earthquake, the outline and the other mode. The
#    background is chosen in the colour dialog on Windows (blue, row 4,
#    column 5 of the basic colours) and stored beforehand for the Linux
#    dialog.
prestored="Count=900 Houkou=7 NupeColor=0x000080FF D_Width=1024 D_Height=768 D_Bit=32"
keys() {  # from OK: Tab to CountSlider, five fewer, Tab to SpeedSlider, one slower
  xdotool key Tab Tab Tab Left Left Left Left Left Tab Right
  sleep 0.3
}
clicks() {  # in the client area at cx, cy
  at 279 104   # EarthquakeCheck
  at 135 232   # OutlineCheck
  at 247 216   # OtherModeRadio
  sleep 0.3
}
linux_hive=$work/linux.reg
{
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'
  for v in $prestored BackColor=clBlue; do printf '"%s"="%s"\n' "${v%%=*}" "${v#*=}"; done
} >"$linux_hive"
NUPE_REGISTRY="$linux_hive" "$linux_nupe" /c >"$work/linux.log" 2>&1 &
linux_pid=$!
qt=$(window_of '設定')
if [ -z "$qt" ]; then
  fail "the Linux dialog did not show"
else
  client_of "$qt"
  sleep 0.5
  xdotool windowfocus --sync "$qt" 2>/dev/null
  keys
  clicks
  xdotool key Return
fi
for _ in $(seq 1 100); do kill -0 $linux_pid 2>/dev/null || break; sleep 0.1; done
kill $linux_pid 2>/dev/null
wait $linux_pid 2>/dev/null
sed -n 's/^"\([^"]*\)"="\(.*\)"$/\1=\2/p' "$linux_hive" | sort >"$work/linux.values"

wine reg delete 'HKCU\Software\Tamvek' /f >/dev/null 2>&1
for v in $prestored; do wine reg add "$section" /v "${v%%=*}" /t REG_SZ /d "${v#*=}" /f >/dev/null 2>&1; done
if start_dialog choices; then
  keys
  at 168 284   # BackgroundColorButton
  chooser=$(window_of '色')
  if [ -z "$chooser" ]; then
    fail "背景色 showed no colour dialog"
  else
    eval "$(xdotool getwindowgeometry --shell "$chooser")"
    xdotool mousemove $((X + 140)) $((Y + 123)) click 1   # blue
    sleep 0.3
    xdotool mousemove $((X + 54)) $((Y + 304)) click 1    # OK
    gone '色' || fail "OK left the colour dialog up"
  fi
  clicks
  shot choices
  # The focus is on a radio button: Enter presses OK.
  end_dialog choices Return
fi
values >"$work/windows.values"
for want in Count=495 Speed=3 Houkou=2 Jishin=1 Korobu=0 NupeColor=0x000080FF Fuchi=1 BackColor=clBlue \
    NowMode=0 Desktop=0 D_Width=1024 D_Height=768 D_Bit=32; do
  grep -qx "$want" "$work/windows.values" || fail "nupe.scr stored $(grep "^${want%%=*}=" "$work/windows.values"), not $want"
done
if [ "$(wc -l <"$work/windows.values")" != 16 ] || ! cmp -s "$work/linux.values" "$work/windows.values"; then
  fail "the registry holds other texts than the Linux dialog's hive:"
  diff "$work/linux.values" "$work/windows.values" >&2
else
  echo "wine reg query after OK: $(tr '\n' ' ' <"$work/windows.values")"
fi

[ $failures = 0 ] || exit 1
echo "nupe.scr /c under Wine: all checks passed; screenshots in $shots"

#!/usr/bin/env bash
# nupe.scr under Wine, on the private Xvfb of run-test.sh (1024x768x24):
# the password answer, one instance at a time, the saver over its background
# colour and over the desktop, what ends it (keys, clicks, the mouse, the
# system's close, the session's end, a quit message) and what does not (the
# system's request to start a screen saver), and what the settings store
# writes to the registry beside what it writes to the Linux hive file.
#   wine_saver.sh NUPE_SCR STORE_PROBE_EXE LINUX_STORE_PROBE SYSCOMMAND_PROBE_EXE
#                 FOCUS_PROBE_EXE SCREEN_PROBE_EXE
# With NUPE_WINE_SHOTS set, the screenshots are kept in that folder.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
scr=$1
probe_exe=$2
probe_linux=$3
syscommand=$4
focus=$5
screen_probe=$6
work=$wine_work
wine_start

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
shot() {  # shot NAME: the whole screen as $work/NAME.png
  import -window root "$work/$1.png"
  [ -n "${NUPE_WINE_SHOTS:-}" ] && mkdir -p "$NUPE_WINE_SHOTS" && cp "$work/$1.png" "$NUPE_WINE_SHOTS/"
}
# share PICTURE COLOUR: the fraction of the picture's pixels of that colour.
share() { convert "$work/$1.png" -fill white -opaque "$2" -fill black +opaque white -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# describe PICTURE: its commonest colours, for a failure's message.
describe() {
  convert "$work/$1.png" -format %c histogram:info:- 2>/dev/null | sort -rn | head -n 4 |
    awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $NF }'
}
# windows: every visible top-level window, with its title and place.
windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "window $id '$(xdotool getwindowname "$id" 2>/dev/null)' $(xdotool getwindowgeometry "$id" 2>/dev/null | tr -s ' \n' ' ')"
  done
}
saver_window() { xdotool search --onlyvisible --name '^ぬぺ$' getwindowgeometry 2>/dev/null | grep -c 1024x768; }

# The message box's text as Wine's own message box code took it in: its
# trace prints it as UTF-16 code units.
box_text() {
  python3 - "$work/$1.log" <<'PY'
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', log)
if m:
    text = re.sub(r'\\([0-9a-f]{4})', lambda u: chr(int(u.group(1), 16)), m.group(1))
    print(text)
PY
}

# 0. The screen as GetSystemMetrics, GetDeviceCaps and EnumDisplaySettingsA
# give it: Xvfb's 1024x768 at 24 bits is 32 bits per pixel, as Windows
# counts it, and the list holds that mode.
wine "$screen_probe" | tr -d '\r' >"$work/screen.txt"
grep -qx 'screen 1024 768 32' "$work/screen.txt" || fail "the screen is $(head -n1 "$work/screen.txt")"
grep -qx 'mode 1024 768 32' "$work/screen.txt" || fail "the modes lack 1024x768x32: $(tr '\n' ' ' <"$work/screen.txt")"

# 1. /a: the password box, captioned with the program's title; Enter ends it.
WINEDEBUG=+msgbox wine_run_bg password "$scr" /a
box=$(wine_wait_window 'ぬぺ' 60)
if [ -z "$box" ]; then
  fail "/a showed no box titled ぬぺ"
else
  text=$(box_text password)
  [ "$text" = "パスワードは対応していません。" ] || fail "/a showed '$text'"
  shot password

  # 2. A second start while the first runs ends at once, showing nothing.
  start=$(date +%s)
  wine_run_bg second "$scr" /s
  rc=$(wine_wait_exit second 30)
  [ "$rc" = 0 ] || fail "the second start gave '$rc', not exit code 0"
  [ "$(saver_window)" = 0 ] || fail "the second start showed a saver window"
  echo "second start ended after $(($(date +%s) - start)) s with exit code $rc"

  xdotool key Return
fi
rc=$(wine_wait_exit password 20)
[ "$rc" = 0 ] || fail "/a after Enter: '$rc', not exit code 0"
[ -z "$(wine_wait_window 'ぬぺ' 1)" ] || fail "/a left a window behind"

# run_saver NAME CHECK once|again END...: /s until CHECK (a command) holds
# for a screenshot named NAME, then the command END; the saver must end with
# exit code 0. Keys, clicks and movements end it only from its eleventh frame
# on, which a loaded machine may not have reached yet: "again" repeats END
# every second until the saver ends.
run_saver() {
  local name=$1 check=$2 repeat=$3 seen=0 rc
  shift 3
  wine_run_bg "$name" "$scr" /s
  for _ in $(seq 1 120); do
    sleep 0.5
    [ -s "$work/$name.rc" ] && break
    shot "$name"
    if $check "$name"; then
      seen=1
      break
    fi
  done
  if [ $seen = 0 ]; then
    if [ -s "$work/$name.rc" ]; then
      fail "$name: the saver ended with '$(cat "$work/$name.rc")' before the crowd showed as expected"
      tail -n 20 "$work/$name.log" >&2
    else
      fail "$name: the crowd never showed as expected (the last screen: $(describe "$name"))"
      windows >&2
    fi
  fi
  "$@"
  rc=$(wine_wait_exit "$name" 1)
  if [ "$repeat" = again ]; then
    for _ in $(seq 1 20); do
      [ "$rc" = running ] || break
      "$@"
      rc=$(wine_wait_exit "$name" 1)
    done
  fi
  [ "$rc" = running ] && rc=$(wine_wait_exit "$name" 20)
  [ "$rc" = 0 ] || fail "$name: '$*' gave '$rc', not exit code 0"
  if [ "$rc" = running ]; then
    wineserver -k  # nothing of this run may reach the next
    wineserver -w
  fi
}

# box NAME TEXT ARGS...: nupe.scr ARGS shows TEXT in a box captioned ぬぺ;
# Enter ends the run with exit code 0.
box() {
  local name=$1 want=$2 text rc
  shift 2
  WINEDEBUG=+msgbox wine_run_bg "$name" "$scr" "$@"
  if [ -z "$(wine_wait_window 'ぬぺ' 60)" ]; then
    fail "$*: no box titled ぬぺ"
  else
    text=$(box_text "$name")
    [ "$text" = "$want" ] || fail "$*: the box said '$text'"
    xdotool key Return
  fi
  rc=$(wine_wait_exit "$name" 20)
  [ "$rc" = 0 ] || fail "$*: '$rc' after Enter, not exit code 0"
}

# 3. Nothing stored: white figures on black. Afterwards the maker key
# exists and the section does not (reading never makes it).
crowd_on() {  # crowd_on NAME COLOUR: mostly COLOUR, some white figures, nothing else
  local back white glyphs
  back=$(share "$1" "$2")
  white=$(share "$1" white)
  glyphs=$(share "$1" aqua)
  above "$back" 0.9 && above "$white" 0.0005 &&
    awk -v a="$back" -v b="$white" -v c="$glyphs" 'BEGIN { exit !(a + b + c > 0.99999) }'
}
on_black() { crowd_on "$1" black; }
run_saver defaults on_black again xdotool mousemove_relative 40 30
wine reg query 'HKCU\Software\Tamvek' >/dev/null 2>&1 || fail "the saver left no maker key"
wine reg query 'HKCU\Software\Tamvek\NupeScr' >/dev/null 2>&1 && fail "the saver made the section"

# 4. BackColor navy, and Count as reg add sets a number: a REG_DWORD of 200,
# read as that number (no error box), for this and the runs after it.
wine reg add 'HKCU\Software\Tamvek\NupeScr' /v BackColor /t REG_SZ /d clNavy /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Tamvek\NupeScr' /v Count /t REG_DWORD /d 200 /f >/dev/null 2>&1
on_navy() { crowd_on "$1" navy; }
run_saver navy on_navy again xdotool key space
# The system's request to start its screen saver is swallowed while the
# saver runs; any other system command goes on to the system, which closes
# the window for SC_CLOSE. (On a loaded machine Wine has been seen to lose
# the close now and then: it is sent again while the saver runs.)
screensave_checked=0
system_commands() {
  local answer
  if [ $screensave_checked = 0 ]; then
    screensave_checked=1
    answer=$(wine "$syscommand" screensave | tr -d '\r')
    [ "$answer" = 0 ] || fail "SC_SCREENSAVE was answered '$answer'"
    sleep 1
    [ -s "$work/commands.rc" ] && fail "SC_SCREENSAVE ended the saver"
  else
    echo "SC_CLOSE sent again"
  fi
  wine "$syscommand" close >/dev/null
}
run_saver commands on_navy again system_commands
run_saver click on_navy again xdotool click 1
# The session's end and a quit message to the saver's thread end it at
# once, whatever frame it is at; the session is let end (the answer TRUE).
end_session() {
  local answer
  answer=$(wine "$syscommand" endsession | tr -d '\r')
  [ "$answer" = 1 ] || fail "WM_QUERYENDSESSION was answered '$answer'"
}
run_saver endsession on_navy again end_session
run_saver quit on_navy again wine "$syscommand" quit
# Another program taking the foreground loses the display: the flip finds
# the primary surface lost and restores it, and the saver ends once the
# restore succeeds (Wine's copies keep working meanwhile).
WINEDEBUG=+ddraw run_saver lost on_navy once wine "$focus" 2000
grep -a -q 'ddraw_surface1_Restore' "$work/lost.log" || fail "a lost display was never restored"

# A 16-bit mode: the surfaces are 5-6-5, their device contexts meet our
# 16-bit pixels, and the background is BackColor as 5-6-5 shows it
# (red 0x99, green 0x66, blue 0x33 become 156, 101, 49).
for value in "NowMode 0" "D_Width 1024" "D_Height 768" "D_Bit 16" "BackColor 0x00336699"; do
  # shellcheck disable=SC2086  # the value's name and data become $1 and $2
  set -- $value
  wine reg add 'HKCU\Software\Tamvek\NupeScr' /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1
done
on_565() { crowd_on "$1" 'rgb(156,101,49)'; }
run_saver depth16 on_565 again xdotool key space
wine reg delete 'HKCU\Software\Tamvek\NupeScr' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Tamvek\NupeScr' /v BackColor /t REG_SZ /d clNavy /f >/dev/null 2>&1

# 5. Desktop on: the crowd over the picture the desktop showed at the start.
convert -size 1024x768 gradient:'#208020'-'#d0d060' -fill '#a02020' -draw 'rectangle 100,100 400,300' \
  -depth 8 "$work/root-picture.png"
display -window root "$work/root-picture.png"
wine reg add 'HKCU\Software\Tamvek\NupeScr' /v Desktop /t REG_SZ /d 1 /f >/dev/null 2>&1
over_desktop() {
  local differ
  # Wine's presentation moves some channels of the gradient by one step;
  # the figures and glyphs differ by far more, and cover a few per cent.
  differ=$(compare -metric AE -fuzz 1% "$work/root-picture.png" "$work/$1.png" null: 2>&1)
  above "$differ" 200 && above 40000 "$differ"
}
run_saver desktop over_desktop again xdotool key space

# 6. An unreadable colour is shown by the standard exception display and
# ends the run (the dialog has its own test, wine_dialog.sh).
wine reg add 'HKCU\Software\Tamvek\NupeScr' /v NupeColor /t REG_SZ /d bogus /f >/dev/null 2>&1
box badcolour "'bogus' は整数ではありません" /s
wine reg delete 'HKCU\Software\Tamvek\NupeScr' /v NupeColor /f >/dev/null 2>&1
# A type that cannot be a number is the data-type error.
wine reg add 'HKCU\Software\Tamvek\NupeScr' /v Count /t REG_BINARY /d c8000000 /f >/dev/null 2>&1
box badtype "'Count' のデータ型が不正です" /s
wine reg delete 'HKCU\Software\Tamvek\NupeScr' /v Count /f >/dev/null 2>&1

# 7. A display mode the display cannot take ends in the set-up's one error
# box; Enter ends the run with exit code 0.
for value in "NowMode 0" "D_Width 1234" "D_Height 567"; do
  # shellcheck disable=SC2086  # the value's name and data become $1 and $2
  set -- $value
  wine reg add 'HKCU\Software\Tamvek\NupeScr' /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1
done
WINEDEBUG=+msgbox wine_run_bg badmode "$scr" /s
if [ -z "$(wine_wait_window ERROR 60)" ]; then
  fail "an impossible mode showed no box titled ERROR"
else
  text=$(box_text badmode)
  [ "$text" = "DirectDrawの初期化に失敗しました。" ] || fail "an impossible mode showed '$text'"
  xdotool key Return
fi
rc=$(wine_wait_exit badmode 20)
[ "$rc" = 0 ] || fail "an impossible mode ended with '$rc', not exit code 0"

# 8. What the store writes: the same names, types and texts as in the hive
# file the Linux store writes (reg query lists them in an order of its own).
wine reg delete 'HKCU\Software\Tamvek' /f >/dev/null 2>&1
wine "$probe_exe" || fail "store-probe.exe failed"
wine reg query 'HKCU\Software\Tamvek\NupeScr' | tr -d '\r' |
  awk 'NF >= 2 && $2 ~ /^REG_/ { v = $3; for (i = 4; i <= NF; ++i) v = v " " $i; print $1 "=" $2 ":" v }' |
  sort >"$work/windows.values"
NUPE_REGISTRY="$work/linux.reg" "$probe_linux" || fail "the Linux store-probe failed"
sed -n 's/^"\([^"]*\)"="\(.*\)"$/\1=REG_SZ:\2/p' "$work/linux.reg" | sort >"$work/linux.values"
if [ "$(wc -l <"$work/windows.values")" != 16 ] || ! cmp -s "$work/linux.values" "$work/windows.values"; then
  fail "the registry holds other values than the hive file:"
  diff "$work/linux.values" "$work/windows.values" >&2
else
  echo "wine reg query: $(tr '\n' ' ' <"$work/windows.values")"
fi

[ $failures = 0 ] || exit 1
echo "nupe.scr under Wine: all checks passed"

#!/usr/bin/env bash
# nupe.scr on two monitors under Wine. Wine's X11 driver lists monitors
# from RandR or, without it, from Xinerama; Xvfb has one RandR output, and
# its Xinerama screens all lie at 0, 0. So the monitors come from Xephyr
# (on the private Xvfb of run-test.sh): two Xinerama screens side by side,
# 640 x 480 and 480 x 360, which Wine lists as two monitors when told not
# to use RandR. The saver then draws a crowd on each, in DirectDraw's
# exclusive mode on the primary and in a window of its own on the other,
# until a key ends it on both.
#   wine_monitors.sh NUPE_SCR SCREEN_PROBE_EXE
# Screenshots go to $NUPE_BINARY_DIR/tests/windows/screens/.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
scr=$1
screen_probe=$2
work=$wine_work
shots="${NUPE_BINARY_DIR:-$work}/tests/windows/screens"
mkdir -p "$shots"
if ! command -v Xephyr >/dev/null; then
  echo "SKIPPED: Xephyr is not installed (scripts/install-deps.sh installs xserver-xephyr)" >&2
  exit 77
fi
Xephyr +xinerama -screen 640x480x24 -screen 480x360x24 -noreset -nolisten tcp -displayfd 3 \
  3>"$work/xephyr.display" >"$work/xephyr.log" 2>&1 &
xephyr=$!
for _ in $(seq 1 100); do
  [ -s "$work/xephyr.display" ] && break
  sleep 0.05
done
if [ ! -s "$work/xephyr.display" ]; then
  echo "FAIL: Xephyr did not start: $(cat "$work/xephyr.log")" >&2
  exit 1
fi
DISPLAY=":$(head -n1 "$work/xephyr.display")"
export DISPLAY
stop_xephyr() {
  wine_stop
  kill "$xephyr" 2>/dev/null
  wait "$xephyr" 2>/dev/null
}
trap stop_xephyr EXIT
wine_start
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -k
wineserver -w

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# share PICTURE COLOUR: the fraction of the picture's pixels of that colour.
share() { convert "$work/$1.png" -fill white -opaque "$2" -fill black +opaque white -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# The two monitors as the program's video lists them, the primary first.
wine "$screen_probe" | tr -d '\r' | grep '^monitor' >"$work/monitors.txt"
if [ "$(cat "$work/monitors.txt")" != "$(printf 'monitor 0 0 640 480\nmonitor 640 0 480 360')" ]; then
  fail "the monitors: $(tr '\n' '|' <"$work/monitors.txt")"
fi

# crowds NAME: each monitor's part of the screen mostly black with some
# white figures (the primary's at 0, 0, the other's at 640, 0).
crowds() {
  convert "$work/$1.png" -crop 640x480+0+0 +repage "$work/$1-primary.png"
  convert "$work/$1.png" -crop 480x360+640+0 +repage "$work/$1-other.png"
  local part
  for part in primary other; do
    above "$(share "$1-$part" black)" 0.85 && above "$(share "$1-$part" white)" 0.0005 || return 1
  done
}
wine_run_bg saver "$scr" /s
seen=0
for _ in $(seq 1 120); do
  sleep 0.5
  [ -s "$work/saver.rc" ] && break
  import -window root "$work/saver.png"
  if crowds saver; then
    seen=1
    break
  fi
done
cp "$work/saver.png" "$shots/wine-monitors.png" 2>/dev/null
[ $seen = 1 ] || fail "no crowd on both monitors ($(tail -n 3 "$work/saver.log" 2>/dev/null))"
# Two crowds of their own: the two pictures differ.
convert "$work/saver-primary.png" -crop 480x360+0+0 +repage "$work/saver-primary-part.png"
differ=$(compare -metric AE "$work/saver-primary-part.png" "$work/saver-other.png" null: 2>&1)
above "$differ" 100 || fail "the monitors show the same picture ($differ pixels differ)"
rc=running
for _ in $(seq 1 20); do
  xdotool key space
  rc=$(wine_wait_exit saver 1)
  [ "$rc" = running ] || break
done
[ "$rc" = 0 ] || fail "the saver on two monitors ended with '$rc'"

[ $failures = 0 ] || exit 1
echo "nupe.scr on two monitors under Wine: a crowd on each; screenshot in $shots"

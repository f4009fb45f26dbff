#!/usr/bin/env bash
# On a screen of several monitors (a 3840 x 1080 Xvfb split with `xrandr
# --setmonitor`), the windows of the program's own open on the primary
# monitor, centred on it: the configuration dialog, its credits card, and
# the preview card of `/p 0`, which has no host to sit in.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

# The primary in the middle, neither leftmost nor at the top-left of the
# screen: a window centred on the whole screen, or at 0,0, is off it.
xrandr --setmonitor A 1280/338x1024/270+0+0 none >/dev/null
xrandr --setmonitor '*B' 1600/423x900/238+1280+100 screen >/dev/null
xrandr --setmonitor C 960/254x1080/286+2880+0 none >/dev/null
px=1280 py=100 pw=1600 ph=900

centred() {  # centred NAME W H: the visible window of that title sits at the primary's centre
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  [ -n "$id" ] || { fail "no window '$1'"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$id")"
  local want_x=$((px + (pw - $2) / 2)) want_y=$((py + (ph - $3) / 2))
  if [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ] && [ "$X" = "$want_x" ] && [ "$Y" = "$want_y" ]; then
    pass "'$1' at $X,$Y, centred on the primary monitor"
  else
    fail "'$1' is ${WIDTH}x$HEIGHT at $X,$Y, not $2x$3 at $want_x,$want_y"
  fi
}

"$NUPE" /c &
pid=$!
if centred '設定' 498 314; then
  sleep 0.5
  # The information button opens the card.
  xdotool mousemove $((X + 272)) $((Y + 292)) click 1
  centred 'クレジット' 352 116
  import -window root "$NUPE_BINARY_DIR/tests/host/primary-monitor.png"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

"$NUPE" /p 0 &
pid=$!
centred 'Form3' 146 108
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
finish

#!/usr/bin/env bash
# The real program in saver mode on a 3840 x 1080 Xvfb split into monitors
# with `xrandr --setmonitor`, looked at from outside: a crowd on every
# monitor, each over its own rectangle of the desktop, and one ending for all.
#   monitors_e2e.sh side_by_side|three_sizes|primary_on_the_right|scaled_primary
# Screenshots stay in <build>/tests/saver/shots/monitors-<case>/ for a person
# to see (each monitor's part as monitor-N.png, N = 0 for the primary).
set -euo pipefail
name=$1
nupe=$NUPE_BINARY_DIR/host/nupe
probe=$NUPE_SOURCE_DIR/tests/saver/xprobe.py
shots=$NUPE_BINARY_DIR/tests/saver/shots/monitors-$name
rm -rf "$shots"
mkdir -p "$shots"

fail() {
  echo "FAIL ($name): $*" >&2
  exit 1
}

read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
{ [ "$W" = 3840 ] && [ "$H" = 1080 ]; } || fail "the test screen is ${W}x${H}, not 3840x1080"

# "WxH+X+Y" of every monitor, the primary first, as the layout makes them.
case "$name" in
side_by_side | scaled_primary)
  xrandr --setmonitor '*L' 1920/508x1080/286+0+0 screen
  xrandr --setmonitor R 1920/508x1080/286+1920+0 none
  monitors=(1920x1080+0+0 1920x1080+1920+0)
  ;;
three_sizes)
  xrandr --setmonitor A 1280/338x1024/270+0+0 none
  xrandr --setmonitor '*B' 1920/508x1080/286+1280+0 screen
  xrandr --setmonitor C 640/169x480/127+3200+300 none
  monitors=(1920x1080+1280+0 1280x1024+0+0 640x480+3200+300)
  ;;
primary_on_the_right)
  xrandr --setmonitor L 1920/508x1080/286+0+0 none
  xrandr --setmonitor '*R' 1920/508x1080/286+1920+0 screen
  monitors=(1920x1080+1920+0 1920x1080+0+0)
  ;;
*)
  fail "unknown case"
  ;;
esac
xrandr --listmonitors

hive() {
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'
    for pair in "$@"; do printf '"%s"="%s"\n' "${pair%%=*}" "${pair#*=}"; done
  } >"$NUPE_REGISTRY"
}

saver=""
mover=""
cleanup() {
  if [ -n "$mover" ]; then kill "$mover" 2>/dev/null || true; fi
  if [ -n "$saver" ]; then kill "$saver" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT

# The desktop: no two places alike, so that a shifted, squeezed or borrowed
# picture shows (red to blue downwards, green across, a fine checkerboard).
convert -size "${W}x${H}" gradient:'#FF0000-#0000FF' \( -size "${H}x${W}" gradient:'#000000-#00FF00' -rotate 90 \) \
  -compose plus -composite \( -size "${W}x${H}" pattern:checkerboard \) -compose multiply -composite -depth 8 \
  "$shots/desktop.png"
display -window root "$shots/desktop.png" || true

start_saver() {
  xdotool mousemove 100 100
  import -window root "$shots/root.png"
  "$nupe" /s &
  saver=$!
  # Up and drawing on every monitor: no monitor shows the desktop any more.
  for _ in $(seq 1 100); do
    sleep 0.1
    kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself"
    import -window root "$shots/probe.png"
    local still=0
    for m in "${monitors[@]}"; do
      [ "$(part_differs probe root "$m")" = 0 ] && still=1
    done
    [ "$still" = 0 ] && return 0
  done
  fail "the saver never showed a frame on every monitor"
}

expect_exit() {
  for _ in $(seq 1 50); do
    if ! kill -0 "$saver" 2>/dev/null; then
      local rc=0
      wait "$saver" || rc=$?
      saver=""
      [ "$rc" = 0 ] || fail "exit code $rc, want 0"
      return 0
    fi
    sleep 0.1
  done
  fail "the saver did not end: $1"
}

shot() { import -window root "$shots/$1.png"; }

# Pixels of rectangle $3 (WxH+X+Y) that differ between two shots.
part_differs() {
  convert "$shots/$1.png" -crop "$3" +repage "$shots/part-a.png"
  convert "$shots/$2.png" -crop "$3" +repage "$shots/part-b.png"
  compare -metric AE -precision 12 "$shots/part-a.png" "$shots/part-b.png" null: 2>&1 || true
}

# Pixels of rectangle $2 of shot $1 that have exactly the colour $3 (RRGGBB).
part_pixels_of() {
  convert "$shots/$1.png" -crop "$2" +repage -alpha off -fill black +opaque "#$3" -fill white -opaque "#$3" \
    -precision 12 -format "%[fx:round(mean*w*h)]" info:
}

area() { local s=${1%%+*}; echo $((${s%x*} * ${s#*x})); }

case "$name" in
side_by_side | primary_on_the_right)
  # Over the desktop: every monitor shows its own rectangle of it, one to
  # one, with figures over it. With Jishin (on the right) the pointer is
  # pinned at the primary's centre.
  if [ "$name" = side_by_side ]; then hive Desktop=1 Count=60; else hive Desktop=1 Count=60 Jishin=1; fi
  start_saver
  sleep 1
  shot crowd
  i=0
  for m in "${monitors[@]}"; do
    convert "$shots/crowd.png" -crop "$m" +repage "$shots/monitor-$i.png"
    d=$(part_differs crowd root "$m")
    echo "monitor $i ($m): $d of $(area "$m") pixels differ from its rectangle of the desktop"
    [ "$d" -gt 300 ] || fail "no crowd on monitor $i"
    [ "$d" -lt $(($(area "$m") / 20)) ] || fail "monitor $i does not show its own rectangle of the desktop"
    i=$((i + 1))
  done
  python3 "$probe" cursor-hidden || fail "the pointer is visible"
  if [ "$name" = primary_on_the_right ]; then
    eval "$(xdotool getmouselocation --shell)"
    [ "$X,$Y" = "2880,540" ] || fail "the pointer is at $X,$Y, not at the primary's centre 2880,540"
    # Held 10 pixels right of the centre, where every frame pins it, the
    # pointer shakes every monitor's desktop 5 pixels to the right.
    (while :; do xdotool mousemove 2890 540; sleep 0.01; done) &
    mover=$!
    shaken=0
    for look in 1 2 3 4 5 6; do
      sleep 0.3
      shot "shaken-$look"
      all=1
      for m in "${monitors[@]}"; do
        size=${m%%+*}
        at=${m#*+}
        mw=${size%x*} mh=${size#*x} mx=${at%+*} my=${at#*+}
        convert "$shots/shaken-$look.png" -crop "$((mw - 5))x${mh}+$((mx + 5))+${my}" +repage "$shots/part-a.png"
        convert "$shots/root.png" -crop "$((mw - 5))x${mh}+${mx}+${my}" +repage "$shots/part-b.png"
        d=$(compare -metric AE -precision 12 "$shots/part-a.png" "$shots/part-b.png" null: 2>&1 || true)
        echo "look $look, monitor $m: $d pixels off its desktop shifted 5 to the right"
        [ "$d" -lt $((mw * mh / 20)) ] || all=0
      done
      [ "$all" = 1 ] && shaken=1 && break
    done
    kill "$mover"
    wait "$mover" 2>/dev/null || true
    mover=""
    [ "$shaken" = 1 ] || fail "no screenshot shows every monitor's desktop 5 pixels to the right"
  fi
  if [ "$name" = side_by_side ]; then
    # A key ends every monitor's saver at once: the desktop is back everywhere.
    xdotool key space
  else
    # A click does, with the pointer on the monitor that is not the primary.
    xdotool mousemove 500 500 click 1
  fi
  expect_exit "the end request"
  shot after
  [ "$(compare -metric AE "$shots/after.png" "$shots/root.png" null: 2>&1 || true)" = 0 ] ||
    fail "a monitor still shows the saver after the end"
  ;;
three_sizes)
  # A crowd of its own on each monitor of its own size, over the background
  # colour; a movement on the smallest monitor ends them all.
  hive Count=100 BackColor=clNavy
  start_saver
  sleep 1
  shot crowd
  i=0
  for m in "${monitors[@]}"; do
    convert "$shots/crowd.png" -crop "$m" +repage "$shots/monitor-$i.png"
    navy=$(part_pixels_of crowd "$m" 000080)
    white=$(part_pixels_of crowd "$m" FFFFFF)
    echo "monitor $i ($m): navy $navy, white $white of $(area "$m")"
    [ "$navy" -gt $(($(area "$m") * 85 / 100)) ] || fail "the background does not fill monitor $i"
    [ "$white" -gt 300 ] || fail "no crowd on monitor $i"
    i=$((i + 1))
  done
  # Outside every monitor the root is left alone.
  [ "$(part_differs crowd root 640x300+3200+0)" = 0 ] || fail "the saver drew outside the monitors"
  sleep 1
  xdotool mousemove 3500 500
  sleep 0.5
  xdotool mousemove_relative 5 0
  expect_exit "a movement on the smallest monitor"
  ;;
scaled_primary)
  # NowMode off at 3840 x 1080: the primary shows that mode scaled into its
  # 1920 x 1080 with bars above and below; the other monitor keeps its own
  # size. The desktop is off, as for any mode of the settings' own.
  hive NowMode=0 D_Width=3840 D_Height=1080 D_Bit=32 Desktop=1 BackColor=clNavy Count=100
  start_saver
  sleep 1
  shot crowd
  convert "$shots/crowd.png" -crop 1920x1080+0+0 +repage "$shots/monitor-0.png"
  convert "$shots/crowd.png" -crop 1920x1080+1920+0 +repage "$shots/monitor-1.png"
  top=$(part_pixels_of crowd 1920x270+0+0 000000)
  bottom=$(part_pixels_of crowd 1920x270+0+810 000000)
  picture=$(part_pixels_of crowd 1920x540+0+270 000080)
  other=$(part_pixels_of crowd 1920x1080+1920+0 000080)
  echo "primary: black bars $top and $bottom of $((1920 * 270)) each, navy $picture of $((1920 * 540)); other: navy $other"
  { [ "$top" = $((1920 * 270)) ] && [ "$bottom" = $((1920 * 270)) ]; } || fail "no black bars on the primary"
  [ "$picture" -gt $((1920 * 540 * 85 / 100)) ] || fail "the mode's picture does not fill the primary between the bars"
  [ "$other" -gt $((1920 * 1080 * 85 / 100)) ] || fail "the other monitor is not at its own size"
  xdotool key Escape
  expect_exit "a key press"
  ;;
esac
echo "ok ($name)"

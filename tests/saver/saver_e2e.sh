#!/usr/bin/env bash
# The real program in saver mode on the test's own X server, looked at from
# outside: screenshots, the pointer, keys and buttons, the X screen saver.
#   saver_e2e.sh crowd|desktop|mouse|jishin|korobu|screensaver
# Screenshots stay in <build>/tests/saver/shots/<case>/ for a person to see.
set -euo pipefail
name=$1
nupe=$NUPE_BINARY_DIR/host/nupe
probe=$NUPE_SOURCE_DIR/tests/saver/xprobe.py
shots=$NUPE_BINARY_DIR/tests/saver/shots/$name
rm -rf "$shots"
mkdir -p "$shots"
read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

fail() {
  echo "FAIL ($name): $*" >&2
  exit 1
}

# The saver's options, straight into the hive file.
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

start_saver() {
  xdotool mousemove $((W / 3)) $((H / 3))
  "$nupe" /s &
  saver=$!
  # Up and drawing: the screen is no longer the root window's picture.
  import -window root "$shots/root.png"
  for _ in $(seq 1 100); do
    sleep 0.1
    kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself"
    import -window root "$shots/probe.png"
    [ "$(compare -metric AE "$shots/root.png" "$shots/probe.png" null: 2>&1 || true)" != 0 ] && return 0
  done
  fail "the saver never showed a frame"
}

expect_running() {
  sleep "${1:-0}"
  kill -0 "$saver" 2>/dev/null || fail "the saver ended: $2"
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

# How many pixels of the picture have exactly this colour (RRGGBB).
pixels_of() {
  convert "$shots/$1.png" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -format "%[fx:round(mean*w*h)]" info:
}

# Pixels that differ between two pictures (or parts of them).
differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# A picture to stand for the user's desktop: fine detail that any shift shows.
desktop_picture() {
  convert -size "${W}x${H}" pattern:checkerboard -fill '#C04000' -draw "rectangle 40,40 300,200" \
    -fill '#00A000' -draw "circle 600,400 700,450" "$shots/desktop.png"
  display -window root "$shots/desktop.png" || true
}

# Figures (white on the screen) taller than 25 pixels: people on their feet.
upright() {
  convert "$shots/$1.png" -alpha off "$shots/$1.ppm"
  python3 "$probe" blobs "$shots/$1.ppm" FFFFFF | awk '$4 > 25 { n++ } END { print n + 0 }'
}

case "$name" in
crowd)
  hive Count=50 BackColor=clNavy
  start_saver
  sleep 1
  shot crowd
  navy=$(pixels_of crowd 000080)
  white=$(pixels_of crowd FFFFFF)
  echo "navy $navy, white $white of $((W * H))"
  [ "$navy" -gt $((W * H * 85 / 100)) ] || fail "the background colour does not fill the screen"
  [ "$white" -gt 1500 ] || fail "too few figure pixels: $white"
  for corner in "0,0" "$((W - 1)),$((H - 1))"; do
    c=$(convert "$shots/crowd.png" -format "%[hex:u.p{$corner}]" info:)
    [ "${c:0:6}" = 000080 ] || echo "corner $corner is $c (a figure there?)"
  done
  python3 "$probe" cursor-hidden || fail "the pointer is visible"
  sleep 1
  xdotool key space
  expect_exit "a key press"
  ;;
desktop)
  desktop_picture
  hive Desktop=1
  start_saver
  sleep 1
  shot over-desktop
  d=$(differ "$shots/desktop.png" "$shots/over-desktop.png")
  echo "$d pixels differ from the desktop picture"
  [ "$d" -gt 500 ] || fail "no figures over the desktop"
  [ "$d" -lt $((W * H / 20)) ] || fail "the desktop picture is not the background"
  xdotool click 1
  expect_exit "a click"
  ;;
mouse)
  hive
  start_saver
  # Input ends the saver from its eleventh frame on: under a loaded machine
  # a second after the first frame may still be too early.
  expect_running 2 "before any input"
  xdotool mousemove_relative 5 0
  expect_exit "a movement of 5 pixels"
  ;;
jishin)
  desktop_picture
  hive Jishin=1 Desktop=1 BackColor=clNavy Speed=10
  start_saver
  expect_running 1 "before any input"
  xdotool mousemove_relative 5 0
  expect_running 1 "a movement of 5 pixels with Jishin"
  # Keep the pointer 10 pixels right of the centre, where every frame pins
  # it: each frame shakes the desktop 5 pixels to the right.
  (while :; do xdotool mousemove $((W / 2 + 10)) $((H / 2)); sleep 0.01; done) &
  mover=$!
  shifted=0
  for i in 1 2 3 4 5 6; do
    sleep 0.3
    shot "shaken-$i"
    convert "$shots/shaken-$i.png" -crop "$((W - 5))x${H}+5+0" +repage "$shots/shaken-crop.png"
    convert "$shots/desktop.png" -crop "$((W - 5))x${H}+0+0" +repage "$shots/desktop-crop.png"
    as_shifted=$(differ "$shots/desktop-crop.png" "$shots/shaken-crop.png")
    as_is=$(differ "$shots/desktop.png" "$shots/shaken-$i.png")
    strip=$(convert "$shots/shaken-$i.png" -crop "5x${H}+0+0" +repage -alpha off -fill black +opaque '#000080' \
      -fill white -opaque '#000080' -format "%[fx:round(mean*w*h)]" info:)
    echo "shot $i: $as_shifted pixels off the shifted desktop, $as_is off the unshifted, strip navy $strip of $((5 * H))"
    if [ "$as_shifted" -lt $((W * H / 20)) ] && [ "$as_is" -gt $((W * H / 5)) ] && [ "$strip" -gt $((5 * H * 9 / 10)) ]; then
      shifted=1
      cp "$shots/shaken-$i.png" "$shots/shaken.png"
      break
    fi
  done
  kill "$mover"
  wait "$mover" 2>/dev/null || true
  mover=""
  [ "$shifted" = 1 ] || fail "no screenshot shows the desktop 5 pixels to the right"
  expect_running 0 "the shaking"
  xdotool key Escape
  expect_exit "a key press"
  ;;
korobu)
  hive Korobu=1 Count=8
  start_saver
  sleep 1
  shot before
  before=$(upright before)
  xdotool mousedown 1
  # A second later everyone is down. A figure that lies long enough may get
  # up on its own (a 2-in-500 chance a frame) and is knocked down again at
  # once, so up to twenty looks a little apart are allowed to find the moment.
  sleep 1
  fallen=99
  for i in $(seq 1 20); do
    shot "fallen-$i"
    fallen=$(upright "fallen-$i")
    echo "with the left button held, look $i: $fallen upright"
    [ "$fallen" = 0 ] && break
    sleep 0.1
  done
  xdotool mouseup 1
  expect_running 0 "a left click with Korobu"
  xdotool mousedown 3
  sleep 2.5
  shot risen
  risen=$(upright risen)
  xdotool mouseup 3
  echo "upright: $before before, $fallen with the left button held, $risen with the right one"
  [ "$before" -ge 4 ] || fail "the crowd was not on its feet to begin with"
  [ "$fallen" = 0 ] || fail "$fallen still upright with the left button held"
  [ "$risen" -ge 4 ] || fail "the right button did not get them up"
  expect_running 0.5 "a right click with Korobu"
  xdotool key Return
  expect_exit "a key press"
  ;;
screensaver)
  hive
  xset s 2 2
  start_saver
  sleep 4
  [ "$(python3 "$probe" screensaver)" = 0 ] || fail "the X screen saver came on over the saver"
  expect_running 0 "while idle"
  xdotool key space
  expect_exit "a key press"
  # With the saver gone the X screen saver does come on: the probe sees it.
  sleep 4
  [ "$(python3 "$probe" screensaver)" = 1 ] || fail "the X screen saver never came on, so the check above proves nothing"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "ok ($name)"

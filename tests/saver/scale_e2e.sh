#!/usr/bin/env bash
# The real program on a 3840 x 2160 Xvfb with the figures scaled, looked at
# from outside: every pixel of a figure is an N x N block, N as asked or as
# auto picks it from the monitor's physical size (RandR's, set with
# `xrandr --setmonitor`) or, where that is unknown, from its height.
#   scale_e2e.sh auto|unknown_size|three|hosted|desktop
# Screenshots stay in <build>/tests/saver/shots/scale-<case>/.
set -euo pipefail
name=$1
nupe=$NUPE_BINARY_DIR/host/nupe
shots=$NUPE_BINARY_DIR/tests/saver/shots/scale-$name
rm -rf "$shots"
mkdir -p "$shots"

fail() {
  echo "FAIL ($name): $*" >&2
  exit 1
}

read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
{ [ "$W" = 3840 ] && [ "$H" = 2160 ]; } || fail "the test screen is ${W}x${H}, not 3840x2160"

hive() {
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'
    for pair in "$@"; do printf '"%s"="%s"\n' "${pair%%=*}" "${pair#*=}"; done
  } >"$NUPE_REGISTRY"
}

run=""
cleanup() {
  if [ -n "$run" ]; then kill "$run" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT

shot() { import -window root "$shots/$1.png"; }

# Starts the program ("$@") and waits until the screen is no longer the
# root's picture.
start() {
  xdotool mousemove 100 100
  shot root
  "$nupe" "$@" &
  run=$!
  for _ in $(seq 1 100); do
    sleep 0.1
    kill -0 "$run" 2>/dev/null || fail "it ended by itself"
    shot probe
    [ "$(compare -metric AE "$shots/probe.png" "$shots/root.png" null: 2>&1 || true)" != 0 ] && return 0
  done
  fail "nothing was drawn"
}

# Pixels of image $1 that differ from it sampled down to one pixel in
# every $2 x $2 block and back up: 0 when it is made of such blocks.
off_blocks() {
  convert "$1" -sample "$((W / $2))x$((H / $2))!" -sample "${W}x${H}!" "$shots/blocks.png"
  compare -metric AE "$1" "$shots/blocks.png" null: 2>&1 || true
}

# The figures in shot $1 are N x N blocks, and not blocks of twice that.
expect_scale() {
  local n=$1 file=$2
  local off twice
  off=$(off_blocks "$file" "$n")
  twice=$(off_blocks "$file" $((n * 2)))
  echo "$name: $off pixels off ${n}x$n blocks, $twice off $((n * 2))x$((n * 2)) blocks"
  [ "$off" -le "${3:-0}" ] || fail "the figures are not ${n}x$n blocks"
  [ "$twice" -gt 1000 ] || fail "the figures are larger than $n times"
}

white_pixels() {
  convert "$1" -alpha off -fill black +opaque '#FFFFFF' -fill white -opaque '#FFFFFF' \
    -precision 12 -format "%[fx:round(mean*w*h)]" info:
}

case "$name" in
auto | hosted | desktop)
  xrandr --setmonitor '*big' 3840/508x2160/286+0+0 screen # 192 per inch
  ;;
unknown_size | three)
  xrandr --setmonitor '*big' 3840/0x2160/0+0+0 screen
  ;;
esac
xrandr --listmonitors

case "$name" in
auto | unknown_size | three)
  hive Count=150 BackColor=clNavy Fuchi=1
  scale=auto want=2
  [ "$name" = three ] && scale=3 want=3
  start /s --scale "$scale"
  sleep 1
  shot crowd
  [ "$(white_pixels "$shots/crowd.png")" -gt 5000 ] || fail "no crowd on the screen"
  expect_scale "$want" "$shots/crowd.png"
  xdotool key Escape
  ;;
hosted)
  hive Count=150 BackColor=clNavy
  start --root --scale auto
  sleep 1
  shot crowd
  [ "$(white_pixels "$shots/crowd.png")" -gt 5000 ] || fail "no crowd on the screen"
  expect_scale 2 "$shots/crowd.png"
  ;;
desktop)
  # A desktop with no two neighbours alike stays sharp under the figures:
  # what differs from it comes in 2 x 2 blocks.
  convert -size "${W}x${H}" gradient:'#FF0000-#0000FF' \( -size "${H}x${W}" gradient:'#000000-#00FF00' -rotate 90 \) \
    -compose plus -composite \( -size "${W}x${H}" pattern:checkerboard \) -compose multiply -composite -depth 8 \
    "$shots/desktop.png"
  display -window root "$shots/desktop.png" || true
  hive Count=150 Desktop=1
  start /s --scale auto
  sleep 1
  shot crowd
  compare "$shots/crowd.png" "$shots/root.png" -compose src -highlight-color white -lowlight-color black \
    "$shots/figures.png" || true
  [ "$(white_pixels "$shots/figures.png")" -gt 5000 ] || fail "no crowd on the desktop"
  # A figure's pixel may by chance have the desktop's colour there.
  expect_scale 2 "$shots/figures.png" 40
  xdotool key Escape
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "ok ($name)"

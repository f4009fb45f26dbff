#!/usr/bin/env bash
# The real program inside a headless sway (sway_session.sh), started as a
# user's session starts it: `nupe /s` by swayidle after a second of no
# input, natively on Wayland and with --backend x11 on sway's XWayland; and
# the dialog and a message box through Qt's Wayland plugin.
#   nupe_e2e.sh NUPE CASE
# CASE: wayland_idle | wayland_compositor_lost | xwayland_idle | xwayland_wtype |
#       xwayland_compositor_lost | qt_windows | xwayland_dialog | wayland_scale
# Screenshots stay in <build>/tests/wayland/shots/nupe_<case>/ for a person
# to see.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
nupe_program=$1
name=$2
case "$name" in xwayland_*) sway_xwayland=1 ;; esac
. "$here/sway_session.sh"
command -v swayidle >/dev/null 2>&1 || skip "swayidle is not installed (scripts/install-deps.sh installs it)"
keep=${NUPE_BINARY_DIR:-/tmp}/tests/wayland/shots/nupe_$name
rm -rf "$keep"
mkdir -p "$keep"

idle_pid=""
app_pid=""
fail() {
  echo "FAIL ($name): $*" >&2
  local log
  for log in "$session/home/saver.err" "$session/app.log"; do
    [ -s "$log" ] && sed -n 1,20p "$log" >&2
  done
  cp "$shots"/*.png "$keep/" 2>/dev/null
  exit 1
}
finish() {
  [ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null && wait "$idle_pid" 2>/dev/null
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  local pid
  pid=$(cat "$session/home/saver.pid" 2>/dev/null)
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  cp "$shots"/*.png "$keep/" 2>/dev/null
  sway_stop
}
trap finish EXIT

stage "$nupe_program"
nupe=$session/bin/$(basename "$nupe_program")

# What swayidle runs: the saver once (a key is input, after which swayidle
# would start it again a second later), its PID, stderr and exit code kept.
cat >"$session/bin/idle-saver" <<EOF
#!/bin/sh
[ -e "$session/home/started" ] && exit 0
: >"$session/home/started"
"$nupe" /s "\$@" 2>"$session/home/saver.err" &
echo \$! >"$session/home/saver.pid"
wait \$!
echo \$? >"$session/home/saver.rc"
EOF
chmod 0755 "$session/bin/idle-saver"

navy=000080 # clNavy

# swayidle starts the saver after a second without input; up once the bar
# is gone under it and its crowd is drawn on the primary output.
saver_by_swayidle() {
  start_as_user "$session/idle.log" swayidle -w timeout 1 "$session/bin/idle-saver $*"
  idle_pid=$started_pid
  local _
  for _ in $(seq 1 150); do
    sleep 0.1
    [ -e "$session/home/saver.rc" ] && fail "the saver ended by itself (exit code $(cat "$session/home/saver.rc"))"
    [ -s "$session/home/saver.pid" ] || continue
    shot HEADLESS-1 probe
    if [ "$(pixels_of probe "$bar_color")" = 0 ] && [ "$(pixels_of probe "$navy")" -gt 0 ]; then
      sleep 1.5 # past the frames in which input is ignored
      return 0
    fi
  done
  fail "swayidle's saver never covered the output"
}

expect_saver_exit() {
  local _
  for _ in $(seq 1 80); do
    if [ -e "$session/home/saver.rc" ]; then
      local rc
      rc=$(cat "$session/home/saver.rc")
      [ "$rc" = 0 ] || fail "exit code $rc, want 0 ($1)"
      kill "$idle_pid" 2>/dev/null
      wait "$idle_pid" 2>/dev/null
      idle_pid=""
      return 0
    fi
    sleep 0.1
  done
  fail "the saver did not end: $1"
}

# The crowd over navy on the whole of OUTPUT: nothing of the bar or the
# desktop left, and figures drawn.
expect_crowd() {
  local output=$1 shotname=$2 w=$3 h=$4
  shot "$output" "$shotname"
  local total=$((w * h)) bar desk navy_pixels
  bar=$(pixels_of "$shotname" "$bar_color")
  desk=$(pixels_of "$shotname" "$desk_color")
  navy_pixels=$(pixels_of "$shotname" "$navy")
  [ "$bar" = 0 ] || fail "$output: $bar pixels of the bar still show"
  [ "$desk" = 0 ] || fail "$output: $desk pixels of the desktop still show"
  [ "$navy_pixels" -gt $((total / 2)) ] || fail "$output: only $navy_pixels of $total pixels are the background"
  [ "$navy_pixels" -lt "$total" ] || fail "$output: no figure drawn"
  echo "ok: $output covered, $((total - navy_pixels)) pixels of figures"
}

# Two outputs covered, a third added mid-run gets a crowd of its own, then
# KEY_TOOL's key ends the run with exit code 0 and nothing on stderr.
idle_run() {
  local key_tool=$1
  shift
  local second third
  second=$(add_output 800x600)
  [ -n "$second" ] || fail "sway made no second output"
  sleep 0.5
  hive Count=50 BackColor=clNavy
  saver_by_swayidle "$@"
  expect_crowd HEADLESS-1 saver-1 1024 768
  expect_crowd "$second" saver-2 800 600
  third=$(add_output 640x480)
  [ -n "$third" ] || fail "sway made no third output"
  local _
  for _ in $(seq 1 30); do # the saver looks for new monitors once a second
    sleep 0.2
    shot "$third" added
    [ "$(pixels_of added "$bar_color")" = 0 ] && [ "$(pixels_of added "$navy")" -gt 150000 ] && break
  done
  expect_crowd "$third" added 640 480
  [ -e "$session/home/saver.rc" ] && fail "the saver ended when an output was added"
  case $key_tool in
    wtype) as_user wtype -s 500 x ;;
    xdotool) as_user xdotool key x ;;
  esac
  expect_saver_exit "a key from $key_tool"
  [ -s "$session/home/saver.err" ] && fail "stderr: $(cat "$session/home/saver.err")"
  echo "ok: $key_tool's key ended it with exit code 0"
}

compositor_lost() {
  local line=$1
  shift
  hive Count=20 BackColor=clNavy
  saver_by_swayidle "$@"
  kill "$sway_pid"
  wait "$sway_pid" 2>/dev/null
  sway_pid=""
  local _
  for _ in $(seq 1 50); do
    [ -e "$session/home/saver.rc" ] && break
    sleep 0.1
  done
  [ -e "$session/home/saver.rc" ] || fail "the saver did not end with its compositor"
  [ "$(cat "$session/home/saver.rc")" = 0 ] || fail "exit code $(cat "$session/home/saver.rc"), want 0"
  local lines
  lines=$(wc -l <"$session/home/saver.err")
  [ "$lines" = 1 ] || fail "$lines lines on stderr, want 1"
  grep -qxE "$line" "$session/home/saver.err" || fail "not the line for a lost display: $(cat "$session/home/saver.err")"
  echo "ok: $(cat "$session/home/saver.err")"
}

case "$name" in
  wayland_idle)
    sway_start 1024x768
    idle_run wtype
    ;;
  wayland_compositor_lost)
    sway_start 800x600
    compositor_lost "nupe lost its Wayland display $wayland_display and ends\\."
    ;;
  xwayland_idle)
    sway_start 1024x768
    xwayland_start
    idle_run xdotool --backend x11
    ;;
  wayland_scale)
    # A headless output reports no physical size: auto goes by its height,
    # 2 from 2000 lines, and every pixel of a figure is a 2 x 2 block.
    sway_start 2400x2000
    hive Count=150 BackColor=clNavy Fuchi=1
    saver_by_swayidle --scale auto
    shot HEADLESS-1 crowd
    convert "$shots/crowd.png" -alpha off -sample 1200x1000! -sample 2400x2000! "$shots/blocks.png"
    off=$(compare -metric AE "$shots/crowd.png" "$shots/blocks.png" null: 2>&1 || true)
    convert "$shots/crowd.png" -alpha off -sample 600x500! -sample 2400x2000! "$shots/blocks.png"
    twice=$(compare -metric AE "$shots/crowd.png" "$shots/blocks.png" null: 2>&1 || true)
    echo "$off pixels off 2x2 blocks, $twice off 4x4 blocks"
    [ "$off" = 0 ] || fail "the figures are not 2x2 blocks"
    [ "$twice" -gt 1000 ] || fail "the figures are larger than twice"
    as_user wtype -s 500 q
    expect_saver_exit "a key from wtype"
    ;;
  xwayland_wtype)
    # The compositor's own keys reach the X11 saver too.
    sway_start 800x600
    xwayland_start
    hive Count=20 BackColor=clNavy
    saver_by_swayidle --backend x11
    as_user wtype -s 500 q
    expect_saver_exit "a key from wtype"
    ;;
  xwayland_compositor_lost)
    sway_start 800x600
    xwayland_start
    compositor_lost "nupe lost its X11 display $x_display and ends\\." --backend x11
    ;;
  qt_windows)
    # The dialog and a box are Wayland windows of their own (Qt's Wayland
    # plugin, no XWayland here), drawn with the program's texts; a
    # compositor that goes away under the dialog ends it in one line.
    sway_start 1024x768
    hive Count=20
    session_vars=("NUPE_MESSAGE_LOG=$session/home/messages.log")
    start_as_user "$session/app.log" "$nupe" /a
    session_vars=()
    app_pid=$started_pid
    for _ in $(seq 1 100); do
      as_user swaymsg -t get_tree | grep -q '"shell": "xdg_shell"' && break
      sleep 0.1
    done
    as_user swaymsg -t get_tree | grep -q '"name": "ぬぺ"' || fail "no window ぬぺ on sway"
    sleep 0.5
    shot HEADLESS-1 box
    grep -q $'^ぬぺ\tnone\tOK\tパスワードは対応していません。$' "$session/home/messages.log" ||
      fail "the box said: $(cat "$session/home/messages.log")"
    [ "$(pixels_of box "$desk_color")" -lt 786432 ] || fail "nothing drawn over the desktop"
    kill "$app_pid"
    wait "$app_pid"
    rc=$?
    app_pid=""
    [ "$rc" = 0 ] || fail "the box ended with $rc on SIGTERM"
    start_as_user "$session/app.log" "$nupe" /c
    app_pid=$started_pid
    for _ in $(seq 1 100); do
      as_user swaymsg -t get_tree | grep -q '"name": "設定"' && break
      sleep 0.1
    done
    tree=$(as_user swaymsg -t get_tree)
    grep -q '"name": "設定"' <<<"$tree" || fail "no dialog 設定 on sway"
    grep -q '"shell": "xdg_shell"' <<<"$tree" || fail "the dialog is no Wayland window"
    grep -q '"app_id": "nupe"' <<<"$tree" || fail "the dialog's app id is not nupe"
    sleep 0.5
    shot HEADLESS-1 dialog
    kill "$sway_pid"
    wait "$sway_pid" 2>/dev/null
    sway_pid=""
    wait "$app_pid"
    rc=$?
    app_pid=""
    [ "$rc" = 0 ] || fail "the dialog ended with $rc when its compositor went"
    [ "$(cat "$session/app.log")" = "nupe lost its Wayland display $wayland_display and ends." ] ||
      fail "the dialog said: $(cat -A "$session/app.log")"
    echo "ok: the box and the dialog on Wayland; the dialog ended with its compositor"
    ;;
  xwayland_dialog)
    # Asked for X11, the dialog is an X window on XWayland.
    sway_start 1024x768
    xwayland_start
    hive Count=20
    start_as_user "$session/app.log" "$nupe" /c --backend x11
    app_pid=$started_pid
    for _ in $(seq 1 100); do
      as_user swaymsg -t get_tree | grep -q '"name": "設定"' && break
      sleep 0.1
    done
    tree=$(as_user swaymsg -t get_tree)
    grep -q '"name": "設定"' <<<"$tree" || fail "no dialog 設定 on sway"
    grep -q '"shell": "xwayland"' <<<"$tree" || fail "the dialog is no XWayland window"
    sleep 0.5
    shot HEADLESS-1 dialog
    kill "$app_pid"
    wait "$app_pid"
    rc=$?
    app_pid=""
    [ "$rc" = 0 ] || fail "the dialog ended with $rc on SIGTERM"
    [ -s "$session/app.log" ] && fail "stderr: $(cat "$session/app.log")"
    echo "ok: the dialog on XWayland"
    ;;
  *)
    echo "nupe_e2e.sh: what is $name?" >&2
    exit 2
    ;;
esac
echo "PASS ($name)"

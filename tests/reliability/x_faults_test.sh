#!/usr/bin/env bash
# The X server and the screen under the program, end to end on X servers of
# its own: the server killed under every mode, screens the program cannot
# paint on, and preview hosts that cannot hold the preview or change size.
# Every case prints its outcome: exit code, time, what was said.
. "$NUPE_SOURCE_DIR/tests/host/lib.sh"
NUPE="$NUPE_BINARY_DIR/host/nupe"
KILLS=${X_FAULTS_KILLS:-10}   # X server kills per mode
# No session bus: Qt would start one for every server it meets.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start_x WxHxD [Xvfb options]: a fresh server; sets x_pid and DISPLAY.
start_x() {
  local screen=$1
  shift
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "$screen" "$@" -noreset -nolisten tcp 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
  done
  [ -s "$WORK/display" ] || { fail "Xvfb $screen did not start: $(cat "$WORK/xvfb.log")"; return 1; }
  DISPLAY=":$(head -n1 "$WORK/display")"
  export DISPLAY
}
stop_x() {
  kill "$x_pid" 2>/dev/null
  wait "$x_pid" 2>/dev/null
}

# By the window's name as xwininfo shows it (xdotool misses some UTF-8 names).
window_named() { xwininfo -root -tree 2>/dev/null | awk -v want="\"$1\":" '$2 == want { print $1; exit }'; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_child() { xwininfo -children -id "$1" 2>/dev/null | grep -qE '^ +0x'; }
# Windows of class TForm3 anywhere on the screen.
cards() { xwininfo -root -tree 2>/dev/null | grep -c '"TForm3")'; }

# Ends process $1 within 10 s or kills it; sets exit_code and took_ms (from
# $2, a time in ms).
wait_end() {
  local pid=$1 since=$2
  for _ in $(seq 1 1000); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  took_ms=$(($(now_ms) - since))
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit_code=hung
    return 1
  fi
  wait "$pid"
  exit_code=$?
}

# What a run must never print: a crash, a sanitizer's report, Qt's abort.
no_crash_in() {  # FILE
  ! grep -qE 'Segmentation|AddressSanitizer|LeakSanitizer|runtime error:|terminate called|Aborted|QFatal' "$1"
}

# ---------------------------------------------------------------------------
# The X server killed under each mode, once the mode is up: every run ends
# with exit code 0 and says on stderr that the display went away.

hive_with() {  # VALUE_LINE...: a hive with these lines in the settings' key
  { printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'; printf '%s\n' "$@"; } >"$NUPE_REGISTRY"
}

kill_under() {  # NAME READY_CHECK MODE...: READY_CHECK is a command run until it succeeds
  local name=$1 ready=$2
  shift 2
  local n signal min=999999 max=0 bad=0 said=""
  for n in $(seq 1 "$KILLS"); do
    start_x 640x480x24 || return
    local host_pid=""
    local args=("$@")
    if [ "$1" = /p ]; then
      start_host 152 112 20 20 2>/dev/null || { stop_x; return; }
      args=(/p "$host_id")
    elif [ "$1" = --window-id ]; then
      hosted_window 320 240 || { stop_x; return; }
      args=(--window-id "$hosted_id" "${@:2}")
    fi
    "$NUPE" "${args[@]}" >/dev/null 2>"$WORK/stderr" &
    local pid=$!
    # shellcheck disable=SC2086
    if ! wait_for $ready; then
      fail "$name, run $n: the mode never came up; $(head -c 300 "$WORK/stderr")"
      kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      stop_x
      bad=1
      continue
    fi
    signal=TERM
    [ $((n % 2)) = 0 ] && signal=KILL   # a server that ends, and one that just vanishes
    local since
    since=$(now_ms)
    kill -$signal "$x_pid"
    wait "$x_pid" 2>/dev/null
    wait_end "$pid" "$since"
    [ -n "$host_pid" ] && { kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null; }
    [ -n "$hosted_pid" ] && { kill "$hosted_pid" 2>/dev/null; wait "$hosted_pid" 2>/dev/null; }
    hosted_pid=""
    if [ "$exit_code" != 0 ] || ! no_crash_in "$WORK/stderr" ||
       ! grep -q '^nupe lost its X11 display :[0-9]* and ends\.$' "$WORK/stderr"; then
      fail "$name, run $n (SIG$signal): exit code $exit_code after $took_ms ms; $(head -c 400 "$WORK/stderr")"
      bad=1
    fi
    [ "$took_ms" -lt "$min" ] && min=$took_ms
    [ "$took_ms" -gt "$max" ] && max=$took_ms
    said=$(grep '^nupe lost' "$WORK/stderr")
  done
  [ "$bad" = 0 ] && pass "$name: X server killed $KILLS times (TERM and KILL): exit code 0 each, ended $min-$max ms after, '$said'"
}

host_has_child() { has_child "$host_id"; }

# hosted_window W H: a manager's window for a hosted run, as
# tests/hosted/test_window makes one; sets hosted_id and hosted_pid.
hosted_pid=""
hosted_window() {
  rm -f "$WORK/hosted-window"
  "$NUPE_BINARY_DIR/tests/hosted/hosted_test_window" "$1" "$2" 0 0 --override --color 000000 \
    >"$WORK/hosted-window" 2>/dev/null &
  hosted_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$WORK/hosted-window" ] && break
    sleep 0.05
  done
  hosted_id=$(head -n1 "$WORK/hosted-window")
  [ -n "$hosted_id" ]
}
# Whether a hosted run has drawn figures (white) on the screen.
hosted_drawn() {
  import -window root "$WORK/hosted.png" 2>/dev/null || return 1
  [ "$(convert "$WORK/hosted.png" -alpha off -fill black +opaque white -fill white -opaque white \
    -format '%[fx:round(mean*w*h)]' info:)" -gt 50 ]
}
hive_with '"Count"="100"'
kill_under "dialog" "has_window 設定" /c
kill_under "saver" "has_window メイン" /s
kill_under "preview" "host_has_child" /p
kill_under "password message" "has_window ぬぺ" /a
hive_with '"NowMode"="0"' '"D_Width"="100000"' '"D_Height"="600"'
kill_under "saver's error box" "has_window ERROR" /s
# The hosted runs, killed in the middle of their frames at full speed.
hive_with '"Count"="500"' '"Speed"="0"'
kill_under "hosted run in a window" hosted_drawn --window-id
kill_under "hosted run on the root" hosted_drawn --root
rm -f "$NUPE_REGISTRY"

# ---------------------------------------------------------------------------
# Screens Qt cannot paint on (8-bit colour): every mode says so on stderr,
# shows no window and ends with exit code 0. Until now the dialog crashed in
# Qt's painting, and boxes were made but never painted, waiting for an Enter
# nobody could aim at.

refused_on() {  # NAME EXPECTED_STDERR MODE...: on the server running now
  local name=$1 expected=$2
  shift 2
  local args=("$@")
  if [ "$1" = /p ] && [ "$2" = HOST ]; then
    start_host 152 112 20 20 --plain || return
    args=(/p "$host_id")
  fi
  local since
  since=$(now_ms)
  "$NUPE" "${args[@]}" >/dev/null 2>"$WORK/stderr" &
  local pid=$!
  wait_end "$pid" "$since"
  local windows
  windows=$(viewable_toplevels | wc -l)
  if [ "$1" = /p ] && [ "$2" = HOST ]; then
    windows=$((windows - 1))   # the host's own
    has_child "$host_id" && windows=child
    stop_host
  fi
  if [ "$exit_code" = 0 ] && [ "$(cat "$WORK/stderr")" = "$expected" ] && [ "$windows" = 0 ]; then
    pass "$name: exit code 0 after $took_ms ms, no window, stderr '$(tr '\n' '|' <"$WORK/stderr")'"
  else
    fail "$name: exit code $exit_code after $took_ms ms, windows $windows, stderr '$(head -c 400 "$WORK/stderr")'"
  fi
}

need="and Qt's windows need 15-, 16-, 24- or 30-bit true colour."
cannot() { echo "nupe cannot show $1 on this X screen: its colours are $colours, $need"; }
saver_box="The box says:
ERROR: DirectDrawの初期化に失敗しました。"
for colours in "8-bit PseudoColor" "8-bit GrayScale"; do
  options=()
  [ "$colours" = "8-bit GrayScale" ] && options=(-cc 1)
  start_x 640x480x8 "${options[@]}" || continue
  rm -f "$NUPE_REGISTRY"
  refused_on "$colours: dialog" "$(cannot "its dialog")" /c
  refused_on "$colours: preview" "$(cannot "its preview")" /p HOST
  refused_on "$colours: preview of no host" "$(cannot "its preview")" /p 0
  refused_on "$colours: password" "$(cannot "a message box") The box says:
ぬぺ: パスワードは対応していません。" /a
  # The saver's display cannot be set up there; the box it would show
  # cannot be painted either.
  refused_on "$colours: saver" "$(cannot "a message box") $saver_box" /s
  hive_with '"NowMode"="0"' '"D_Width"="640"' '"D_Height"="480"' '"D_Bit"="32"'
  refused_on "$colours: saver at 640x480x32" "$(cannot "a message box") $saver_box" /s
  rm -f "$NUPE_REGISTRY"
  stop_x
done

# ---------------------------------------------------------------------------
# Preview hosts. One that cannot hold the preview (an input-only window, the
# root window) is handled as one that does not exist: the standard exception
# display, no preview anywhere, exit code 0. An input-only host used to leave
# the preview as a frameless top-level window at +0+0 for as long as the
# host lived.

start_x 640x480x24 || finish
unheld() {  # NAME HANDLE
  local name=$1 handle=$2
  : >"$NUPE_MESSAGE_LOG"
  local since
  since=$(now_ms)
  "$NUPE" /p "$handle" >/dev/null 2>"$WORK/stderr" &
  local pid=$!
  if ! wait_for have_message_box; then
    fail "$name: no message box; $(head -c 300 "$WORK/stderr")"
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return
  fi
  local box_ms=$(($(now_ms) - since))
  local expected="プレビューの親ウィンドウ $handle が見つかりません。"
  local cards_then
  cards_then=$(cards)
  press_enter
  wait_end "$pid" "$since"
  if [ "$(logged 1)" = $'ぬぺ\terror\tOK\t'"$expected" ] && [ "$cards_then" = 0 ] && [ "$exit_code" = 0 ] &&
     no_crash_in "$WORK/stderr"; then
    pass "$name: box '$expected' after $box_ms ms, no preview anywhere, exit code 0"
  else
    fail "$name: box '$(logged 1)', $cards_then previews, exit code $exit_code; $(head -c 300 "$WORK/stderr")"
  fi
}
start_host 200 150 40 30 --input-only || finish
unheld "input-only host" "$host_id"
stop_host
unheld "the root window as host" "$(($(xwininfo -root | awk '/Window id:/ { print $4; exit }')))"

# A host that changes its size: the preview takes the new size within a
# moment, and the next tick centres the picture in it.
picture="$NUPE_SOURCE_DIR/resources/TitlePicture.bmp"
geometry_is() { [ "$(xwininfo -children -id "$host_id" | awk '/^ +0x/ {print $(NF-1); exit}')" = "$1" ]; }
picture_at() {  # W H X Y: the host's area shows black with the picture at X, Y
  convert -size "$1x$2" xc:black "$picture" -geometry "$(printf '%+d%+d' "$3" "$4")" -composite \
    "$WORK/expected.png" &&
    import -window root "$WORK/screen.png" &&
    convert "$WORK/screen.png" -crop "$1x$2+40+30" +repage "$WORK/actual.png" &&
    [ "$(compare -metric AE "$WORK/actual.png" "$WORK/expected.png" null: 2>&1)" = 0 ]
}
start_host 152 112 40 30 || finish
"$NUPE" /p "$host_id" >/dev/null 2>"$WORK/stderr" &
pid=$!
if wait_for geometry_is 152x112+0+0 && wait_for picture_at 152 112 11 6; then
  for size in "300 200 85 50" "127 97 -1 -1"; do
    read -r w h px py <<<"$size"
    xdotool windowsize "$host_id" "$w" "$h"
    since=$(now_ms)
    if wait_for geometry_is "${w}x$h+0+0"; then
      followed_ms=$(($(now_ms) - since))
      if wait_for picture_at "$w" "$h" "$px" "$py"; then
        pass "host resized to ${w}x$h: the preview follows in $followed_ms ms, the picture then at $px,$py"
      else
        fail "host resized to ${w}x$h: the picture is not at $px,$py"
      fi
      cp "$WORK/screen.png" "$NUPE_BINARY_DIR/tests/reliability/x_faults_resized_${w}x$h.png" 2>/dev/null
    else
      fail "host resized to ${w}x$h: the preview kept $(xwininfo -children -id "$host_id" | awk '/^ +0x/ {print $(NF-1); exit}')"
    fi
  done
else
  fail "resized host: the preview never came up as it should"
fi
stop_host
wait_end "$pid" "$(now_ms)"
[ "$exit_code" = 0 ] || fail "resized host: exit code $exit_code after the host went"
stop_x

# Screens it can paint on keep working: the dialog comes up, Escape closes it.
for depth in 15 16 30; do
  start_x "640x480x$depth" || continue
  "$NUPE" /c >/dev/null 2>"$WORK/stderr" &
  pid=$!
  if wait_for has_window 設定; then
    xdotool windowfocus --sync "$(window_named 設定)" key Escape
    since=$(now_ms)
    wait_end "$pid" "$since"
    if [ "$exit_code" = 0 ]; then
      pass "$depth-bit screen: the dialog comes up and closes, exit code 0"
    else
      fail "$depth-bit screen: exit code $exit_code"
    fi
  else
    fail "$depth-bit screen: no dialog; $(head -c 300 "$WORK/stderr")"
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  fi
  stop_x
done

finish

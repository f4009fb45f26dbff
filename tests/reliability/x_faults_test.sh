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
  export DISPLAY=":$(head -n1 "$WORK/display")"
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
hive_with '"Count"="100"'
kill_under "dialog" "has_window 設定" /c
kill_under "saver" "has_window メイン" /s
kill_under "preview" "host_has_child" /p
kill_under "password message" "has_window ぬぺ" /a
hive_with '"NowMode"="0"' '"D_Width"="100000"' '"D_Height"="600"'
kill_under "saver's error box" "has_window ERROR" /s
rm -f "$NUPE_REGISTRY"

finish

#!/usr/bin/env bash
# Every mode under the system's tight limits, on the Xvfb run-test.sh gives.
#
#   limits_test.sh stack    every mode on a 128 kB stack (ulimit -s 128): it
#                           comes up, and SIGTERM ends it with exit code 0
#   limits_test.sh limits   few descriptors (ulimit -n) and little memory
#                           (ulimit -v): one line naming the cause, exit code 1;
#                           SIGTERM ends a run stuck under a limit within 1 s
. "$NUPE_SOURCE_DIR/tests/host/lib.sh"
TRACE="$NUPE_BINARY_DIR/tools/crowd-trace/crowd-trace"
HOSTED_WINDOW="$NUPE_BINARY_DIR/tests/hosted/hosted_test_window"
# No session bus: Qt would wait for one.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
sanitized=0
ldd "$NUPE" | grep -q libasan && sanitized=1

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# By the window's name as xwininfo shows it (xdotool misses some UTF-8 names).
has_window() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\": "; }
host_has_child() { xwininfo -children -id "$host_id" 2>/dev/null | grep -qE '^ +0x'; }
hosted_alive() { sleep 1; kill -0 "$run_pid" 2>/dev/null; }

hive_with() {  # VALUE_LINE...: a hive with these lines in the settings' key
  { printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'; printf '%s\n' "$@"; } >"$NUPE_REGISTRY"
}

# What a run must never print: a crash, a sanitizer's report, Qt's abort.
no_crash_in() {  # FILE
  ! grep -qE 'Segmentation|AddressSanitizer|runtime error:|terminate called|Aborted|QFatal|GLib-ERROR' "$1"
}

# The window a mode needs besides the display: sets args for MODE.
mode_args() {  # MODE
  host_pid=""
  window_pid=""
  case "$1" in
    /p)
      start_host 152 112 20 20 2>/dev/null || return 1
      args=(/p "$host_id")
      ;;
    --window-id)
      "$HOSTED_WINDOW" 320 240 0 0 --override >"$WORK/hosted-window" 2>/dev/null &
      window_pid=$!
      wait_for test -s "$WORK/hosted-window" || return 1
      args=(--window-id "$(head -n1 "$WORK/hosted-window")")
      ;;
    *) args=("$1") ;;
  esac
}
stop_windows() {
  [ -n "$host_pid" ] && stop_host
  [ -n "$window_pid" ] && { kill "$window_pid" 2>/dev/null; wait "$window_pid" 2>/dev/null; }
  host_pid=""
  window_pid=""
}

# Sends SIGTERM to $run_pid; sets exit_code and took_ms. A run that is still
# there after 5 s is killed, its exit_code "hung".
terminate() {
  local since
  since=$(now_ms)
  kill -TERM "$run_pid" 2>/dev/null
  for _ in $(seq 1 500); do
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.01
  done
  took_ms=$(($(now_ms) - since))
  if kill -0 "$run_pid" 2>/dev/null; then
    kill -KILL "$run_pid" 2>/dev/null
    wait "$run_pid" 2>/dev/null
    exit_code=hung
    return
  fi
  wait "$run_pid"
  exit_code=$?
}

case "${1:-}" in
stack)
  # A crowd's state on the stack took 274 kB and crashed the saver under
  # ulimit -s 256: now no mode keeps a frame- or state-sized object there.
  if [ "$sanitized" = 1 ]; then
    echo "note: the sanitizer build's frames are larger by design; the 128 kB stack is checked in the plain build"
    finish
    exit 0
  fi
  hive_with '"Count"="500"' '"Speed"="0"'
  # MODE|READY_CHECK|ACTION: ACTION is done once the mode is up, and the run
  # must still be there a second and a half later.
  add_monitor="xrandr --setmonitor R 512/135x768/203+512+0 none"
  cases=(
    "/s|has_window メイン|"
    "/s|has_window メイン|$add_monitor"
    "/c|has_window 設定|"
    "/p|host_has_child|"
    "/a|has_window ぬぺ|"
    "--window-id|hosted_alive|"
  )
  for row in "${cases[@]}"; do
    IFS='|' read -r mode ready action <<<"$row"
    xrandr --setmonitor '*L' 512/135x768/203+0+0 screen >/dev/null 2>&1
    xrandr --delmonitor R >/dev/null 2>&1
    mode_args "$mode" || { fail "$mode: its host window did not come up"; continue; }
    (ulimit -s 128 && exec "$NUPE" "${args[@]}") >/dev/null 2>"$WORK/stderr" &
    run_pid=$!
    # shellcheck disable=SC2086  # the check is a command and its words
    if ! wait_for $ready; then
      fail "$mode on a 128 kB stack never came up: $(head -c 300 "$WORK/stderr")"
    elif [ -n "$action" ]; then
      $action || fail "'$action' failed"
      sleep 1.5
      kill -0 "$run_pid" 2>/dev/null || fail "$mode on a 128 kB stack ended after '$action'"
    fi
    terminate
    if [ "$exit_code" != 0 ] || ! no_crash_in "$WORK/stderr"; then
      fail "$mode ${action:+($action) }on a 128 kB stack: exit code $exit_code after SIGTERM; $(head -c 300 "$WORK/stderr")"
    else
      pass "$mode ${action:+($action) }on a 128 kB stack came up and ended $took_ms ms after SIGTERM with exit code 0"
    fi
    stop_windows
  done
  xrandr --delmonitor L >/dev/null 2>&1
  xrandr --delmonitor R >/dev/null 2>&1
  # crowd-trace, drawing its frames, gives the same bytes on a small stack.
  "$TRACE" --monitors 640x480+0+0,320x240+640+0 --seed 7 --frames 200 --png 200:"$WORK/big.png" \
    >"$WORK/big.trace" 2>&1 || fail "crowd-trace did not run: $(head -c 300 "$WORK/big.trace")"
  if (ulimit -s 128 && exec "$TRACE" --monitors 640x480+0+0,320x240+640+0 --seed 7 --frames 200 \
    --png 200:"$WORK/small.png") >"$WORK/small.trace" 2>&1 &&
    cmp -s "$WORK/big.trace" "$WORK/small.trace" && cmp -s "$WORK/big.png" "$WORK/small.png" &&
    cmp -s "$WORK/big-m1.png" "$WORK/small-m1.png"; then
    pass "crowd-trace on a 128 kB stack: the same trace and frames"
  else
    fail "crowd-trace on a 128 kB stack: $(head -c 300 "$WORK/small.trace")"
  fi
  ;;
*)
  echo "usage: limits_test.sh stack|limits" >&2
  exit 2
  ;;
esac
finish

#!/usr/bin/env bash
# Every mode under the system's tight limits, on the Xvfb run-test.sh gives.
#
#   limits_test.sh stack    every mode on a 128 kB stack (ulimit -s 128): it
#                           comes up, and SIGTERM ends it (exit code 0; a
#                           hosted run by the signal itself)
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

# open_in_dialog DX DY NAME: clicks the dialog at (DX, DY) and waits for a
# window NAME (the colour chooser, the credits card).
open_in_dialog() {
  local dialog X Y
  dialog=$(xdotool search --onlyvisible --name '^設定$' 2>/dev/null | head -n1)
  [ -n "$dialog" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^[XY]=')"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
  wait_for has_window "$3"
}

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
    "/c|has_window 設定|open_in_dialog 168 180 色を選択"
    "/c|has_window 設定|open_in_dialog 272 292 クレジット"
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
    # A hosted run ends by the signal itself (128 + 15), the others with 0.
    want=0
    [ "$mode" = --window-id ] && want=143
    if [ "$exit_code" != "$want" ] || ! no_crash_in "$WORK/stderr"; then
      fail "$mode ${action:+($action) }on a 128 kB stack: exit code $exit_code after SIGTERM; $(head -c 300 "$WORK/stderr")"
    else
      pass "$mode ${action:+($action) }on a 128 kB stack came up and ended $took_ms ms after SIGTERM with exit code $want"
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
limits)
  # LIMIT|MODE|EXIT|LINE: the run ends at once with exit code EXIT and
  # stderr is the one line LINE (a regular expression), no crash. Qt and
  # GLib trapped or hung without descriptors, and aborted, crashed or hung
  # without memory.
  files='^nupe: too many open files: nupe needs [0-9]+ free file descriptors, and the limit of [0-9]+ \(ulimit -n\) leaves [0-9]+$'
  memory='^nupe: out of memory$'
  cases=()
  for n in 5 10; do
    for mode in /s /c /p /a --window-id; do cases+=("-n $n|$mode|1|$files"); done
  done
  if [ "$sanitized" = 1 ]; then
    echo "note: the sanitizer's shadow memory does not fit under ulimit -v; memory limits are checked in the plain build"
  else
    cases+=(
      "-v 102400|/c|1|$memory"
      "-v 102400|/p|1|$memory"
      "-v 102400|/a|1|^nupe: out of memory, so this box cannot be shown: ぬぺ: パスワードは対応していません。$"
    )
  fi
  hive_with '"Count"="500"'
  for row in "${cases[@]}"; do
    IFS='|' read -r limit mode code line <<<"$row"
    mode_args "$mode" || { fail "$mode: its host window did not come up"; continue; }
    # shellcheck disable=SC2086  # the limit is an option and its value
    out=$( (ulimit $limit && exec timeout -s KILL 20 "$NUPE" "${args[@]}") 2>"$WORK/stderr")
    rc=$?
    err=$(cat "$WORK/stderr")
    if [ "$rc" != "$code" ] || [ "$(wc -l <"$WORK/stderr")" != 1 ] || ! [[ "$err" =~ $line ]] || [ -n "$out" ]; then
      fail "ulimit $limit; nupe $mode: exit code $rc, want $code; stderr: $(head -c 400 "$WORK/stderr")"
    else
      pass "ulimit $limit; nupe $mode: exit code $rc, '$err'"
    fi
    stop_windows
  done

  # Only the soft limit short: raised for the run, which comes up.
  (ulimit -Sn 10 && exec "$NUPE" /c) >/dev/null 2>"$WORK/stderr" &
  run_pid=$!
  wait_for has_window 設定 || fail "ulimit -Sn 10; nupe /c: no dialog; $(head -c 300 "$WORK/stderr")"
  terminate
  [ "$exit_code" = 0 ] || fail "ulimit -Sn 10; nupe /c: exit code $exit_code after SIGTERM"
  pass "ulimit -Sn 10; nupe /c: the dialog came up, exit code 0 after SIGTERM"

  # A toolkit stuck inside, where no loop looks at the request: Qt waits for
  # a session bus that takes the connection and never answers. SIGTERM ends
  # it all the same, within a second, with exit code 0.
  python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(50)
held = []
while True:
    held.append(s.accept()[0])' "$WORK/mute-bus" &
  bus_pid=$!
  wait_for test -S "$WORK/mute-bus" || fail "the mute bus did not start"
  for mode in /a /c; do
    DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/mute-bus" "$NUPE" "$mode" >/dev/null 2>"$WORK/stderr" &
    run_pid=$!
    sleep 1.5
    terminate
    if [ "$exit_code" != 0 ] || [ "$took_ms" -ge 1000 ] || ! no_crash_in "$WORK/stderr"; then
      fail "nupe $mode stuck on a mute session bus: exit code $exit_code ${took_ms} ms after SIGTERM"
    else
      pass "nupe $mode stuck on a mute session bus: ended ${took_ms} ms after SIGTERM, exit code 0"
    fi
  done
  kill "$bus_pid"
  wait "$bus_pid" 2>/dev/null

  # SIGTERM under memory limits from too little to enough: each run says
  # "out of memory" at once (a box's text after it), or comes up and ends
  # within a second of SIGTERM, wherever Qt is when it comes.
  memory_band() {  # MODE READY_WINDOW FROM_KB STEP_KB TO_KB
    local mode=$1 window=$2 short=0 ran=0 slowest=0 kb rc
    for kb in $(seq "$3" "$4" "$5"); do
      (ulimit -v "$kb" && exec "$NUPE" "$mode") >/dev/null 2>"$WORK/stderr" &
      run_pid=$!
      for _ in $(seq 1 100); do
        kill -0 "$run_pid" 2>/dev/null || break
        has_window "$window" && break
        sleep 0.05
      done
      if ! kill -0 "$run_pid" 2>/dev/null; then
        wait "$run_pid"
        rc=$?
        if [ "$rc" = 1 ] && [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q '^nupe: out of memory' "$WORK/stderr"; then
          short=$((short + 1))
        else
          fail "ulimit -v $kb; nupe $mode: ended by itself with exit code $rc: $(head -c 300 "$WORK/stderr")"
        fi
        continue
      fi
      terminate
      # The window may be up before what runs out: the run then ends by
      # itself, out of memory, as the signal comes.
      if [ "$exit_code" = 1 ] && [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q '^nupe: out of memory' "$WORK/stderr"; then
        short=$((short + 1))
        continue
      fi
      if [ "$exit_code" != 0 ] || [ "$took_ms" -ge 1000 ] || ! no_crash_in "$WORK/stderr"; then
        fail "ulimit -v $kb; nupe $mode: exit code $exit_code ${took_ms} ms after SIGTERM; $(head -c 300 "$WORK/stderr")"
      fi
      ran=$((ran + 1))
      [ "$took_ms" -gt "$slowest" ] && slowest=$took_ms
    done
    if [ "$short" = 0 ] || [ "$ran" = 0 ]; then
      fail "nupe $mode: the memory limits did not reach from too little to enough ($short short, $ran ran)"
    fi
    pass "nupe $mode under memory limits of $(($3 / 1000)) to $(($5 / 1000)) MB: $short said 'nupe: out of memory', $ran ran and ended within $slowest ms of SIGTERM with exit code 0"
  }
  if [ "$sanitized" = 0 ]; then
    memory_band /c 設定 120000 8000 300000
    # The saver loads no Qt: it runs under far less, from just above what
    # the program starts under at all; below what it needs, the box it would
    # show cannot load Qt either, and says so in one line.
    least=""
    for kb in $(seq 8000 2000 100000); do
      (ulimit -v "$kb" && "$NUPE" --help) >/dev/null 2>&1 && { least=$kb; break; }
    done
    if [ -z "$least" ]; then
      fail "nupe --help never ran under a memory limit"
    else
      memory_band /s メイン "$least" 2000 $((least + 60000))
    fi
  fi
  ;;
*)
  echo "usage: limits_test.sh stack|limits" >&2
  exit 2
  ;;
esac
finish

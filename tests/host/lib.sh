# shellcheck shell=bash
# Helpers for the host's script tests. They run inside run-test.sh, which
# gives each one its own Xvfb, runtime folder and hive file.
set -u

# shellcheck disable=SC2034  # read by the tests that source this file
NUPE="$NUPE_BINARY_DIR/host/nupe"
TEST_HOST="$NUPE_BINARY_DIR/tests/host/test_host_window"
WORK="${NUPE_TEST_SANDBOX:?}/work"
mkdir -p "$WORK"
export NUPE_MESSAGE_LOG="$WORK/messages.log"
: >"$NUPE_MESSAGE_LOG"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
  echo "all checks passed"
}

# Ids of the root's children that are mapped and viewable.
viewable_toplevels() {
  xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r w; do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"
  done
}

# wait_for COMMAND...: retries the command for up to 10 s.
wait_for() {
  for _ in $(seq 1 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for process $1 to end; its exit code is in $exit_code.
wait_exit() {
  local pid=$1
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit_code=timeout
    return 1
  fi
  wait "$pid"
  # shellcheck disable=SC2034  # read by the tests that source this file
  exit_code=$?
  return 0
}

# The visible message box of caption "ぬぺ".
message_box() { xdotool search --onlyvisible --name '^ぬぺ$' | head -n1; }
have_message_box() { [ -n "$(message_box)" ]; }

# The n-th line of the message log.
logged() { sed -n "${1}p" "$NUPE_MESSAGE_LOG"; }
logged_count() { wc -l <"$NUPE_MESSAGE_LOG"; }

# Presses Enter in the message box.
press_enter() {
  local box
  box=$(message_box)
  [ -n "$box" ] || return 1
  xdotool windowfocus --sync "$box" key Return
}

# start_host W H X Y [options]: a preview host window; sets host_pid, host_id.
start_host() {
  local id_file
  id_file=$(mktemp "$WORK/host.XXXXXX")
  "$TEST_HOST" "$@" >"$id_file" &
  host_pid=$!
  wait_for test -s "$id_file" || { fail "test host did not start"; return 1; }
  # shellcheck disable=SC2034  # read by the tests that source this file
  host_id=$(head -n1 "$id_file")
}

stop_host() {
  kill "$host_pid" 2>/dev/null
  wait "$host_pid" 2>/dev/null
}

#!/usr/bin/env bash
# Only the saver holds the X screen saver off: with `xset s 2 2` the server's
# screen saver comes on while the configuration dialog is open (and while a
# hosted run draws), and does not while `nupe /s` runs.
set -u
nupe=$NUPE_BINARY_DIR/host/nupe
window=$NUPE_BINARY_DIR/tests/hosted/hosted_test_window
probe=$NUPE_SOURCE_DIR/tests/saver/xprobe.py
export LC_ALL=C.UTF-8
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# wait_for COMMAND...: up to 60 s (the sanitizer build starts slowly).
wait_for() {
  for _ in $(seq 1 600); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# saver_state_after SECONDS: 1 if the X screen saver is on after that long
# without input, else 0.
saver_state_after() {
  xset s reset
  sleep "$1"
  python3 "$probe" screensaver
}

stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

xset s 2 2
[ "$(saver_state_after 4)" = 1 ] || fail "the X screen saver never comes on here, so nothing below proves anything"

"$nupe" /c &
pid=$!
wait_for xdotool search --onlyvisible --name '^設定$' || fail "the dialog never showed"
state=$(saver_state_after 4)
if [ "$state" = 1 ]; then
  echo "ok: the X screen saver comes on while the dialog is open"
else
  fail "the dialog holds the X screen saver off"
fi
stop $pid

"$window" 320 240 0 0 >"$NUPE_TEST_SANDBOX/window" &
host=$!
wait_for test -s "$NUPE_TEST_SANDBOX/window"
"$nupe" --window-id "$(cat "$NUPE_TEST_SANDBOX/window")" &
pid=$!
sleep 2
kill -0 $pid 2>/dev/null || fail "the hosted run ended by itself"
state=$(saver_state_after 4)
if [ "$state" = 1 ]; then
  echo "ok: the X screen saver comes on while a hosted run draws"
else
  fail "a hosted run holds the X screen saver off"
fi
stop $pid
stop $host

"$nupe" /s &
pid=$!
wait_for xdotool search --onlyvisible --classname '^nupe$' || fail "the saver never showed"
state=$(saver_state_after 4)
if [ "$state" = 0 ]; then
  echo "ok: the X screen saver stays off while the saver runs"
else
  fail "the X screen saver came on over the saver"
fi
kill -0 $pid 2>/dev/null || fail "the saver ended by itself"
stop $pid

[ "$failures" = 0 ] || exit 1
echo "all checks passed"

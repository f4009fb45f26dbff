#!/usr/bin/env bash
# "/a" answers with a plain message box and ends when it is dismissed.
. "$(dirname "$0")/lib.sh"

for switch in /a /A "/a 1234"; do
  : >"$NUPE_MESSAGE_LOG"
  before=$(viewable_toplevels | wc -l)
  # shellcheck disable=SC2086
  "$NUPE" $switch &
  pid=$!
  if ! wait_for have_message_box; then
    fail "$switch: no message box"
    kill -9 $pid
    continue
  fi
  expected=$'ぬぺ\tnone\tOK\tパスワードは対応していません。'
  if [ "$(logged 1)" = "$expected" ]; then
    pass "$switch: message, caption, one OK, no icon"
  else
    fail "$switch: box was '$(logged 1)'"
  fi
  now=$(viewable_toplevels | wc -l)
  if [ "$now" -eq $((before + 1)) ]; then
    pass "$switch: the box is the only window"
  else
    fail "$switch: $((now - before)) new windows"
  fi
  if [ "$switch" = /a ]; then
    import -window root "$WORK/password.png"
    cp "$WORK/password.png" "${NUPE_BINARY_DIR}/tests/host/password_box.png" 2>/dev/null
  fi
  press_enter
  wait_exit $pid
  if [ "$exit_code" = 0 ]; then
    pass "$switch: Enter ends it with exit code 0"
  else
    fail "$switch: exit code $exit_code"
  fi
  if [ "$(viewable_toplevels | wc -l)" -eq "$before" ]; then
    pass "$switch: no window stays"
  else
    fail "$switch: a window stayed"
  fi
done
finish

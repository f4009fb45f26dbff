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
  [ "$(logged 1)" = "$expected" ] && pass "$switch: message, caption, one OK, no icon" ||
    fail "$switch: box was '$(logged 1)'"
  now=$(viewable_toplevels | wc -l)
  [ "$now" -eq $((before + 1)) ] && pass "$switch: the box is the only window" ||
    fail "$switch: $((now - before)) new windows"
  if [ "$switch" = /a ]; then
    import -window root "$WORK/password.png"
    cp "$WORK/password.png" "${NUPE_BINARY_DIR}/tests/host/password_box.png" 2>/dev/null
  fi
  press_enter
  wait_exit $pid
  [ "$exit_code" = 0 ] && pass "$switch: Enter ends it with exit code 0" || fail "$switch: exit code $exit_code"
  [ "$(viewable_toplevels | wc -l)" -eq "$before" ] && pass "$switch: no window stays" || fail "$switch: a window stayed"
done
finish

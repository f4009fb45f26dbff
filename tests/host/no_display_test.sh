#!/usr/bin/env bash
# Without an X display every mode says so in one sentence and ends with 0;
# nothing falls back to an offscreen stand-in.
. "$(dirname "$0")/lib.sh"

for command_line in "/s" "/c" "" "/p 1" "/a"; do
  # shellcheck disable=SC2086
  timeout 10 env -u DISPLAY "$NUPE" $command_line 2>"$WORK/err"
  code=$?
  [ "$code" = 0 ] && pass "'$command_line': exit code 0" || fail "'$command_line': exit code $code"
  [ "$(cat "$WORK/err")" = "nupe needs an X11 display, but DISPLAY is not set." ] &&
    pass "'$command_line': says so" || fail "'$command_line': said '$(cat "$WORK/err")'"
done
timeout 10 env DISPLAY=:999 "$NUPE" /s 2>"$WORK/err"
code=$?
[ "$code" = 0 ] && grep -q "cannot open :999" "$WORK/err" && pass "a display that is not there" ||
  fail "DISPLAY=:999: exit code $code, said '$(cat "$WORK/err")'"
[ "$(logged_count)" -eq 0 ] && pass "no message box was tried" || fail "a message box was tried"
finish

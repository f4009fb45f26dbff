#!/usr/bin/env bash
# Without an X display every mode says so in one sentence and ends with 0;
# nothing falls back to an offscreen stand-in.
. "$(dirname "$0")/lib.sh"

for command_line in "/s" "/c" "" "/p 1" "/a"; do
  # shellcheck disable=SC2086
  timeout 10 env -u DISPLAY "$NUPE" $command_line 2>"$WORK/err"
  code=$?
  if [ "$code" = 0 ]; then
    pass "'$command_line': exit code 0"
  else
    fail "'$command_line': exit code $code"
  fi
  if [ "$(cat "$WORK/err")" = "nupe needs an X11 display, but DISPLAY is not set." ]; then
    pass "'$command_line': says so"
  else
    fail "'$command_line': said '$(cat "$WORK/err")'"
  fi
done
timeout 10 env DISPLAY=:999 "$NUPE" /s 2>"$WORK/err"
code=$?
if [ "$code" = 0 ] && grep -q "cannot open :999" "$WORK/err"; then
  pass "a display that is not there"
else
  fail "DISPLAY=:999: exit code $code, said '$(cat "$WORK/err")'"
fi
if [ "$(logged_count)" -eq 0 ]; then
  pass "no message box was tried"
else
  fail "a message box was tried"
fi
finish

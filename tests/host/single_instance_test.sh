#!/usr/bin/env bash
# One instance in any mode: while one runs, every other start ends at once,
# with exit code 0 and nothing shown; a killed instance blocks nothing.
. "$(dirname "$0")/lib.sh"

"$NUPE" /a &
first=$!
wait_for have_message_box || { fail "the first instance shows no box"; finish; }
windows=$(viewable_toplevels | sort)

for command_line in "/s" "/c" "/p 1" "" "/a"; do
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  timeout 10 "$NUPE" $command_line
  code=$?
  elapsed=$((($(date +%s%N) - start) / 1000000))
  if [ "$code" = 0 ]; then
    pass "'$command_line': exit code 0"
  else
    fail "'$command_line': exit code $code"
  fi
  if [ "$elapsed" -lt 3000 ]; then
    pass "'$command_line': ended in $elapsed ms"
  else
    fail "'$command_line': took $elapsed ms"
  fi
  if [ "$(viewable_toplevels | sort)" = "$windows" ]; then
    pass "'$command_line': no window"
  else
    fail "'$command_line': the windows changed"
  fi
done
if [ "$(logged_count)" -eq 1 ]; then
  pass "no other start showed a message"
else
  fail "$(logged_count) messages shown"
fi

kill -9 $first
wait $first 2>/dev/null
wait_for_gone() { ! have_message_box; }
wait_for wait_for_gone

"$NUPE" /a &
next=$!
if wait_for have_message_box; then
  pass "after SIGKILL the next start runs"
else
  fail "the next start shows nothing"
fi
press_enter
wait_exit $next
if [ "$exit_code" = 0 ]; then
  pass "it ends with exit code 0"
else
  fail "exit code $exit_code"
fi
finish

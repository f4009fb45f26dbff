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
  [ "$code" = 0 ] && pass "'$command_line': exit code 0" || fail "'$command_line': exit code $code"
  [ "$elapsed" -lt 3000 ] && pass "'$command_line': ended in $elapsed ms" || fail "'$command_line': took $elapsed ms"
  [ "$(viewable_toplevels | sort)" = "$windows" ] && pass "'$command_line': no window" ||
    fail "'$command_line': the windows changed"
done
[ "$(logged_count)" -eq 1 ] && pass "no other start showed a message" || fail "$(logged_count) messages shown"

kill -9 $first
wait $first 2>/dev/null
wait_for_gone() { ! have_message_box; }
wait_for wait_for_gone

"$NUPE" /a &
next=$!
wait_for have_message_box && pass "after SIGKILL the next start runs" || fail "the next start shows nothing"
press_enter
wait_exit $next
[ "$exit_code" = 0 ] && pass "it ends with exit code 0" || fail "exit code $exit_code"
finish

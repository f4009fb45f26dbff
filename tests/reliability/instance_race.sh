#!/usr/bin/env bash
# One instance under a race: 50 starts of nupe in mixed modes, let go at the
# same moment. Exactly one must run; every other start ends at once with exit
# code 0. Once the one that runs is killed with SIGKILL, a new start runs.
#   instance_race.sh NUPE_BINARY        (needs DISPLAY: run under Xvfb)
set -u
nupe=$1
starts=50
modes=(/a /c /s "" /p /S -c /save)
fifo="$NUPE_TEST_SANDBOX/go"
mkfifo "$fifo"

pids=()
for i in $(seq 0 $((starts - 1))); do
  mode=${modes[$((i % ${#modes[@]}))]}
  # Each start waits on the same pipe, so all of them go when it closes.
  ( read -r _ <"$fifo"; if [ -n "$mode" ]; then exec "$nupe" "$mode" 1; else exec "$nupe"; fi ) \
    >/dev/null 2>&1 &
  pids+=($!)
done
exec 4>"$fifo"
sleep 0.5
exec 4>&-

deadline=$((SECONDS + 20))
alive=()
while :; do
  alive=()
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive+=("$p"); done
  [ ${#alive[@]} -le 1 ] && break
  [ $SECONDS -ge $deadline ] && break
  sleep 0.2
done
sleep 2   # a second runner would have had time to show itself by now
alive=()
for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive+=("$p"); done

fail=0
if [ ${#alive[@]} -ne 1 ]; then
  echo "FAIL: ${#alive[@]} of $starts starts are running, want exactly 1"
  fail=1
fi
ended=0
for p in "${pids[@]}"; do
  if [ ${#alive[@]} -ge 1 ] && [ "$p" = "${alive[0]}" ]; then continue; fi
  if kill -0 "$p" 2>/dev/null; then kill -9 "$p"; fi
  wait "$p"; rc=$?
  if [ $rc -ne 0 ]; then echo "FAIL: a second start ended with exit code $rc"; fail=1; fi
  ended=$((ended + 1))
done
echo "$ended starts ended at once with exit code 0; ${#alive[@]} kept running"

if [ ${#alive[@]} -ge 1 ]; then
  kill -9 "${alive[0]}"
  wait "${alive[0]}" 2>/dev/null
fi
# The lock died with its holder: the next start runs.
"$nupe" /a >/dev/null 2>&1 &
next=$!
sleep 2
if kill -0 "$next" 2>/dev/null; then
  echo "after SIGKILL of the first, a new start runs"
  kill -9 "$next"; wait "$next" 2>/dev/null
else
  wait "$next"; echo "FAIL: after SIGKILL of the first, a new start ended at once (exit $?)"
  fail=1
fi
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail

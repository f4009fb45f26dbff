#!/usr/bin/env bash
# A long replay: crowd-trace over a million frames at 500 figures on a
# 1920x1080 screen with a quake now and then, its output thrown away, its
# resident memory sampled every 10 s. Meant for the sanitizer build, where any
# finding ends the run with an error. Memory must stay flat.
#   long_replay.sh CROWD_TRACE [frames]
set -u
trace=$1
frames=${2:-1000000}
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"Count"="500"\n"Jishin"="1"\n"Korobu"="1"\n' \
  >"$NUPE_REGISTRY"
input="$NUPE_TEST_SANDBOX/input"
# Every 997th frame a quake of 5, every 4001st a held left button, then the right.
awk -v n=20000 'BEGIN { for (f = 1; f <= n; f++) {
  q = (f % 997 == 0) ? "3 2" : "0 0"; l = (f % 4001 < 40) ? 1 : 0; r = (f % 4001 >= 40 && f % 4001 < 80) ? 1 : 0;
  print q, l, r } }' >"$input"
"$trace" --size 1920x1080 --seed 20261220 --frames "$frames" --input "$input" >/dev/null &
pid=$!
samples=()
start=$SECONDS
while kill -0 "$pid" 2>/dev/null; do
  sleep 10
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || break
  [ -n "$rss" ] || break
  samples+=("$rss")
  echo "t=$((SECONDS - start))s rss=${rss} kB"
done
wait "$pid"
rc=$?
echo "crowd-trace ended with exit code $rc after $((SECONDS - start))s"
[ $rc -eq 0 ] || { echo "0 passed, 1 failed"; exit 1; }
if [ ${#samples[@]} -ge 2 ]; then
  first=${samples[0]}
  worst=$first
  for s in "${samples[@]}"; do [ "$s" -gt "$worst" ] && worst=$s; done
  echo "first sample ${first} kB, peak ${worst} kB"
  if [ $((worst - first)) -gt 4096 ]; then
    echo "FAIL: memory grew by $((worst - first)) kB"
    echo "0 passed, 1 failed"
    exit 1
  fi
fi
echo "1 passed, 0 failed"

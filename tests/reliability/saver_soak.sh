#!/usr/bin/env bash
# A long run of the saver at full speed with the full crowd (Speed 0, Count
# 500) on a private X server, its resident memory sampled every 10 s. The
# memory must stay flat: no sample after the first minute may exceed the
# first minute's by more than 2 MB.
#   saver_soak.sh [seconds]      (default 600; needs DISPLAY: run under Xvfb)
set -u
seconds=${1:-600}
nupe=$NUPE_BINARY_DIR/host/nupe
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"Count"="500"\n"Speed"="0"\n"Fuchi"="1"\n' \
  >"$NUPE_REGISTRY"
"$nupe" /s &
pid=$!
samples=()
for ((t = 10; t <= seconds; t += 10)); do
  sleep 10
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the saver ended after ${t}s"
    echo "0 passed, 1 failed"
    exit 1
  fi
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  samples+=("$rss")
  echo "t=${t}s rss=${rss} kB"
done
kill "$pid"
wait "$pid" 2>/dev/null
baseline=0
for ((i = 0; i < ${#samples[@]} && i < 6; i++)); do
  [ "${samples[$i]}" -gt "$baseline" ] && baseline=${samples[$i]}
done
worst=$baseline
for s in "${samples[@]}"; do [ "$s" -gt "$worst" ] && worst=$s; done
echo "first minute peak ${baseline} kB, overall peak ${worst} kB"
if [ $((worst - baseline)) -gt 2048 ]; then
  echo "FAIL: memory grew by $((worst - baseline)) kB"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"

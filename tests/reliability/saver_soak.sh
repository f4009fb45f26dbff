#!/usr/bin/env bash
# A long run at full speed with the full crowd (Speed 0, Count 500, outlines
# on) on a private X server: the saver (/s), or with --hosted a hosted run in
# a manager's window of the screen's size. Its resident memory and its open
# descriptors are sampled every 10 s and must stay flat: no sample after the
# first minute may exceed the first minute's largest by more than 2 MB, or
# hold more descriptors.
#   saver_soak.sh [seconds] [--hosted]   (default 600; needs DISPLAY: run under Xvfb)
set -u
seconds=${1:-600}
mode=${2:-}
nupe=$NUPE_BINARY_DIR/host/nupe
# AddressSanitizer keeps freed memory aside (256 MB by default) to catch late
# uses, and a long run fills that up: the resident memory would grow with it,
# a megabyte or two a minute, in a run that leaks nothing. A small one keeps
# the figure the program's own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"Count"="500"\n"Speed"="0"\n"Fuchi"="1"\n' \
  >"$NUPE_REGISTRY"
window_pid=""
if [ "$mode" = --hosted ]; then
  read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
  out=$NUPE_TEST_SANDBOX/window
  "$NUPE_BINARY_DIR/tests/hosted/hosted_test_window" "$W" "$H" 0 0 --override >"$out" &
  window_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$out" ] && break
    sleep 0.05
  done
  "$nupe" --window-id "$(head -n1 "$out")" &
else
  "$nupe" /s &
fi
pid=$!
end() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$window_pid" ] && kill "$window_pid"
}
samples=()
descriptors=()
for ((t = 10; t <= seconds; t += 10)); do
  sleep 10
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the run ended after ${t}s"
    echo "0 passed, 1 failed"
    end
    exit 1
  fi
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l)
  samples+=("$rss")
  descriptors+=("$fds")
  echo "t=${t}s rss=${rss} kB descriptors=${fds}"
done
end
baseline=0
fd_baseline=0
for ((i = 0; i < ${#samples[@]} && i < 6; i++)); do
  [ "${samples[$i]}" -gt "$baseline" ] && baseline=${samples[$i]}
  [ "${descriptors[$i]}" -gt "$fd_baseline" ] && fd_baseline=${descriptors[$i]}
done
worst=$baseline
fd_worst=$fd_baseline
for s in "${samples[@]}"; do [ "$s" -gt "$worst" ] && worst=$s; done
for s in "${descriptors[@]}"; do [ "$s" -gt "$fd_worst" ] && fd_worst=$s; done
echo "memory: first ${samples[0]} kB, last ${samples[-1]} kB, first minute's peak ${baseline} kB, peak ${worst} kB"
echo "descriptors: first ${descriptors[0]}, last ${descriptors[-1]}, first minute's most ${fd_baseline}, most ${fd_worst}"
if [ $((worst - baseline)) -gt 2048 ] || [ "$fd_worst" -gt "$fd_baseline" ]; then
  echo "FAIL: memory grew by $((worst - baseline)) kB, descriptors by $((fd_worst - fd_baseline))"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"

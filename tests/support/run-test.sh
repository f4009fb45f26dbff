#!/usr/bin/env bash
# Runs one test program in a sandbox of its own: a fresh hive file, a fresh
# runtime folder and instance marker folder (so no instance lock is shared),
# a UTF-8 locale and, when asked, a private Xvfb server that is stopped by
# its PID afterwards.
#
#   run-test.sh [--xvfb [--screen WxHxD]] [--offscreen] -- program args...
set -u
xvfb=0
screen="1024x768x24"
offscreen=0
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) xvfb=1 ;;
    --screen) screen="$2"; shift ;;
    --offscreen) offscreen=1 ;;
    --) shift; break ;;
    *) echo "run-test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/nupe-test.XXXXXX")
mkdir -m 0700 "$sandbox/run" "$sandbox/config"
export NUPE_REGISTRY="$sandbox/registry.reg"
export XDG_RUNTIME_DIR="$sandbox/run"
export NUPE_MARKER_DIR="$sandbox/run/nupe"
export XDG_CONFIG_HOME="$sandbox/config"
export NUPE_TEST_SANDBOX="$sandbox"
unset DISPLAY WAYLAND_DISPLAY
# Window names and texts are Japanese, and searching them (xdotool, grep)
# needs a UTF-8 locale: each test gets one of its own, whatever the caller
# has set (a new machine may have no LANG at all). C.UTF-8 comes with libc.
export LC_ALL=C.UTF-8
unset LANGUAGE
if [ "$offscreen" = 1 ]; then
  export QT_QPA_PLATFORM=offscreen
else
  unset QT_QPA_PLATFORM
fi

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$sandbox"
}
trap cleanup EXIT

if [ "$xvfb" = 1 ]; then
  # -displayfd lets the server pick a free display number itself, so tests
  # running side by side never race for one.
  Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp \
       3>"$sandbox/display" >"$sandbox/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$sandbox/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$sandbox/display" ]; then
    echo "run-test.sh: Xvfb did not start" >&2
    cat "$sandbox/xvfb.log" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$sandbox/display")"
  export DISPLAY
fi

"$@"

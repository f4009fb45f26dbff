#!/usr/bin/env bash
# The hosted run (nupe --root / --window-id) on the test's own X server, as a
# screen-saver manager would start it: into a window that someone else made,
# looked at from outside.
#   hosted_e2e.sh errors|resize|resize-storm|side-by-side|root|desktop|tiny|huge|destroy|input|manager-protocol
#   hosted_e2e.sh eight-bit    (on an 8-bit screen)
#   hosted_e2e.sh out-of-memory    (on a large screen)
# Screenshots stay in <build>/tests/hosted/shots/<case>/ for a person to see.
set -uo pipefail
name=$1
nupe=$NUPE_BINARY_DIR/host/nupe
maker=$NUPE_BINARY_DIR/tests/hosted/hosted_test_window
shots=$NUPE_BINARY_DIR/tests/hosted/shots/$name
rm -rf "$shots"
mkdir -p "$shots"
work=$NUPE_TEST_SANDBOX/work
mkdir -p "$work"
export NUPE_MESSAGE_LOG=$work/messages.log
: >"$NUPE_MESSAGE_LOG"
read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

fail() {
  echo "FAIL ($name): $*" >&2
  exit 1
}

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

hive() {
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'
    for pair in "$@"; do printf '"%s"="%s"\n' "${pair%%=*}" "${pair#*=}"; done
  } >"$NUPE_REGISTRY"
}

# make_window W H X Y [options]: a window to draw into; sets window (its id)
# and window_pid.
make_window() {
  local out
  out=$(mktemp "$work/window.XXXXXX")
  "$maker" "$@" >"$out" &
  window_pid=$!
  pids+=("$window_pid")
  for _ in $(seq 1 100); do
    [ -s "$out" ] && break
    sleep 0.05
  done
  window=$(head -n1 "$out")
  [ -n "$window" ] || fail "the test window did not start"
}

# start_hosted ARGS...: a hosted run; sets run_pid.
start_hosted() {
  "$nupe" "$@" 2>>"$work/stderr.log" &
  run_pid=$!
  pids+=("$run_pid")
}

# shot NAME [WINDOW]: a screenshot of the window (default: the whole screen).
shot() { import -window "${2:-root}" "$shots/$1.png"; }

# Pixels of exactly this colour (RRGGBB) in the picture, or in GEOMETRY of it.
pixels_of() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  convert "$shots/$1.png" "${crop[@]}" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -format "%[fx:round(mean*w*h)]" info:
}

size_of() { identify -format "%wx%h" "$shots/$1.png"; }

# crowd_in NAME BACK [GEOMETRY]: the picture (or part) is the background colour
# with figures on it: at least 85 % background and some white.
crowd_in() {
  local total back white
  if [ -n "${3:-}" ]; then
    total=$(($(echo "$3" | cut -dx -f1) * $(echo "$3" | cut -dx -f2 | cut -d+ -f1)))
  else
    total=$(($(size_of "$1" | cut -dx -f1) * $(size_of "$1" | cut -dx -f2)))
  fi
  back=$(pixels_of "$1" "$2" "${3:-}")
  white=$(pixels_of "$1" FFFFFF "${3:-}")
  echo "$1 ${3:-}: $back background and $white white pixels of $total"
  [ "$back" -gt $((total * 85 / 100)) ] && [ "$white" -gt $((total / 1000)) ]
}

# wait_crowd NAME BACK [WINDOW]: up to 10 s for the window to show a crowd.
wait_crowd() {
  for _ in $(seq 1 50); do
    shot "$1" "${3:-root}"
    crowd_in "$1" "$2" >/dev/null && return 0
    sleep 0.2
  done
  crowd_in "$1" "$2"
  return 1
}

alive() { kill -0 "$1" 2>/dev/null; }

# stop PID [WANT]: SIGTERM, then it must end within 5 s with the wait status
# WANT: 143 (killed by SIGTERM, as a hosted run ends after cleaning up) unless
# told otherwise (0 for the saver).
stop() {
  kill -TERM "$1"
  for _ in $(seq 1 50); do
    alive "$1" || break
    sleep 0.1
  done
  alive "$1" && fail "pid $1 still runs 5 s after SIGTERM"
  wait "$1"
  local rc=$?
  [ "$rc" = "${2:-143}" ] || fail "pid $1 ended with wait status $rc after SIGTERM, want ${2:-143}"
}

# expect_error CODE TEXT-PATTERN COMMAND...: ends at once with that exit code
# and one line on stderr that matches, nothing on stdout, no box.
expect_error() {
  local code=$1 pattern=$2
  shift 2
  local out err rc
  out=$(timeout 20 "$@" 2>"$work/err")
  rc=$?
  err=$(cat "$work/err")
  [ "$rc" = "$code" ] || fail "'$*': exit code $rc, want $code (stderr: $err)"
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "'$*': stderr is not one line: $err"
  [[ "$err" =~ $pattern ]] || fail "'$*': stderr '$err' does not match '$pattern'"
  [ -z "$out" ] || fail "'$*': wrote on stdout: $out"
  echo "ok: '$*' -> $rc: $err"
}

case "$name" in
errors)
  hive
  out=$("$nupe" --help) || fail "--help does not end with 0"
  for word in --root --window-id --count --speed --direction --outline --no-outline --figure-color --snore-color \
    --outline-color --background --desktop --no-desktop --version /s /c /p /a; do
    grep -q -- "$word" <<<"$out" || fail "--help does not name $word"
  done
  echo "ok: --help lists the modes and options"
  [ "$("$nupe" --version)" = "nupe $(sed -n 's/^project(Nupe VERSION \([0-9.]*\).*/\1/p' "$NUPE_SOURCE_DIR/CMakeLists.txt")" ] ||
    fail "--version says '$("$nupe" --version)'"
  echo "ok: --version says $("$nupe" --version)"
  expect_error 2 '^nupe: --count takes a whole number from 0 to 500' "$nupe" --root --count 600
  expect_error 2 '^nupe: --background takes an X11 colour name such as red' "$nupe" --root --background purplish
  expect_error 2 '^nupe: unknown option' "$nupe" --window-id 12 --fast
  expect_error 1 '^nupe: --window-id needs a window id' "$nupe" --window-id
  expect_error 1 "^nupe: 'abc' is not a window id" "$nupe" --window-id abc
  expect_error 1 '^nupe: no window 0x3ffffff' "$nupe" --window-id 0x3ffffff
  expect_error 1 '^nupe: no window 67108863' "$nupe" -window-id 67108863
  XSCREENSAVER_WINDOW=junk expect_error 1 "^nupe: XSCREENSAVER_WINDOW='junk' is not a window id" "$nupe" --root
  XSCREENSAVER_WINDOW=0x3ffffff expect_error 1 '^nupe: no window 0x3ffffff' "$nupe" --root
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr\n' >"$NUPE_REGISTRY"
  make_window 200 150 0 0
  expect_error 1 "^nupe: .*registry.reg" "$nupe" --window-id "$window"
  hive
  DISPLAY='' WAYLAND_DISPLAY='' expect_error 1 '^nupe needs a Wayland or X11 display, but neither' "$nupe" --root
  DISPLAY=:9999 WAYLAND_DISPLAY='' expect_error 1 '^nupe needs a Wayland or X11 display, but cannot open :9999\.$' "$nupe" --root
  make_window 200 150 0 0 --input-only
  expect_error 1 "^nupe: window $window is an input-only window, which nothing can be drawn in\$" \
    "$nupe" --window-id "$window"
  # A value is echoed up to its 60th character, then "…".
  long=$(printf '%0100000d' 7)
  expect_error 1 "^nupe: '0{60}…' is not a window id \\(decimal, or hexadecimal after 0x\\)\$" \
    "$nupe" --window-id "$long"
  XSCREENSAVER_WINDOW=$long expect_error 1 "^nupe: XSCREENSAVER_WINDOW='0{60}…' is not a window id\$" "$nupe" --root
  expect_error 2 "^nupe: unexpected argument 'a{60}…' \\(see nupe --help\\)\$" "$nupe" --root "${long//0/a}"
  [ ! -s "$NUPE_MESSAGE_LOG" ] || fail "a message box was shown: $(cat "$NUPE_MESSAGE_LOG")"
  echo "ok: no message box"
  ;;
resize)
  hive Count=80
  make_window 640 480 100 100 --override
  start_hosted --window-id "$window" --background clNavy
  wait_crowd small 000080 "$window" || fail "no crowd in the 640x480 window"
  [ "$(size_of small)" = 640x480 ] || fail "the first shot is $(size_of small)"
  xdotool windowsize "$window" 800 600
  sleep 1.5
  alive "$run_pid" || fail "the run ended when its window was resized"
  wait_crowd large 000080 "$window" || fail "no crowd over the whole 800x600 window"
  [ "$(size_of large)" = 800x600 ] || fail "the second shot is $(size_of large)"
  # The part the window grew by has the background and figures too: the
  # crowd was set up again at the new size, not stretched or left behind.
  crowd_in large 000080 160x600+640+0 || fail "no crowd right of the old width"
  crowd_in large 000080 640x120+0+480 || fail "no crowd below the old height"
  red=$(pixels_of large FF0000)
  [ "$red" -lt 100 ] || fail "$red pixels of the window's own colour still show"
  stop "$run_pid"
  ;;
resize-storm)
  # A window resized every 1 to 5 ms, faster than a set-up: no resize ends
  # the run, and once the sizes stop the crowd covers the window as it is.
  hive Count=80
  for every in 1000 1500 2000 5000; do
    out=$(mktemp "$work/window.XXXXXX")
    "$maker" 640 480 0 0 --override --resize-every "$every" --resizes $((3000000 / every)) >"$out" &
    window_pid=$!
    pids+=("$window_pid")
    for _ in $(seq 1 100); do
      [ -s "$out" ] && break
      sleep 0.05
    done
    window=$(head -n1 "$out")
    start_hosted --window-id "$window" --background clNavy --speed 0
    for _ in $(seq 1 200); do
      grep -q settled "$out" && break
      alive "$run_pid" || fail "resized every $every us: the run ended: $(tail -n1 "$work/stderr.log")"
      sleep 0.05
    done
    grep -q settled "$out" || fail "the resizes did not end"
    alive "$run_pid" || fail "resized every $every us: the run ended: $(tail -n1 "$work/stderr.log")"
    wait_crowd "storm-$every" 000080 "$window" || fail "resized every $every us: no crowd over the window after"
    crowd_in "storm-$every" 000080 120x480+520+0 || fail "resized every $every us: no crowd at the right edge"
    crowd_in "storm-$every" 000080 640x100+0+380 || fail "resized every $every us: no crowd at the bottom"
    echo "ok: resized every $every us for 3 s: the run goes on, its crowd at the last size"
    stop "$run_pid"
    kill "$window_pid"
  done
  ;;
side-by-side)
  hive Count=40 BackColor=clNavy
  "$nupe" /s &
  saver=$!
  pids+=("$saver")
  wait_crowd saver-alone 000080 || fail "the saver shows no crowd"
  make_window 400 300 40 40 --override
  left=$window
  make_window 400 300 560 40 --override
  right=$window
  start_hosted --window-id "$left" --background clMaroon
  left_run=$run_pid
  start_hosted --window-id "$((right))" --background clGreen
  right_run=$run_pid
  sleep 0.5
  ok=0
  for _ in $(seq 1 50); do
    shot three
    if crowd_in three 800000 400x300+40+40 >/dev/null && crowd_in three 008000 400x300+560+40 >/dev/null &&
      crowd_in three 000080 "${W}x$((H - 360))+0+360" >/dev/null; then
      ok=1
      break
    fi
    sleep 0.2
  done
  crowd_in three 800000 400x300+40+40
  crowd_in three 008000 400x300+560+40
  crowd_in three 000080 "${W}x$((H - 360))+0+360"
  [ "$ok" = 1 ] || fail "not all three crowds show"
  for p in "$saver" "$left_run" "$right_run"; do alive "$p" || fail "pid $p ended"; done
  stop "$left_run"
  stop "$right_run"
  alive "$saver" || fail "the saver ended with the hosted runs"
  stop "$saver" 0
  ;;
root)
  hive Count=60 BackColor=clNavy
  start_hosted --root
  wait_crowd root 000080 || fail "nothing drawn on the root window"
  stop "$run_pid"
  make_window 300 200 20 20 --override
  for id in "$window" "$((window))"; do
    XSCREENSAVER_WINDOW=$id start_hosted --root --background clTeal
    wait_crowd "named-$id" 008080 "$window" || fail "XSCREENSAVER_WINDOW=$id: no crowd in that window"
    stop "$run_pid"
  done
  # Colours as X11 users write them.
  for pair in "slate blue:6A5ACD" "#123:112233" "Gray50:7F7F7F"; do
    XSCREENSAVER_WINDOW=$window start_hosted --root --background "${pair%:*}"
    wait_crowd "x11-${pair##*:}" "${pair##*:}" "$window" || fail "--background '${pair%:*}' is not #${pair##*:}"
    stop "$run_pid"
  done
  ;;
input)
  # The manager owns the input: keys, clicks and movement end nothing, the
  # pointer is neither moved, hidden nor grabbed, and with Jishin and Korobu
  # on the crowd does not shake or fall for it.
  hive Jishin=1 Korobu=1 Count=40
  make_window 640 480 0 0 --override
  xdotool mousemove 100 100
  start_hosted --window-id "$window" --background clNavy
  wait_crowd still 000080 "$window" || fail "no crowd"
  sleep 1
  [ "$(xdotool getmouselocation --shell | head -n2 | tr '\n' ' ')" = "X=100 Y=100 " ] ||
    fail "the pointer was moved: $(xdotool getmouselocation)"
  python3 "$NUPE_SOURCE_DIR/tests/saver/xprobe.py" cursor-hidden >/dev/null && fail "the pointer is hidden"
  python3 - <<'PY' || fail "the keyboard or the pointer is grabbed"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                           ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
free = x.XGrabKeyboard(d, root, 1, 1, 1, 0) == 0 and x.XGrabPointer(d, root, 1, 4, 1, 1, 0, 0, 0) == 0
sys.exit(0 if free else 1)
PY
  for _ in 1 2 3; do
    xdotool mousemove_relative 40 25 click 1 click 3 key space
    sleep 0.3
  done
  xdotool mousedown 1
  sleep 1
  shot pressed "$window"
  xdotool mouseup 1
  alive "$run_pid" || fail "input ended the run"
  crowd_in pressed 000080 || fail "no crowd while a button is held"
  # With Korobu, a held left button would have everyone on the ground by now.
  convert "$shots/pressed.png" -alpha off "$shots/pressed.ppm"
  upright=$(python3 "$NUPE_SOURCE_DIR/tests/saver/xprobe.py" blobs "$shots/pressed.ppm" FFFFFF |
    awk '$4 > 25 { n++ } END { print n + 0 }')
  echo "$upright figures upright with the left button held"
  [ "$upright" -ge 10 ] || fail "the held button toppled the crowd"
  echo "ok: keys, clicks and movement end nothing; the pointer is not moved, hidden or grabbed"
  stop "$run_pid"
  ;;
eight-bit)
  # Frames cannot be shown in colour-table pixels: said plainly, exit code 1.
  hive
  expect_error 1 '^nupe: window 0x[0-9a-f]+ has 8-bit colour; Nupe draws in windows of 15, 16, 24 or 32 bits$' \
    "$nupe" --root
  ;;
manager-protocol)
  # What every manager does: a window of its own named in
  # $XSCREENSAVER_WINDOW (in hexadecimal), `nupe --root`, then SIGTERM.
  hive Count=60
  make_window 640 480 0 0 --override
  XSCREENSAVER_WINDOW=$window start_hosted --root --background clNavy
  wait_crowd manager 000080 "$window" || fail "no crowd in the manager's window"
  stop "$run_pid"
  echo "ok: drawn in \$XSCREENSAVER_WINDOW's window, ended by SIGTERM itself"
  ;;
desktop)
  hive Count=30 BackColor=clNavy
  convert -size 480x360 pattern:checkerboard -fill '#C04000' -draw "rectangle 40,40 200,120" \
    -fill '#00A000' -draw "circle 300,200 360,240" -depth 8 "$shots/desktop.ppm"
  convert "$shots/desktop.ppm" "$shots/desktop.png"
  make_window 480 360 0 0 --override --screenshot "$shots/desktop.ppm"
  start_hosted --window-id "$window" --desktop
  sleep 2
  shot over-desktop "$window"
  d=$(compare -metric AE "$shots/desktop.png" "$shots/over-desktop.png" null: 2>&1)
  echo "$d pixels differ from the saved picture"
  [ "$d" -gt 50 ] || fail "no figures over the picture"
  [ "$d" -lt $((480 * 360 / 10)) ] || fail "the saved picture is not the background"
  stop "$run_pid"
  # Without a saved picture the background colour stands in for it.
  make_window 480 360 0 0 --override
  start_hosted --window-id "$window" --desktop
  wait_crowd no-picture 000080 "$window" || fail "without a saved picture the background is not BackColor"
  stop "$run_pid"
  ;;
tiny)
  hive Count=50 BackColor=clNavy
  for size in "20 12" "1 1" "49 33"; do
    # shellcheck disable=SC2086
    make_window $size 0 0 --override
    start_hosted --window-id "$window"
    sleep 2
    alive "$run_pid" || fail "a ${size/ /x} window ends the run"
    shot "tiny-${size/ /x}" "$window"
    stop "$run_pid"
    kill "$window_pid"
  done
  echo "ok: windows smaller than a figure cell work"
  ;;
huge)
  # A window larger than its screen: the crowd's picture is the screen's
  # size, 1:1 in the window's top-left corner, said in one line; the run
  # costs what a screen-sized one does (a 16000x16000 picture took 3 GB).
  hive Count=500 BackColor=clNavy
  for size in "16000 16000 0 0" "3000 300 0 200"; do
    # shellcheck disable=SC2086
    make_window $size --override
    read -r w h x y <<<"$size"
    : >"$work/stderr.log"
    start_hosted --window-id "$window"
    seen=$((w < W ? w : W))x$((h < H ? h : H))
    wait_crowd "huge-${w}x$h" 000080 || true
    crowd_in "huge-${w}x$h" 000080 "$seen+$x+$y" || fail "${w}x$h: no crowd over the window's part on the screen"
    rss=$(awk '/^VmHWM/ { print $2 }' "/proc/$run_pid/status")
    echo "${w}x$h: peak RSS $rss kB"
    [ "$rss" -lt 300000 ] || fail "${w}x$h: the run took $rss kB"
    said=$(cat "$work/stderr.log")
    [ "$said" = "nupe: window $window is ${w}x$h: the crowd is drawn in its top-left $seen (the screen's size, 8192x8192 at most), black beside it" ] ||
      fail "${w}x$h: said '$said'"
    stop "$run_pid"
    kill "$window_pid"
  done
  ;;
out-of-memory)
  # Out of memory, at limits from the least the program starts under on:
  # the run goes on, or it says so in one line, exit code 1. On a large
  # screen, the crowd's surfaces are what runs out (the X library's own
  # small requests for memory, which it cannot survive, come through). The
  # sanitizer's allocator ends the process itself, so only the plain build
  # can show it.
  hive Count=500
  if ldd "$nupe" | grep -q libasan; then
    echo "note: out of memory is not checked in the sanitizer build"
  else
    make_window "$W" "$H" 0 0 --override
    least=""
    for kb in $(seq 40000 2000 400000); do
      (ulimit -v "$kb" && "$nupe" --help) >/dev/null 2>&1 && { least=$kb; break; }
    done
    [ -n "$least" ] || fail "nupe --help never ran under a memory limit"
    runs=0
    short=0
    for kb in $(seq "$least" 8000 $((least + 400000))); do
      (ulimit -v "$kb" && exec "$nupe" --window-id "$window") 2>"$work/oom.err" &
      pid=$!
      sleep 0.7
      if alive "$pid"; then
        stop "$pid"
        runs=$((runs + 1))
        [ "$runs" -ge 3 ] && break
        continue
      fi
      wait "$pid"
      rc=$?
      if [ "$rc" != 1 ] || [ "$(cat "$work/oom.err")" != "nupe: out of memory" ]; then
        fail "under ${kb} kB: exit code $rc, said '$(head -c 300 "$work/oom.err")'"
      fi
      short=$((short + 1))
    done
    echo "ok: from $least kB on: $short limits said 'nupe: out of memory', then $runs ran"
    if [ "$short" = 0 ] || [ "$runs" = 0 ]; then fail "the limits did not reach from too little to enough"; fi
  fi
  ;;
destroy)
  hive
  for speed in 0 10; do
    make_window 320 240 0 0 --override
    start_hosted --window-id "$window" --speed "$speed"
    wait_crowd "before-$speed" 000000 "$window" || fail "no crowd"
    start=$(date +%s%N)
    kill "$window_pid"
    for _ in $(seq 1 200); do
      alive "$run_pid" || break
      sleep 0.005
    done
    took=$((($(date +%s%N) - start) / 1000000))
    alive "$run_pid" && fail "the run goes on after its window was destroyed"
    wait "$run_pid"
    rc=$?
    [ "$rc" = 0 ] || fail "exit code $rc after the window went"
    echo "ok: speed $speed: the run ended $took ms after its window's owner was killed, exit code 0"
  done
  ;;
*)
  fail "unknown case"
  ;;
esac
[ -s "$work/stderr.log" ] && { echo "stderr of the runs:"; cat "$work/stderr.log"; }
echo "ok ($name)"

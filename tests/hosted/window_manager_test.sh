#!/usr/bin/env bash
# The saver under a real window manager with a panel (tint2 at its default
# "top" layer): its window covers the panel, a key ends it, and the focus is
# back on the window that had it.
#   window_manager_test.sh xfwm4|openbox
# Screenshots stay in <build>/tests/hosted/shots/wm-<name>/.
set -uo pipefail
wm=$1
nupe=$NUPE_BINARY_DIR/host/nupe
maker=$NUPE_BINARY_DIR/tests/hosted/hosted_test_window
shots=$NUPE_BINARY_DIR/tests/hosted/shots/wm-$wm
rm -rf "$shots"
mkdir -p "$shots"
export HOME=$NUPE_TEST_SANDBOX/home
mkdir -p "$HOME"

fail() {
  echo "FAIL ($wm): $*" >&2
  exit 1
}
for program in "$wm" tint2; do
  command -v "$program" >/dev/null || fail "$program is not installed (scripts/install-deps.sh installs it)"
done

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

wait_for() {
  for _ in $(seq 1 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

case "$wm" in
xfwm4) xfwm4 --compositor=off >"$NUPE_TEST_SANDBOX/wm.log" 2>&1 & ;;
openbox) openbox >"$NUPE_TEST_SANDBOX/wm.log" 2>&1 & ;;
*) fail "unknown window manager" ;;
esac
pids+=($!)
wait_for xprop -root _NET_SUPPORTING_WM_CHECK || fail "$wm did not start"
tint2 >"$NUPE_TEST_SANDBOX/tint2.log" 2>&1 &
pids+=($!)
wait_for xdotool search --onlyvisible --classname '^tint2$' || fail "tint2 did not start"
panel=$(xdotool search --onlyvisible --classname '^tint2$' | head -n1)
read -r px py pw ph < <(xwininfo -id "$panel" |
  awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}')
echo "the panel: ${pw}x${ph}+${px}+${py}"
{ [ "$pw" -gt 0 ] && [ "$ph" -gt 0 ]; } || fail "cannot find the panel's place"

# A window of some application, with the focus.
"$maker" 400 300 100 100 --color 808080 >"$NUPE_TEST_SANDBOX/app" &
pids+=($!)
wait_for test -s "$NUPE_TEST_SANDBOX/app"
app=$(($(cat "$NUPE_TEST_SANDBOX/app")))
wait_for xdotool windowactivate --sync "$app" || fail "the application's window cannot be activated"
sleep 0.5
focus=$(xdotool getwindowfocus)
echo "the focus is on $focus (the application's window is $app)"

pixels_of() {
  convert "$shots/$1.png" -crop "$3" +repage -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -format "%[fx:round(mean*w*h)]" info:
}
import -window root "$shots/desktop.png"
navy=$(pixels_of desktop 000080 "${pw}x${ph}+${px}+${py}")
[ "$navy" -lt $((pw * ph / 2)) ] || fail "the panel is navy before the saver runs"

printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"BackColor"="clNavy"\n"Count"="30"\n' \
  >"$NUPE_REGISTRY"
"$nupe" /s &
saver=$!
pids+=("$saver")
wait_for xdotool search --onlyvisible --classname '^nupe$' || fail "the saver's window never showed"
# Keys end the saver from its eleventh frame on.
sleep 2
kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself"
import -window root "$shots/saver.png"
navy=$(pixels_of saver 000080 "${pw}x${ph}+${px}+${py}")
white=$(pixels_of saver FFFFFF "${pw}x${ph}+${px}+${py}")
echo "over the panel: $navy navy and $white white pixels of $((pw * ph))"
[ $((navy + white)) -gt $((pw * ph * 95 / 100)) ] || fail "the panel shows over the saver"
all=$(convert "$shots/saver.png" -alpha off -fill black +opaque "#000080" -fill white -opaque "#000080" \
  -format "%[fx:round(mean*w*h)]" info:)
read -r W H < <(identify -format "%w %h" "$shots/saver.png")
[ "$all" -gt $((W * H * 85 / 100)) ] || fail "the saver does not cover the screen ($all navy of $((W * H)))"
echo "ok: the saver covers the screen and the panel"

xdotool key space
for _ in $(seq 1 30); do
  kill -0 "$saver" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$saver" 2>/dev/null && fail "a key did not end the saver"
wait "$saver"
rc=$?
[ "$rc" = 0 ] || fail "the saver ended with exit code $rc"
echo "ok: a key ends the saver, exit code 0"

sleep 0.5
now=$(xdotool getwindowfocus)
[ "$now" = "$focus" ] || fail "the focus is on $now, not back on $focus"
active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $5}' | tr -d ,)
[ "$((active))" = "$app" ] || fail "the window manager's active window is $active, not $app"
import -window root "$shots/after.png"
navy=$(pixels_of after 000080 "${pw}x${ph}+${px}+${py}")
[ "$navy" -lt $((pw * ph / 2)) ] || fail "the panel is still covered after the saver"
echo "ok: the focus is back on the application's window, the panel shows again"
echo "ok ($wm)"

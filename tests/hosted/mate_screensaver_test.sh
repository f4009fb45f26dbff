#!/usr/bin/env bash
# mate-screensaver runs Nupe from its theme entry, as the GNOME-screensaver
# family does: on a D-Bus session bus of its own, the theme chosen with
# gsettings, --activate shows the crowd and --deactivate ends nupe, with
# exit code 0 and nothing left. Screenshots stay in
# <build>/tests/hosted/shots/mate-screensaver/.
#
# mate-screensaver runs a theme's program only from its engine folders
# (/usr/lib/mate-screensaver, /usr/libexec/xscreensaver, ...), never from
# PATH: the installed package puts nupe there. The test lays the build's nupe
# beside XScreenSaver's programs in /usr/libexec/xscreensaver, in a mount
# namespace of its own, so the system is left as it is, and an installed
# Nupe (its link there, its theme entry) stays out of the way. Where it
# cannot make one (not root), it says so and checks the protocol itself: a
# window named by $XSCREENSAVER_WINDOW, drawn in, and SIGTERM ending the run.
set -uo pipefail
engines=/usr/libexec/xscreensaver
if [ -z "${NUPE_OWN_BUS:-}" ]; then
  command -v mate-screensaver >/dev/null || { echo "FAIL: mate-screensaver is not installed" >&2; exit 1; }
  if [ "$(id -u)" = 0 ] && [ -d "$engines" ] && unshare -m --propagation private true 2>/dev/null; then
    exec env NUPE_OWN_BUS=1 unshare -m --propagation private dbus-run-session -- bash "$0" "$@"
  fi
  echo "note: no mount namespace here (it needs root): mate-screensaver cannot be given the build's nupe"
  echo "note: in its engine folder, so its protocol is checked directly"
  exec bash "$(dirname "$0")/hosted_e2e.sh" manager-protocol
fi
. "$(dirname "$0")/process.sh"
nupe=$NUPE_BINARY_DIR/host/nupe
shots=$NUPE_BINARY_DIR/tests/hosted/shots/mate-screensaver
rm -rf "$shots"
mkdir -p "$shots"
read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
root=$NUPE_TEST_SANDBOX/mate
mkdir -p "$root/share/applications/screensavers" "$root/config" "$root/cache"

fail() {
  echo "FAIL (mate-screensaver): $*" >&2
  [ -f "$root/log" ] && { echo "--- its log:" >&2; grep -iE "job|theme|error|warn" "$root/log" | tail -n 20 >&2; }
  exit 1
}

# The engine folder as the package leaves it: XScreenSaver's programs and
# the build's nupe beside them, in place of an installed one.
mkdir -p "$root/engines"
for program in "$engines"/*; do
  [ "$(basename "$program")" = nupe ] || ln -s "$program" "$root/engines/"
done
ln -s "$nupe" "$root/engines/nupe"
mount --bind "$root/engines" "$engines" || fail "cannot lay nupe into $engines"

# A theme entry of our own, the way the installed one reads, with the
# options a user could add to its command.
cat >"$root/share/applications/screensavers/nupe.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Nupe
Comment=A crowd of little stick figures
Exec=nupe --root --count 60 --background clNavy
TryExec=nupe
Categories=Screensaver;
EOF
export XDG_DATA_DIRS=$root/share:/usr/local/share:/usr/share
export XDG_CONFIG_HOME=$root/config XDG_CACHE_HOME=$root/cache
export GSETTINGS_BACKEND=keyfile
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-nupe']"
gsettings set org.mate.screensaver lock-enabled false
gsettings set org.mate.screensaver idle-activation-enabled false
gsettings set org.mate.screensaver cycle-delay 60

mate-screensaver --no-daemon --debug >"$root/log" 2>&1 &
daemon=$!
cleanup() {
  mate-screensaver-command --exit >/dev/null 2>&1
  for _ in $(seq 1 50); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
  kill "$daemon" 2>/dev/null
  wait "$daemon" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  mate-screensaver-command --query >/dev/null 2>&1 && break
  sleep 0.1
done
mate-screensaver-command --query >/dev/null 2>&1 || fail "mate-screensaver does not answer"

pixels_of() {
  convert "$shots/$1.png" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -format "%[fx:round(mean*w*h)]" info:
}
shows_crowd() {
  local navy white
  navy=$(pixels_of "$1" 000080)
  white=$(pixels_of "$1" FFFFFF)
  echo "$1: $navy navy and $white white pixels of $((W * H))"
  [ "$navy" -gt $((W * H * 85 / 100)) ] && [ "$white" -gt 1500 ]
}

mate-screensaver-command --activate >/dev/null || fail "--activate failed"
start=$(date +%s%N)
shown=0
while [ $((($(date +%s%N) - start) / 1000000)) -lt 5000 ]; do
  import -window root "$shots/active.png"
  if shows_crowd active >/dev/null; then
    shown=1
    break
  fi
  sleep 0.1
done
took=$((($(date +%s%N) - start) / 1000000))
shows_crowd active
[ "$shown" = 1 ] || fail "no crowd on the screen after --activate"
echo "ok: the crowd shows $took ms after --activate"
grep -q "Setting command for job: 'nupe --root" "$root/log" || fail "the job is not the theme's command"

pid=$(pgrep -xf "nupe --root --count 60 --background clNavy" | head -n1)
[ -n "$pid" ] || fail "no nupe process under mate-screensaver"
tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^XSCREENSAVER_WINDOW=' || fail "nupe was given no XSCREENSAVER_WINDOW"
sleep 1
mate-screensaver-command --deactivate >/dev/null || fail "--deactivate failed"
start=$(date +%s%N)
while [ "$(process_state "$pid")" = running ] && [ $((($(date +%s%N) - start) / 1000000)) -lt 1000 ]; do
  sleep 0.01
done
took=$((($(date +%s%N) - start) / 1000000))
ended=$(process_state "$pid")
[ "$ended" = running ] && fail "nupe ($pid) still runs 1 s after --deactivate"
case "$ended" in
"signal 15" | gone) ;;
*) fail "nupe ended with $ended" ;;
esac
echo "ok: nupe ended $took ms after --deactivate ($ended)"
# mate-screensaver logs the status its job ended with.
sleep 0.5
status=$(grep -E "Job .*(exited|status)|child_watch.*$pid|pid $pid" "$root/log" | tail -n 3)
echo "its log: ${status:-(nothing about how the job ended)}"
grep -qE "(killed by signal|Sanitizer|runtime error)" "$root/log" && fail "nupe ended badly (see the log)"
left=$(pgrep -xf "nupe --root --count 60 --background clNavy")
[ -z "$left" ] || fail "a nupe process is left: $(ps -o pid,ppid,stat,lstart,args -p "$left" | tail -n +2)"
ipcs -m -p | awk -v pid="$pid" '$3 == pid' | grep -q . && fail "shared memory of nupe is left"
echo "ok (mate-screensaver)"

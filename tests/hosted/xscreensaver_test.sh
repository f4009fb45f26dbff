#!/usr/bin/env bash
# XScreenSaver runs Nupe as a user would set it up: a private HOME whose
# .xscreensaver names `nupe --root` as its one program; --activate shows the
# crowd within 3 s, --deactivate ends nupe within 1 s of the daemon's word
# and leaves nothing of it. With --desktop the background is the picture the
# root showed before. "page" runs the command line XScreenSaver's settings
# page writes with every control set (its defaults first, then each value).
#   xscreensaver_test.sh crowd|desktop|page
# XScreenSaver refuses to run as root: as root, the daemon and its commands
# run as nobody, and what nobody runs is copied into the test's home, which
# it can reach (a clone inside a 0700 folder, as root's home is, is not).
# Screenshots stay in <build>/tests/hosted/shots/xscreensaver-<case>/.
set -uo pipefail
name=$1
shots=$NUPE_BINARY_DIR/tests/hosted/shots/xscreensaver-$name
rm -rf "$shots"
mkdir -p "$shots"
. "$(dirname "$0")/process.sh"
read -r W H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

fail() {
  echo "FAIL (xscreensaver $name): $*" >&2
  [ -f "${home:-/nonexistent}/log" ] && { echo "--- the daemon's log:" >&2; tail -n 30 "$home/log" >&2; }
  exit 1
}
command -v xscreensaver >/dev/null || fail "xscreensaver is not installed (scripts/install-deps.sh installs it)"

# A home the daemon's user can use: not under the sandbox, which is root's.
home=$(mktemp -d /tmp/nupe-xscreensaver.XXXXXX)
chmod 0755 "$home"
mkdir -m 0700 "$home/run"
mkdir -m 0755 "$home/bin"
nupe=$home/bin/nupe
{ cp "$NUPE_BINARY_DIR/host/nupe" "$nupe" && chmod 0755 "$nupe"; } || fail "cannot copy nupe to $nupe"
# A sanitizer build's options come along, their suppression files copied too.
sanitizer_vars=()
for variable in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  value=${!variable:-}
  if [[ $value =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$home/$variable.supp" && chmod 0644 "$home/$variable.supp"
    value=${value/"${BASH_REMATCH[1]}"/"$home/$variable.supp"}
  fi
  sanitizer_vars+=("$variable=$value")
done
user_run=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody:nogroup "$home"
  user_run=(runuser -u nobody --)
fi
daemon=""
cleanup() {
  if [ -n "$daemon" ]; then
    as_user xscreensaver-command --exit >/dev/null 2>&1
    for _ in $(seq 1 50); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
    kill "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null
  fi
  rm -rf "$home"
}
trap cleanup EXIT

# The daemon's environment: only what a session would have, plus the test's
# settings file and runtime folder inside that home, and the sanitizer's
# options when the build has them.
as_user() {
  "${user_run[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
    NUPE_REGISTRY="$home/registry.reg" XDG_RUNTIME_DIR="$home/run" "${sanitizer_vars[@]}" \
    "$@"
}
said=$(as_user "$nupe" --version 2>&1) ||
  fail "the daemon's user $(stat -c %U "$home") cannot run $nupe: $(head -n1 <<<"$said")"

options="--count 60 --background clNavy"
[ "$name" = desktop ] && options="--count 30 --desktop"
# As written in .xscreensaver (a shell command line) and as ps shows it.
written=$options
if [ "$name" = page ]; then
  written='--count 50 --speed 2 --figure-color "#FFFFFF" --snore-color "#00FFFF" --outline-color "#808080"'
  written+=' --background "#000000" --count 60 --speed 3 --direction right --outline --no-desktop'
  written+=' --figure-color white --snore-color "slate blue" --outline-color "#f80" --background navy'
  options=${written//\"/}
fi
cat >"$home/.xscreensaver" <<EOF
timeout:	1:00:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
grabDesktopImages:	True
mode:		one
selected:	0
programs:	$nupe --root $written	\\n
EOF
[ "$(id -u)" = 0 ] && chown nobody:nogroup "$home/.xscreensaver"

if [ "$name" = desktop ]; then
  convert -size "${W}x${H}" pattern:checkerboard -fill '#C04000' -draw "rectangle 40,40 300,200" \
    -fill '#00A000' -draw "rectangle 600,400 700,450" "$shots/desktop.png"
  display -window root "$shots/desktop.png" 2>/dev/null
  import -window root "$shots/root-before.png"
  shown=$(compare -metric AE "$shots/desktop.png" "$shots/root-before.png" null: 2>&1)
  [ "$shown" = 0 ] ||
    fail "cannot put the picture on the root window ($shown pixels differ)"
fi

as_user xscreensaver --no-splash --verbose >"$home/log" 2>&1 &
daemon=$!
for _ in $(seq 1 100); do
  as_user xscreensaver-command --time >/dev/null 2>&1 && break
  sleep 0.1
done
as_user xscreensaver-command --time >/dev/null 2>&1 || fail "the daemon does not answer"

# Pixels of exactly this colour (RRGGBB) in a screenshot.
pixels_of() {
  convert "$shots/$1.png" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -format "%[fx:round(mean*w*h)]" info:
}
shows_crowd() {
  if [ "$name" = desktop ]; then
    local d
    d=$(compare -metric AE "$shots/desktop.png" "$shots/$1.png" null: 2>&1)
    echo "$1: $d pixels differ from the desktop picture"
    [ "$d" -gt 300 ] && [ "$d" -lt $((W * H / 20)) ]
  else
    local navy white
    navy=$(pixels_of "$1" 000080)
    white=$(pixels_of "$1" FFFFFF)
    echo "$1: $navy navy and $white white pixels of $((W * H))"
    [ "$navy" -gt $((W * H * 85 / 100)) ] && [ "$white" -gt 1500 ]
  fi
}

as_user xscreensaver-command --activate >/dev/null || fail "--activate failed"
start=$(date +%s%N)
shown=0
while [ $((($(date +%s%N) - start) / 1000000)) -lt 3000 ]; do
  import -window root "$shots/active.png"
  if shows_crowd active >/dev/null; then
    shown=1
    break
  fi
  sleep 0.1
done
took=$((($(date +%s%N) - start) / 1000000))
shows_crowd active
[ "$shown" = 1 ] || fail "no crowd on the screen within 3 s of --activate"
echo "ok: the crowd shows $took ms after --activate"

pid=$(pgrep -u "$(stat -c %U "$home")" -xf "$nupe --root $options" | head -n1)
[ -n "$pid" ] || fail "no nupe process under the daemon with the command line '$nupe --root $options'"
echo "ok: the daemon runs: $(ps -o args= -p "$pid")"
tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^XSCREENSAVER_WINDOW=' ||
  fail "the daemon gave nupe no XSCREENSAVER_WINDOW"
# The daemon ends a run by ending its xscreensaver-gfx, which sends nupe
# SIGTERM on its way out: on a loaded machine that helper has been seen to
# take 2 s to get to it. So nupe's 1 s are counted from the helper's end.
gfx=$(ps -o ppid= -p "$pid" | tr -d ' ')
{ [ -n "$gfx" ] && [ "$gfx" != 1 ]; } || fail "nupe ($pid) has no parent under the daemon"
sleep 1
as_user xscreensaver-command --deactivate >/dev/null || fail "--deactivate failed"
start=$(date +%s%N)
while [ "$(process_state "$gfx")" = running ] && [ $((($(date +%s%N) - start) / 1000000)) -lt 10000 ]; do
  sleep 0.01
done
[ "$(process_state "$gfx")" = running ] && fail "the daemon's helper ($gfx) still runs 10 s after --deactivate"
helper=$((($(date +%s%N) - start) / 1000000))
start=$(date +%s%N)
while [ "$(process_state "$pid")" = running ] && [ $((($(date +%s%N) - start) / 1000000)) -lt 1000 ]; do
  sleep 0.01
done
took=$((($(date +%s%N) - start) / 1000000))
ended=$(process_state "$pid")
[ "$ended" = running ] && fail "nupe ($pid) still runs 1 s after the daemon's helper ended"
case "$ended" in
"signal 15" | gone) ;;
*) fail "nupe ended with $ended" ;;
esac
echo "ok: nupe ended $took ms after the daemon's helper, $((helper + took)) ms after --deactivate ($ended)"
sleep 0.5
[ -z "$(pgrep -u "$(stat -c %U "$home")" -xf "$nupe --root $options")" ] || fail "a nupe process is left"
ipcs -m -p | awk -v pid="$pid" '$3 == pid' | grep -q . && fail "shared memory of nupe is left"
grep -E "pid $pid.*(abnormally|crashed|core dumped|signal)" "$home/log" && fail "the daemon saw nupe end badly"
grep -q "Sanitizer\|runtime error" "$home/log" && fail "a sanitizer spoke (see the log)"
echo "ok: nothing of nupe is left"
echo "ok (xscreensaver $name)"

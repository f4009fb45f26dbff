#!/usr/bin/env bash
# nupe.scr /p under Wine, on the private Xvfb of run-test.sh: the preview is a
# child of the host window the settings page names, at 0, 0 with the host's
# size, and its tick puts the title picture in the centre; it ends with its
# host; without a host it is a top-level window, drawn pixel for pixel, until
# it is closed; a handle that is no number or names no window gets the
# exception display.
#   wine_preview.sh NUPE_SCR FORMS_PROBE_EXE
#
# Wine draws a child window only into the surface of its own process's
# top-level window: a child of another process's window is made and placed,
# but what it draws does not reach the screen ("SET_DRAWABLE ... drawable 0"
# in Wine's x11drv trace). So the child is checked through the system's
# window tree (class, places, sizes, visibility), and the pixels through the
# top-level preview of /p 0, which Wine draws.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
scr=$1
probe=$2
sources=$here/../..
work=$wine_work
shots="${NUPE_BINARY_DIR:-$work}/tests/windows/screens"
mkdir -p "$shots"
wine_start

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# start_host W H X Y: the probe's host window; sets host (its handle).
start_host() {
  rm -f "$work/host.log" "$work/host.rc"
  wine_run_bg host "$probe" host "$@"
  host=""
  for _ in $(seq 1 300); do
    host=$(tr -d '\r' <"$work/host.log" 2>/dev/null | head -n1)
    [ -n "$host" ] && return 0
    sleep 0.1
  done
  fail "the host window did not start"
  return 1
}
tree() { wine "$probe" tree "$host" 2>/dev/null | tr -d '\r'; }
# wait_tree LINE...: waits up to 10 s for the host's window tree to be LINEs.
wait_tree() {
  local want
  want=$(printf '%s\n' "$@")
  for _ in $(seq 1 50); do
    [ "$(tree)" = "$want" ] && return 0
    sleep 0.2
  done
  return 1
}

# The message box's text as Wine's message box code took it in.
box_text() {
  python3 - "$work/$1.log" <<'PY'
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', log)
if m:
    print(re.sub(r'\\([0-9a-f]{4})', lambda u: chr(int(u.group(1), 16)), m.group(1)))
PY
}

# 1. Hosts of 152 x 112, 130 x 100 and 127 x 97: a TForm3 child at 0, 0 of
#    the host's size; the tick puts the 130 x 100 picture at 11, 6, at 0, 0
#    and at -1, -1 (cut by the window's edges, never moved inside). The
#    preview ends with its host, with exit code 0.
for case in "152 112 11 6" "130 100 0 0" "127 97 -1 -1"; do
  # shellcheck disable=SC2086  # the case's four numbers become $1 to $4
  set -- $case
  start_host "$1" "$2" 40 30 || continue
  wine_run_bg "preview-$1" "$scr" /p "$host"
  if wait_tree "0 TForm3 0 0 $1 $2 visible" "1 TImage $3 $4 130 100 visible"; then
    echo "${1}x$2 host: $(tree | tr '\n' ';')"
  else
    fail "${1}x$2 host: the window tree is '$(tree | tr '\n' ';')'"
  fi
  wine "$probe" close "$host" || fail "${1}x$2: the host did not take its close"
  rc=$(wine_wait_exit "preview-$1" 20)
  [ "$rc" = 0 ] || fail "${1}x$2: the preview gave '$rc' after its host closed, not exit code 0"
  wine_wait_exit host 10 >/dev/null
done

# 2. /p 0: no host, so a top-level window of the designed 146 x 108, centred
#    on the screen (at 439, 330), black, and half a second later the picture
#    in its centre, at 8, 4.
wine_run_bg toplevel "$scr" /p 0
convert -size 146x108 xc:black "$sources/resources/TitlePicture.bmp" -geometry +8+4 -composite \
  "$work/expected.png"
shown=0
for _ in $(seq 1 100); do
  sleep 0.2
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop 146x108+439+330 +repage "$work/toplevel.png"
  if [ "$(compare -metric AE "$work/expected.png" "$work/toplevel.png" null: 2>&1)" = 0 ]; then
    shown=1
    break
  fi
done
cp "$work/screen.png" "$shots/wine-preview.png"
[ $shown = 1 ] || fail "/p 0 did not show the black window centred with the picture at 8,4"
# A second preview while one runs ends at once (the one-instance marker).
wine_run_bg second "$scr" /p 0
[ "$(wine_wait_exit second 30)" = 0 ] || fail "a second preview did not end at once with exit code 0"
# The preview is the main window: closing it ends the run.
preview=$(wine "$probe" find TForm3 | tr -d '\r')
{ [ -n "$preview" ] && wine "$probe" close "$preview"; } || fail "/p 0 made no top-level TForm3"
rc=$(wine_wait_exit toplevel 20)
[ "$rc" = 0 ] || fail "/p 0 gave '$rc' after its window closed, not exit code 0"

# 3. A handle that is no number, or names no window: the standard exception
#    display, then the end with exit code 0.
start_host 50 40 0 0 && gone_host=$host && wine "$probe" close "$host" && wine_wait_exit host 10 >/dev/null
for case in "abc|'abc' は整数ではありません" "|'' は整数ではありません" \
    "$gone_host|プレビューの親ウィンドウ $gone_host が見つかりません。"; do
  parameter=${case%%|*}
  want=${case#*|}
  # shellcheck disable=SC2086  # an empty handle is no argument at all
  WINEDEBUG=+msgbox wine_run_bg bad "$scr" /p $parameter
  if [ -z "$(wine_wait_window 'ぬぺ' 30)" ]; then
    fail "/p $parameter: no box titled ぬぺ"
  else
    [ "$(box_text bad)" = "$want" ] || fail "/p $parameter: the box said '$(box_text bad)'"
    xdotool key Return
  fi
  rc=$(wine_wait_exit bad 20)
  [ "$rc" = 0 ] || fail "/p $parameter: '$rc' after Enter, not exit code 0"
  rm -f "$work/bad.rc"
done

[ $failures = 0 ] || exit 1
echo "nupe.scr /p under Wine: all checks passed"

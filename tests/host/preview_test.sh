#!/usr/bin/env bash
# "/p <id>": a black child of exactly the host's size, named "TForm3", and
# half a second later the title picture in its centre.
. "$(dirname "$0")/lib.sh"

picture="$NUPE_SOURCE_DIR/resources/TitlePicture.bmp"
[ -f "$picture" ] || echo "note: no TitlePicture yet; the preview must stay black"

# The preview's window: the one child of the host.
preview_of() { [ -n "$1" ] && xwininfo -children -id "$1" | awk '/^ +0x/ {print $1; exit}'; }
has_preview() { [ -n "$(preview_of "$host_id")" ]; }

# What the host must show: black, with the picture at X, Y.
expected_picture() {  # W H X Y OUT
  if [ -f "$picture" ]; then
    convert -size "$1x$2" xc:black "$picture" -geometry "$(printf '%+d%+d' "$3" "$4")" -composite "$5"
  else
    convert -size "$1x$2" xc:black "$5"
  fi
}

screen_matches() {  # W H LEFT TOP EXPECTED
  import -window root "$WORK/screen.png" &&
    convert "$WORK/screen.png" -crop "$1x$2+$3+$4" +repage "$WORK/actual.png" &&
    [ "$(compare -metric AE "$WORK/actual.png" "$5" null: 2>&1)" = 0 ]
}

run_case() {  # W H PICTURE_X PICTURE_Y [host options]
  local w=$1 h=$2 px=$3 py=$4
  shift 4
  start_host "$w" "$h" 40 30 "$@" || return
  "$NUPE" /p "$host_id" &
  local pid=$!
  if ! wait_for has_preview; then
    fail "${w}x$h: no preview window in the host"
    kill -9 $pid
    stop_host
    return
  fi
  local child
  child=$(preview_of "$host_id")
  local geometry
  geometry=$(xwininfo -children -id "$host_id" | awk '/^ +0x/ {print $(NF-1); exit}')
  if [ "$geometry" = "${w}x$h+0+0" ]; then
    pass "${w}x$h: a child at 0,0 of the host's size"
  else
    fail "${w}x$h: the child is $geometry"
  fi
  if xprop -id "$child" WM_CLASS | grep -q '"TForm3"$'; then
    pass "${w}x$h: its class is TForm3"
  else
    fail "${w}x$h: class $(xprop -id "$child" WM_CLASS)"
  fi
  if xwininfo -id "$host_id" | grep -q 'Map State: IsViewable'; then
    pass "${w}x$h: the host is shown"
  else
    fail "${w}x$h: the host is not shown"
  fi

  expected_picture "$w" "$h" "$px" "$py" "$WORK/expected.png"
  if wait_for screen_matches "$w" "$h" 40 30 "$WORK/expected.png"; then
    pass "${w}x$h: black with the picture at $px,$py"
  else
    fail "${w}x$h: the screen does not show the picture at $px,$py"
  fi
  cp "$WORK/screen.png" "$NUPE_BINARY_DIR/tests/host/preview_${w}x$h.png" 2>/dev/null

  # A host that goes away takes the preview with it.
  stop_host
  wait_exit $pid
  if [ "$exit_code" = 0 ]; then
    pass "${w}x$h: ends with its host, exit code 0"
  else
    fail "${w}x$h: exit code $exit_code"
  fi
}

run_case 152 112 11 6
run_case 127 97 -1 -1
run_case 130 100 0 0 --hidden   # the preview shows a hidden host

# A host that is resized: the card takes its new size, the picture centred
# in it again, without waiting for a tick of its own.
child_size() { xwininfo -children -id "$host_id" | awk '/^ +0x/ {print $(NF-1); exit}'; }
child_is() { [ "$(child_size)" = "$1" ]; }
start_host 152 112 40 30
"$NUPE" /p "$host_id" &
pid=$!
expected_picture 152 112 11 6 "$WORK/expected.png"
if wait_for has_preview && wait_for screen_matches 152 112 40 30 "$WORK/expected.png"; then
  xdotool windowsize "$host_id" 200 150
  expected_picture 200 150 35 25 "$WORK/expected.png"
  if wait_for child_is 200x150+0+0 && wait_for screen_matches 200 150 40 30 "$WORK/expected.png"; then
    pass "resized to 200x150: the card follows, the picture at 35,25"
  else
    fail "resized to 200x150: the card is $(child_size)"
  fi
  cp "$WORK/screen.png" "$NUPE_BINARY_DIR/tests/host/preview_resized_200x150.png" 2>/dev/null
else
  fail "no preview to resize"
fi
stop_host
wait_exit $pid

# A top-level "TForm3" already exists: the preview ends at once.
start_host 80 60 300 300 --class TForm3
other_host_pid=$host_pid
start_host 152 112 40 30
timeout 10 "$NUPE" /p "$host_id"
code=$?
if [ "$code" = 0 ]; then
  pass "another TForm3: exit code 0"
else
  fail "another TForm3: exit code $code"
fi
if [ -z "$(preview_of "$host_id")" ]; then
  pass "another TForm3: no preview made"
else
  fail "another TForm3: a preview was made"
fi
stop_host
kill "$other_host_pid"
finish

#!/usr/bin/env bash
# The saver on the Wayland backend inside a headless sway, looked at from
# outside: screenshots of each output, keys, the pointer, outputs that come
# and go, the compositor going away, and what the saver sends it.
#   saver_e2e.sh SAVER POINTER draws|key|outputs_change|compositor_lost|pointer|click|damage
# SAVER is the wayland-saver test program, POINTER the wayland-pointer tool.
# Screenshots stay in <build>/tests/wayland/shots/<case>/ for a person to see.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
saver_program=$1
pointer_program=$2
name=$3
. "$here/sway_session.sh"
keep=${NUPE_BINARY_DIR:-/tmp}/tests/wayland/shots/$name
rm -rf "$keep"
mkdir -p "$keep"

saver=""
fail() {
  echo "FAIL ($name): $*" >&2
  [ -f "$session/saver.log" ] && sed -n 1,20p "$session/saver.log" >&2
  cp "$shots"/*.png "$keep/" 2>/dev/null
  exit 1
}
finish() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null && wait "$saver" 2>/dev/null
  cp "$shots"/*.png "$keep/" 2>/dev/null
  sway_stop
}
trap finish EXIT

stage "$saver_program" "$pointer_program"
saver_bin=$session/bin/$(basename "$saver_program")
pointer_bin=$session/bin/$(basename "$pointer_program")

navy=000080  # clNavy
start_saver() {
  start_as_user "$session/saver.log" "$saver_bin"
  saver=$started_pid
  # Up once the bar is gone under the overlay and the crowd is drawn.
  local _
  for _ in $(seq 1 100); do
    sleep 0.1
    kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself"
    shot "$primary_output" probe
    if [ "$(pixels_of probe "$bar_color")" = 0 ] && [ "$(pixels_of probe "$navy")" -gt 0 ]; then
      # Past the frames in which keys and the pointer are ignored.
      sleep 1.5
      return 0
    fi
  done
  fail "the saver never covered the output"
}

expect_running() {
  sleep "${1:-0}"
  kill -0 "$saver" 2>/dev/null || fail "the saver ended: $2"
}

expect_exit() {
  local _ rc=0
  for _ in $(seq 1 80); do
    if ! kill -0 "$saver" 2>/dev/null; then
      wait "$saver" || rc=$?
      saver=""
      [ "$rc" = 0 ] || fail "exit code $rc, want 0 ($1)"
      return 0
    fi
    sleep 0.1
  done
  fail "the saver did not end: $1"
}

# The crowd over navy on the whole of `output`, nothing of the desktop left.
expect_crowd() {
  local output=$1 shotname=$2 w=$3 h=$4
  shot "$output" "$shotname"
  local total=$((w * h)) bar desk navy_pixels
  bar=$(pixels_of "$shotname" "$bar_color")
  desk=$(pixels_of "$shotname" "$desk_color")
  navy_pixels=$(pixels_of "$shotname" "$navy")
  [ "$bar" = 0 ] || fail "$output: $bar pixels of the bar still show"
  [ "$desk" = 0 ] || fail "$output: $desk pixels of the desktop still show"
  [ "$navy_pixels" -gt $((total / 2)) ] || fail "$output: only $navy_pixels of $total pixels are the background"
  [ "$navy_pixels" -lt "$total" ] || fail "$output: no figure drawn"
}

case "$name" in
  draws)
    # Both outputs covered: the bar and the desktop gone, the crowd over
    # the background on each.
    sway_start 1024x768
    second=$(add_output 800x600)
    [ -n "$second" ] || fail "sway made no second output"
    sleep 0.5
    shot HEADLESS-1 before-1
    shot "$second" before-2
    hive Count=50 BackColor=clNavy
    start_saver
    expect_crowd HEADLESS-1 saver-1 1024 768
    expect_crowd "$second" saver-2 800 600
    as_user wtype -s 500 x
    expect_exit "a key"
    ;;
  key)
    sway_start 800x600
    hive Count=20 BackColor=clNavy
    start_saver
    expect_running 0.5 "before any input"
    as_user wtype -s 500 q
    expect_exit "a key"
    ;;
  outputs_change)
    # An output that comes gets a crowd of its own, one that goes takes its
    # crowd with it: the saver goes on drawing on the primary, and a key
    # still ends it. (In a sway inside the headless one, which can take
    # outputs away.)
    sway_start 1024x768
    nested_start
    second=$(add_output 640x480)
    [ -n "$second" ] || fail "sway made no second output"
    sleep 0.5
    hive Count=30 BackColor=clNavy
    start_saver
    shot "$second" second
    third=$(add_output 720x400)
    expect_running 1 "an output was added"
    # The saver looks for new monitors once a second.
    for _ in $(seq 1 30); do
      sleep 0.2
      shot "$third" added
      [ "$(pixels_of added "$bar_color")" = 0 ] && [ "$(pixels_of added "$navy")" -gt 100000 ] && break
    done
    [ "$(pixels_of added "$bar_color")" = 0 ] || fail "the added output still shows the bar"
    [ "$(pixels_of added "$navy")" -gt 100000 ] || fail "the added output shows no crowd over the background"
    nested_remove_output "$second"
    expect_running 1 "an output went away"
    as_user swaymsg -t get_outputs | grep -q "\"$second\"" && fail "$second is still there"
    shot "$primary_output" after-1
    sleep 0.5
    shot "$primary_output" after-2
    [ "$(pixels_of after-2 "$bar_color")" = 0 ] || fail "the bar shows again on the primary"
    [ "$(compare -metric AE "$shots/after-1.png" "$shots/after-2.png" null: 2>&1 || true)" != 0 ] ||
      fail "the primary's crowd stood still after the outputs changed"
    as_user wtype -s 500 x
    expect_exit "a key after the outputs changed"
    ;;
  compositor_lost)
    sway_start 800x600
    hive Count=20 BackColor=clNavy
    start_saver
    kill "$sway_pid"
    wait "$sway_pid" 2>/dev/null
    sway_pid=""
    expect_exit "the compositor went away"
    lines=$(wc -l <"$session/saver.log")
    [ "$lines" = 1 ] || fail "$lines lines on stderr, want 1"
    grep -qx "nupe lost its Wayland display $wayland_display and ends." "$session/saver.log" ||
      fail "not the line for a lost display: $(cat "$session/saver.log")"
    ;;
  pointer)
    # Movements of a pixel or two a frame do not end it; a larger one does.
    # The first movement of a new pointer only shows where it is. Over the
    # saver the pointer has no picture (set_cursor with no surface on each
    # enter; headless sway draws no pointer into screenshots, so the
    # request is read off WAYLAND_DEBUG).
    sway_start 800x600
    hive Count=20 BackColor=clNavy
    session_vars=(WAYLAND_DEBUG=client)
    start_saver
    session_vars=()
    as_user "$pointer_bin" -s 500 move 1 0 sleep 300 move 1 0 sleep 300 move 0 1 sleep 300 move 1 1 ||
      fail "no virtual pointer"
    expect_running 0.5 "the pointer moved by a pixel or two"
    as_user "$pointer_bin" -s 500 move 1 0 sleep 300 move 40 30
    expect_exit "the pointer moved"
    enters=$(grep -c -E '^\[[0-9. ]+\] wl_pointer@[0-9]+\.enter\(' "$session/saver.log")
    hidden=$(grep -c -E -- '-> wl_pointer@[0-9]+\.set_cursor\([0-9]+, nil, 0, 0\)' "$session/saver.log")
    echo "pointer entries: $enters; pictures taken away: $hidden"
    [ "$enters" -ge 1 ] || fail "the pointer never entered the saver's surface"
    [ "$hidden" = "$enters" ] || fail "$enters entries but $hidden pointers hidden"
    ;;
  click)
    sway_start 800x600
    hive Count=20 BackColor=clNavy
    start_saver
    as_user "$pointer_bin" -s 500 left || fail "no virtual pointer"
    expect_exit "a click"
    ;;
  damage)
    # Every commit after the first two (the black of the new mode, the first
    # frame) damages what changed in at most 20 rectangles (merged so that
    # the compositor repaints no bounding box of them), never the whole
    # surface nor half of it.
    sway_start 800x600
    hive Count=10 BackColor=clNavy Speed=2
    session_vars=(WAYLAND_DEBUG=client)
    start_saver
    session_vars=()
    sleep 2
    as_user wtype -s 500 x
    expect_exit "a key"
    read -r commits full rects area most < <(awk '
      /-> wl_surface@[0-9]+\.damage_buffer\(/ {
        split($0, a, "(");
        split(a[2], v, /[,)] */);
        n++; size += v[3] * v[4];
        if (v[3] >= 800 && v[4] >= 600) whole++;
      }
      /-> wl_surface@[0-9]+\.commit\(\)/ {
        if (n > 0) {
          commits++;
          if (commits > 2) {
            rects += n; area += size; if (whole > 0) full++; if (size > max) max = size; if (n > most) most = n
          }
        }
        n = 0; size = 0; whole = 0;
      }
      END { printf "%d %d %d %d %d\n", commits, full, rects, max, most }' "$session/saver.log")
    echo "commits with damage: $commits; later ones (past the first two) damaging the whole surface: $full;" \
      "their rectangles: $rects, at most $most in one; the largest damaged area of one: $area pixels of 480000"
    [ "$commits" -ge 20 ] || fail "only $commits commits"
    [ "$full" = 0 ] || fail "$full commits past the first two damaged the whole surface"
    [ "$most" -le 20 ] || fail "a commit damaged $most rectangles"
    [ "$area" -lt 240000 ] || fail "a commit damaged $area pixels, half the surface or more"
    [ "$rects" -ge "$((commits - 2))" ] || fail "commits without damage"
    ;;
  *)
    echo "saver_e2e.sh: what is $name?" >&2
    exit 2
    ;;
esac
echo "PASS ($name)"

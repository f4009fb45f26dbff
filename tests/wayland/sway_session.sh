# shellcheck shell=bash
# A headless sway for one test, sourced by the tests' scripts:
#
#   . sway_session.sh
#   sway_start [WIDTHxHEIGHT]     the session, one output of that size (1024x768)
#   xwayland_start                after sway_start with sway_xwayland=1: sway's XWayland up,
#                                 its display in $x_display and the session's commands' DISPLAY
#   stage PROGRAM...              copies programs where the session's user can run them
#   as_user COMMAND...            runs a command inside the session
#   add_output WIDTHxHEIGHT       a further output; prints its name
#   shot OUTPUT NAME              a screenshot of one output: $shots/NAME.png
#   nested_start                  a sway inside that one, which takes the session's commands from then on
#   nested_remove_output NAME     takes an output of the inner sway away
#   sway_stop                     ends everything the session started, by PID (also on exit)
#
# sway refuses to run as root, and CI runs as root: there the session runs
# as the unprivileged user nobody (setpriv), in a folder of its own that it
# can reach (0755), with its own XDG_RUNTIME_DIR (0700, owned by it). As
# anyone else it runs as that user. What the user runs is copied there, so a
# clone in a 0700 folder still works. The session: WLR_BACKENDS=headless,
# WLR_RENDERER=pixman, WLR_LIBINPUT_NO_DEVICES=1, a bar of colour $bar_color
# along the top, a background of $desk_color, no XWayland unless
# sway_xwayland=1 (sway then starts it for its first X client).
#
# Where sway or its tools are missing the test says so in one line and is
# skipped (exit 77).

bar_color=3366cc
desk_color=204020

skip() {
  echo "SKIP: $*"
  exit 77
}

for tool in sway swaymsg swaybar grim wtype setpriv; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done

session=$(mktemp -d "${TMPDIR:-/tmp}/nupe-sway.XXXXXX")
chmod 0755 "$session"
mkdir -p "$session/run" "$session/home" "$session/bin" "$session/shots"
chmod 0700 "$session/run"
if [ "$(id -u)" = 0 ]; then
  user_id=$(id -u nobody 2>/dev/null) || skip "there is no user nobody to run sway as"
  group_id=$(id -g nobody)
  chown "$user_id:$group_id" "$session/run" "$session/home" "$session/shots"
else
  user_id=$(id -u)
  group_id=$(id -g)
fi
shots=$session/shots
sway_pid=""
inner_pid=""
primary_output=HEADLESS-1
session_vars=()  # more VAR=value for the commands run in the session
x_display=""     # XWayland's, once xwayland_start has run
sway_xwayland=${sway_xwayland:-0}
wayland_display=""
sway_socket=""

cat >"$session/config" <<EOF
xwayland disable
swaynag_command -
output * bg #$desk_color solid_color
bar {
  position top
  status_command sleep 600
  colors {
    background #$bar_color
    statusline #ffffff
  }
}
EOF
chmod 0644 "$session/config"

# A sanitizer build's options go into the session too, their suppression
# files copied where the session's user can read them.
sanitizer_vars=()
for variable in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  value=${!variable:-}
  [ -n "$value" ] || continue
  if [[ $value =~ suppressions=([^:]+) ]]; then
    copy="$session/$variable.supp"
    cp "${BASH_REMATCH[1]}" "$copy" && chmod 0644 "$copy"
    value=${value/"${BASH_REMATCH[1]}"/"$copy"}
  fi
  # Qt's Wayland plugins are unloaded before the leak check: a leak of
  # theirs seen by the fast unwinder has one frame, in a module gone, that
  # no suppression can name; the full unwinder reaches the Qt library that
  # called it.
  [ "$variable" = ASAN_OPTIONS ] && value+=":fast_unwind_on_malloc=0"
  sanitizer_vars+=("$variable=$value")
done

# The command that runs something inside the session as its user, with
# nothing of the caller's environment but a sanitizer build's options: in
# $user_command.
make_user_command() {
  user_command=(env -i PATH=/usr/bin:/bin HOME="$session/home" XDG_RUNTIME_DIR="$session/run" LC_ALL=C.UTF-8
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
    NUPE_REGISTRY="$session/home/registry.reg" NUPE_MARKER_DIR="$session/run/nupe")
  [ -n "$wayland_display" ] && user_command+=(WAYLAND_DISPLAY="$wayland_display")
  [ -n "$sway_socket" ] && user_command+=(SWAYSOCK="$sway_socket")
  [ -n "$x_display" ] && user_command+=(DISPLAY="$x_display")
  [ ${#sanitizer_vars[@]} -gt 0 ] && user_command+=("${sanitizer_vars[@]}")
  [ ${#session_vars[@]} -gt 0 ] && user_command+=("${session_vars[@]}")
  if [ "$(id -u)" = 0 ]; then
    user_command+=(setpriv --reuid="$user_id" --regid="$group_id" --clear-groups)
  fi
}

as_user() {
  make_user_command
  "${user_command[@]}" "$@"
}

# Starts COMMAND in the background inside the session, its output in LOG;
# its PID (the command's own: env and setpriv run it in their place) in
# $started_pid.
start_as_user() {
  local log=$1
  shift
  make_user_command
  "${user_command[@]}" "$@" >"$log" 2>&1 &
  started_pid=$!
}

stage() {
  local program library
  for program in "$@"; do
    cp "$program" "$session/bin/"
    chmod 0755 "$session/bin/$(basename "$program")"
    # nupe's Qt windows are a library it loads from beside it.
    library=$(dirname "$program")/../lib/nupe/qt/libnupe-qt.so
    if [ -f "$library" ]; then
      mkdir -p "$session/lib/nupe/qt" && chmod 0755 "$session/lib" "$session/lib/nupe" "$session/lib/nupe/qt"
      cp "$library" "$session/lib/nupe/qt/" && chmod 0644 "$session/lib/nupe/qt/libnupe-qt.so"
    fi
  done
}

# The saver's options, straight into the hive file the session's user reads.
hive() {
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'
    for pair in "$@"; do printf '"%s"="%s"\n' "${pair%%=*}" "${pair#*=}"; done
  } >"$session/home/registry.reg"
  chown "$user_id:$group_id" "$session/home/registry.reg"
}

sway_stop() {
  if [ -n "$inner_pid" ]; then
    kill "$inner_pid" 2>/dev/null
    wait "$inner_pid" 2>/dev/null
    inner_pid=""
  fi
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null
    kill -CONT "$sway_pid" 2>/dev/null  # one a test left stopped
    wait "$sway_pid" 2>/dev/null
    sway_pid=""
  fi
  rm -rf "$session"
}
trap sway_stop EXIT

shot() {
  as_user grim -o "$1" "$shots/$2.png"
}

# Pixels of one colour (RRGGBB) in a screenshot.
pixels_of() {
  convert "$shots/$1.png" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -precision 12 -format "%[fx:round(mean*w*h)]" info:
}

# The colour of one pixel of a screenshot, as RRGGBB.
pixel_at() {
  convert "$shots/$1.png" -alpha off -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr 'A-F' 'a-f'
}

sway_start() {
  local size=${1:-1024x768}
  [ "$sway_xwayland" = 1 ] && sed -i 's/^xwayland disable$/xwayland enable/' "$session/config"
  printf 'output HEADLESS-1 mode %s\n' "$size" >>"$session/config"
  start_as_user "$session/sway.log" sway -c "$session/config"
  sway_pid=$started_pid
  local _
  for _ in $(seq 1 100); do
    wayland_display=""
    sway_socket=""
    local socket
    for socket in "$session"/run/wayland-[0-9]*; do
      case $socket in *.lock) continue ;; esac
      [ -e "$socket" ] && wayland_display=${socket##*/} && break
    done
    for socket in "$session"/run/sway-ipc.*.sock; do
      [ -e "$socket" ] && sway_socket=$socket && break
    done
    [ -n "$wayland_display" ] && [ -n "$sway_socket" ] && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$wayland_display" ] || [ -z "$sway_socket" ]; then
    wayland_display=""
    sway_socket=""
    if grep -q -i "backend\|renderer\|permission" "$session/sway.log"; then
      skip "sway cannot start here: $(grep -i -m1 'error' "$session/sway.log")"
    fi
    echo "FAIL: sway did not start" >&2
    cat "$session/sway.log" >&2
    exit 1
  fi
  # Up once the bar is drawn along the top of the output.
  for _ in $(seq 1 100); do
    if shot HEADLESS-1 desktop 2>/dev/null && [ "$(pixel_at desktop 100 2)" = "$bar_color" ]; then
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: sway's bar never showed" >&2
  cat "$session/sway.log" >&2
  exit 1
}

# sway's XWayland: the display sway gives its clients, and the server up
# (sway starts it for the first X client, xdpyinfo here).
xwayland_start() {
  command -v xdpyinfo >/dev/null 2>&1 || skip "xdpyinfo is not installed (scripts/install-deps.sh installs it)"
  command -v Xwayland >/dev/null 2>&1 || skip "Xwayland is not installed (scripts/install-deps.sh installs it)"
  rm -f "$session/home/x-display"
  as_user swaymsg -q exec "printenv DISPLAY >$session/home/x-display"
  local _
  for _ in $(seq 1 50); do
    [ -s "$session/home/x-display" ] && break
    sleep 0.1
  done
  x_display=$(cat "$session/home/x-display" 2>/dev/null)
  [ -n "$x_display" ] || skip "sway runs no XWayland here"
  for _ in $(seq 1 100); do
    as_user xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "FAIL: XWayland on $x_display never answered" >&2
  grep -i xwayland "$session/sway.log" | tail -n 5 >&2
  exit 1
}

# headless sway cannot take an output away, but a sway on the wayland
# backend inside it can: its outputs are windows of the outer one, and
# closing a window takes its output away. From here on the session's
# commands (as_user, shot, add_output) go to the inner sway, whose first
# output is WL-1; it has the same bar and background.
nested_start() {
  outer_display=$wayland_display
  outer_socket=$sway_socket
  local before _ name
  before=$(ls "$session/run")
  sed '/^output HEADLESS/d' "$session/config" >"$session/inner.config"
  chmod 0644 "$session/inner.config"
  session_vars=(WLR_BACKENDS=wayland)
  start_as_user "$session/inner.log" sway -c "$session/inner.config"
  session_vars=()
  inner_pid=$started_pid
  for _ in $(seq 1 100); do
    name=$(comm -13 <(echo "$before") <(ls "$session/run") | grep '^wayland-[0-9]*$' | head -n1)
    if [ -n "$name" ] && [ -S "$session/run/sway-ipc.$user_id.$inner_pid.sock" ]; then
      wayland_display=$name
      sway_socket=$session/run/sway-ipc.$user_id.$inner_pid.sock
      # shellcheck disable=SC2034  # read by the tests that source this file
      primary_output=WL-1
      for _ in $(seq 1 100); do
        shot WL-1 inner-desktop 2>/dev/null && [ "$(pixel_at inner-desktop 100 2)" = "$bar_color" ] && return 0
        sleep 0.1
      done
      break
    fi
    sleep 0.1
  done
  echo "FAIL: the inner sway did not start" >&2
  cat "$session/inner.log" >&2
  exit 1
}

nested_remove_output() {
  local inner_display=$wayland_display inner_socket=$sway_socket
  wayland_display=$outer_display
  sway_socket=$outer_socket
  as_user swaymsg -q "[title=\"wlroots - $1\"] kill"
  wayland_display=$inner_display
  sway_socket=$inner_socket
}

# A further output of WIDTHxHEIGHT, placed by sway to the right of the
# others; prints its name.
add_output() {
  local before after name
  before=$(as_user swaymsg -t get_outputs -r | grep -o '"name": "[^"]*"' | sort)
  as_user swaymsg -q create_output
  after=$(as_user swaymsg -t get_outputs -r | grep -o '"name": "[^"]*"' | sort)
  name=$(comm -13 <(echo "$before") <(echo "$after") | head -n1 | sed 's/.*": "\(.*\)"/\1/')
  as_user swaymsg -q output "$name" mode "$1"
  echo "$name"
}

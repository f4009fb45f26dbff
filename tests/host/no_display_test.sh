#!/usr/bin/env bash
# Without a display every mode says so in one sentence that names both kinds
# (Wayland and X11) and ends with 0; the preview and the hosted mode, which
# need X11, say why on a Wayland session. Nothing falls back to an offscreen
# stand-in. A bad --backend is one line and exit code 2.
. "$(dirname "$0")/lib.sh"

neither="nupe needs a Wayland or X11 display, but neither WAYLAND_DISPLAY nor DISPLAY is set."
no_server="nupe needs a Wayland or X11 display, but cannot open :999."
no_compositor="nupe needs a Wayland or X11 display, but cannot reach wayland-77."
both_gone="nupe needs a Wayland or X11 display, but cannot reach wayland-77 and cannot open :999."
no_host="needs an X11 display (Wayland has no host windows), but DISPLAY is not set."

# WAYLAND_DISPLAY|DISPLAY|command line|exit code|what stderr says (the whole line)
while IFS='|' read -r wayland x11 command_line want_code want; do
  [ -z "$command_line$want" ] && continue
  env_args=(-u WAYLAND_DISPLAY -u DISPLAY)
  [ -n "$wayland" ] && env_args+=("WAYLAND_DISPLAY=$wayland")
  [ -n "$x11" ] && env_args+=("DISPLAY=$x11")
  [ "$command_line" = "(none)" ] && command_line=""
  what="'$command_line' (WAYLAND_DISPLAY=$wayland DISPLAY=$x11)"
  # shellcheck disable=SC2086  # the command line is words
  timeout 10 env "${env_args[@]}" "$NUPE" $command_line >"$WORK/out" 2>"$WORK/err"
  code=$?
  said=$(cat "$WORK/err")
  if [ "$code" = "$want_code" ] && [ "$said" = "$want" ] && [ ! -s "$WORK/out" ]; then
    pass "$what: exit code $code, said '$said'"
  else
    fail "$what: exit code $code (want $want_code), said '$said' (want '$want')"
  fi
done <<EOF
||/s|0|$neither
||/c|0|$neither
||(none)|0|$neither
||/p 1|0|$neither
||/a|0|$neither
||--root|1|$neither
||/s --backend x11|0|nupe needs an X11 display, but DISPLAY is not set.
||/s --backend wayland|0|nupe needs a Wayland display, but WAYLAND_DISPLAY is not set.
||/c --backend=wayland|0|nupe needs a Wayland display, but WAYLAND_DISPLAY is not set.
||/a --backend x11|0|nupe needs an X11 display, but DISPLAY is not set.
||/p 1 --backend wayland|0|nupe's preview needs an X11 display: Wayland has no host windows.
|:999|/s|0|$no_server
|:999|/c|0|$no_server
|:999|/a|0|$no_server
|:999|/p 1|0|$no_server
wayland-77||/s|0|$no_compositor
wayland-77||/c|0|$no_compositor
wayland-77||/a|0|$no_compositor
wayland-77||/p 1|0|nupe's preview $no_host
wayland-77||--root|1|nupe's hosted mode $no_host
wayland-77||--window-id 0x200001|1|nupe's hosted mode $no_host
wayland-77|:999|/s|0|$both_gone
wayland-77|:999|/c|0|$both_gone
||/s --backend sdl|2|nupe: --backend takes x11, wayland or auto, not 'sdl' (see nupe --help)
||/c --backend|2|nupe: --backend needs a value: x11, wayland or auto (see nupe --help)
|:999|/s --backend=|2|nupe: --backend takes x11, wayland or auto, not '' (see nupe --help)
EOF
if [ "$(logged_count)" -eq 0 ]; then
  pass "no message box was tried"
else
  fail "a message box was tried"
fi
finish

#!/usr/bin/env bash
# crowd-trace.exe under Wine prints byte for byte what the Linux crowd-trace
# prints for the same settings, seed and mouse input: the crowd is the same
# program on both systems. On Windows the settings come from the registry, so
# each case imports its hive file there (REGEDIT4, which `wine reg import`
# reads as it is) after removing what the last case left. The drawn frames
# are the same files too.
#   wine_crowd_trace.sh LINUX_CROWD_TRACE WINDOWS_CROWD_TRACE
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
linux_trace=$1
windows_trace=$2
golden=$here/../crowd/golden
work=$wine_work
wine_start

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# import_hive FILE: the settings key holds exactly FILE's values. A delete
# that a loaded machine's wineserver lost would leave the last case's values
# behind, so the key's value names are read back and compared.
import_hive() {
  local want got
  want=$(sed -n 's/^"\([^"]*\)"=.*/\1/p' "$1" | sort | tr '\n' ' ')
  for _ in 1 2 3; do
    wine reg delete 'HKCU\Software\Tamvek' /f >/dev/null 2>&1
    wine reg import "$1" >/dev/null 2>&1
    got=$(wine reg query 'HKCU\Software\Tamvek\NupeScr' 2>/dev/null | tr -d '\r' |
      awk '$2 ~ /^REG_/ {print $1}' | sort | tr '\n' ' ')
    [ "$got" = "$want" ] && return 0
    wineserver -w
  done
  echo "the key holds: $got; the hive: $want" >&2
  return 1
}

# Numbers as reg add, a .reg file or a policy stores them (REG_DWORD, the
# hive's dword:): read as those numbers on both systems, a colour as the
# TColor it holds.
printf '%s\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Tamvek\NupeScr]' '"Count"=dword:000000c8' \
  '"Speed"=dword:00000001' '"Houkou"=dword:00000002' '"Jishin"=dword:00000001' '"NupeColor"=dword:000080ff' \
  '"Fuchi"=dword:00000001' '"BackColor"=dword:00800000' >"$work/dwords.reg"

# name hive size-or-monitors seed frames input (a hive of golden/, or a path)
cases="short short.reg 640x480 3 70 short.input
korobu-7 korobu.reg 1920x1080 7 3000 buttons.input
quake-12345 quake.reg 1280x720 12345 2000 quake.input
monitors-9 quake.reg 640x480+200+0,200x100+0+0,320x200+840+0 9 500 quake.input
dwords-5 $work/dwords.reg 800x600 5 200 short.input"

while read -r name hive size seed frames input; do
  screen=--size
  [[ $size == *+* ]] && screen=--monitors
  [[ $hive == /* ]] || hive=$golden/$hive
  args=("$screen" "$size" --seed "$seed" --frames "$frames" --input "$golden/$input")
  cp "$hive" "$work/registry.reg"
  NUPE_REGISTRY="$work/registry.reg" "$linux_trace" "${args[@]}" >"$work/$name.linux" ||
    fail "$name: the Linux crowd-trace failed"

  import_hive "$hive" || fail "$name: the hive could not be imported"
  wine "$windows_trace" "${args[@]}" >"$work/$name.windows" 2>"$work/$name.err" ||
    fail "$name: crowd-trace.exe failed: $(cat "$work/$name.err")"

  lines=$(wc -l <"$work/$name.linux")
  if cmp -s "$work/$name.linux" "$work/$name.windows"; then
    echo "$name: $lines lines, the same bytes"
  else
    fail "$name: the traces differ; first differences:"
    diff "$work/$name.linux" "$work/$name.windows" | head -n 8 >&2
  fi
done <<<"$cases"

# The frames: 500 figures shaken over a desktop picture, as PNG files from
# both systems, byte for byte the same. The files are named relative to the
# work folder, which Wine reaches as a folder of its drive Z:.
convert -size 1280x720 gradient:'#203080'-'#e0a040' -fill '#30a030' -draw 'circle 640,360 640,560' -depth 8 \
  "$work/desktop.png"
{ cat "$golden/quake.reg"; printf '"Desktop"="1"\n'; } >"$work/desktop.reg"
frames=(1 3 700 2000)
pictures() {  # pictures SUFFIX: --png arguments for the frames
  local f
  for f in "${frames[@]}"; do printf -- '--png %s:frame-%s.%s.png ' "$f" "$f" "$1"; done
}
args=(--size 1280x720 --seed 12345 --frames 2000 --input "$golden/quake.input" --desktop desktop.png)
cp "$work/desktop.reg" "$work/registry.reg"
# shellcheck disable=SC2046
(cd "$work" && NUPE_REGISTRY="$work/registry.reg" "$linux_trace" "${args[@]}" $(pictures linux) >pictures.linux) ||
  fail "the Linux crowd-trace could not draw the frames"
import_hive "$work/desktop.reg" || fail "the desktop hive could not be imported"
# shellcheck disable=SC2046
(cd "$work" && wine "$windows_trace" "${args[@]}" $(pictures windows) >pictures.windows 2>pictures.err) ||
  fail "crowd-trace.exe could not draw the frames: $(cat "$work/pictures.err")"
cmp -s "$work/pictures.linux" "$work/pictures.windows" || fail "the traces of the drawn run differ"
for f in "${frames[@]}"; do
  a=$work/frame-$f.linux.png b=$work/frame-$f.windows.png
  if [ ! -s "$a" ] || [ ! -s "$b" ]; then
    fail "frame $f was not written on both systems"
  elif cmp -s "$a" "$b"; then
    echo "frame $f: the same PNG file ($(wc -c <"$a") bytes)"
  else
    fail "frame $f differs: $(compare -metric AE "$a" "$b" null: 2>&1) pixels"
  fi
done
[ -n "${NUPE_WINE_SHOTS:-}" ] && mkdir -p "$NUPE_WINE_SHOTS" && cp "$work"/frame-*.windows.png "$NUPE_WINE_SHOTS/"

want='settings Count=200 Speed=1 Houkou=2 Jishin=1 Korobu=0 NupeColor=0x000080FF IbikiColor=0x00FFFF00 Fuchi=1'
head -n1 "$work/dwords-5.windows" | grep -q "^$want " || fail "the double words read as: $(head -n1 "$work/dwords-5.windows")"

# The 500-figure case is really 500 figures over 2000 frames.
figures=$(awk '$1 == 2000' "$work/quake-12345.windows" | wc -l)
[ "$figures" = 500 ] || fail "quake-12345 has $figures figures in its last frame, not 500"

[ $failures = 0 ] || exit 1
echo "crowd-trace.exe under Wine: all cases the same as on Linux"

#!/usr/bin/env bash
# crowd-trace's command line, its output form, its input file and its errors.
#   crowd_trace_cli.sh CROWD_TRACE
set -uo pipefail
trace=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/crowd-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

hive() {  # hive NAME=VALUE...: a fresh hive with these values in the section
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'
    for kv in "$@"; do printf '"%s"="%s"\n' "${kv%%=*}" "${kv#*=}"; done
  } >"$work/registry.reg"
}
export NUPE_REGISTRY="$work/registry.reg"

# Bad arguments: one line on standard error, exit code 2, nothing on standard output.
printf '0 0 0 0\n' >"$work/good.input"
printf '1 2 0 0\nthree 0 0 0\n' >"$work/bad-line.input"
printf '1 2 2 0\n' >"$work/bad-button.input"
head -c 10000000 /dev/zero | tr '\0' '1' >"$work/long-line.input"
printf '1 2\0 0 0\n' >"$work/nul.input"
hive
while IFS='|' read -r args; do
  # shellcheck disable=SC2086
  "$trace" $args >"$work/out" 2>"$work/err"
  rc=$?
  [ $rc = 2 ] || fail "'$args' gave exit code $rc, not 2"
  [ -s "$work/out" ] && fail "'$args' wrote to standard output"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "'$args' did not give one line: $(cat "$work/err")"
  grep -q 'usage: crowd-trace --size WxH --seed N --frames F \[--input FILE\]' "$work/err" ||
    fail "'$args' did not show the usage: $(cat "$work/err")"
done <<ARGS
--size 640x480 --seed 1 --frames 1 --colour red
--size 0x --seed 1 --frames 1
--size x480 --seed 1 --frames 1
--size 640 --seed 1 --frames 1
--size -640x480 --seed 1 --frames 1
--size 640x480 --seed 1 --frames -1
--size 640x480 --seed 1 --frames many
--size 640x480 --seed -3 --frames 1
--size 640x480 --seed 4294967296 --frames 1
--seed 1 --frames 1
--size 640x480 --frames 1
--size 640x480 --seed 1
--size 640x480 --seed 1 --frames 1 --input
--size 640x480 --seed 1 --frames 1 --frames 2
--size 640x480 --seed 1 --frames 1 --input $work/missing.input
--size 640x480 --seed 1 --frames 1 --input $work
--size 640x480 --seed 1 --frames 1 --input $work/bad-line.input
--size 640x480 --seed 1 --frames 1 --input $work/bad-button.input
--size 640x480 --seed 1 --frames 1 --input /dev/zero
--size 640x480 --seed 1 --frames 1 --input $work/long-line.input
--size 640x480 --seed 1 --frames 1 --input $work/nul.input
--size 100000x100000 --seed 1 --frames 1 --png 1:$work/frame.png
--size 20000x20000 --seed 1 --frames 1 --png 1:$work/frame.png
--size 16385x1 --seed 1 --frames 1 --png 1:$work/frame.png
--size 1x16385 --seed 1 --frames 1 --png 1:$work/frame.png
--monitors 640x480 --seed 1 --frames 1
--monitors 640x480+0 --seed 1 --frames 1
--monitors 0x480+0+0 --seed 1 --frames 1
--monitors 640x480+-1+0 --seed 1 --frames 1
--monitors 640x480+0+0, --seed 1 --frames 1
--monitors 640x480+0+0 --monitors 640x480+0+0 --seed 1 --frames 1
--monitors 640x480+0+0 --size 640x400 --seed 1 --frames 1
--monitors 1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0,1x1+0+0 --seed 1 --frames 1
--monitors 64x48+0+0,16385x1+64+0 --seed 1 --frames 1 --png 1:$work/frame.png
--size 640x480 --seed 1 --frames 1 --scale 5
--size 640x480 --seed 1 --frames 1 --scale 0
--size 640x480 --seed 1 --frames 1 --scale auto
--size 640x480 --seed 1 --frames 1 --scale 2 --scale 2
--size 640x480 --seed 1 --frames 1 --scale
ARGS
"$trace" --size 640x480 --seed 1 --frames 1 --input "$work/bad-line.input" 2>"$work/err"
grep -q "bad-line.input:2:" "$work/err" || fail "a bad input line is not named by its number"
"$trace" --size 640x480 --seed 1 --frames 1 --input /dev/zero 2>"$work/err"
grep -q "/dev/zero:1: a line of more than 256 characters" "$work/err" || fail "endless line: $(cat "$work/err")"
"$trace" --size 640x480 --seed 1 --frames 1 --input "$work/nul.input" 2>"$work/err"
grep -qF "not '1 2\x00 0 0'" "$work/err" || fail "a zero byte is not shown as \\x00: $(cat "$work/err")"
"$trace" --size 100000x100000 --seed 1 --frames 1 --png "1:$work/frame.png" 2>"$work/err"
grep -q "at most 16384 on a side, not 100000x100000 (--size)" "$work/err" || fail "huge --png: $(cat "$work/err")"
[ -e "$work/frame.png" ] && fail "a refused frame was written"

# The largest frame side is allowed, and a huge --size without --png only traces.
"$trace" --size 16384x1 --seed 1 --frames 1 --png "1:$work/frame.png" >/dev/null 2>"$work/err" ||
  fail "a 16384x1 frame was refused: $(cat "$work/err")"
[ -s "$work/frame.png" ] || fail "the 16384x1 frame was not written"
"$trace" --size 100000x100000 --seed 1 --frames 2 >"$work/out" 2>"$work/err" ||
  fail "a 100000x100000 trace without pictures failed: $(cat "$work/err")"

# A display mode of the settings too large to draw: refused like --size.
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"NowMode"="0"\n"D_Width"="100000"\n"D_Height"="600"\n' \
  >"$work/registry.reg"
"$trace" --size 640x480 --seed 1 --frames 1 --png "1:$work/frame2.png" >"$work/out" 2>"$work/err"
rc=$?
[ $rc = 2 ] || fail "a 100000 wide mode of the settings gave exit code $rc"
grep -q "not 100000x600 (the settings' display mode)" "$work/err" || fail "huge mode: $(cat "$work/err")"
[ -s "$work/out" ] && fail "a refused mode wrote a trace"
hive

# Out of memory is one line and exit code 1, never an abort. (The sanitizer's
# allocator ends the process itself when memory runs out, so only the plain
# build can show it.)
if ldd "$trace" | grep -q libasan; then
  echo "note: out of memory is not checked in the sanitizer build"
else
  (ulimit -v 1000000; "$trace" --size 16384x16384 --seed 1 --frames 1 --png "1:$work/big.png") \
    >/dev/null 2>"$work/err"
  rc=$?
  [ $rc = 1 ] || fail "out of memory gave exit code $rc"
  [ "$(cat "$work/err")" = "crowd-trace: out of memory" ] || fail "out of memory said: $(head -c 300 "$work/err")"
fi

# A hive error: the program's own text, exit code 1.
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"NupeColor"=hex:05\n' \
  >"$work/registry.reg"
"$trace" --size 640x480 --seed 1 --frames 1 >"$work/out" 2>"$work/err"
rc=$?
[ $rc = 1 ] || fail "a hive error gave exit code $rc"
[ "$(cat "$work/err")" = "'NupeColor' のデータ型が不正です" ] || fail "hive error text: $(cat "$work/err")"
[ -s "$work/out" ] && fail "a hive error wrote a trace"
printf 'not a hive\n' >"$work/registry.reg"
"$trace" --size 640x480 --seed 1 --frames 1 >/dev/null 2>"$work/err"
rc=$?
[ $rc = 1 ] || fail "an unreadable hive gave exit code $rc"
grep -q "registry.reg" "$work/err" || fail "the hive's error does not name the file: $(cat "$work/err")"
cmp -s "$work/registry.reg" <(printf 'not a hive\n') || fail "the bad hive was changed"

# The settings line: the values as loaded, Count as stored.
hive Count=700 Speed=4 Houkou=1 Jishin=1 Korobu=1 NupeColor=clRed Fuchi=1 BackColor=0x00123456 \
  Desktop=1 NowMode=0 D_Width=800 D_Height=600 D_Bit=16
"$trace" --size 1024x768 --seed 5 --frames 0 >"$work/out" || fail "the settings run failed"
want='settings Count=700 Speed=4 Houkou=1 Jishin=1 Korobu=1 NupeColor=0x000000FF IbikiColor=0x00FFFF00 Fuchi=1 FuchiColor=0x00808080 BackColor=0x00123456 Desktop=0 NowMode=0 D_Width=800 D_Height=600 D_Bit=16 W=800 H=600 Depth=16'
[ "$(head -n1 "$work/out")" = "$want" ] || fail "settings line: $(head -n1 "$work/out")"
# 700 stored, 500 figures live; frame 0 only, Event 0, every X inside the 800 wide mode.
[ "$(wc -l <"$work/out")" = 501 ] || fail "Count 700 did not give 500 figures"
awk 'NR > 1 && ($1 != 0 || $8 != 0 || $3 < 0 || $3 >= 800 || $6 != 1 || NF != 11) { bad = 1 }
     END { exit bad }' "$work/out" || fail "frame 0 lines are not as started"
awk 'NR > 1 && $2 != NR - 2 { bad = 1 } END { exit bad }' "$work/out" || fail "figure indices"

hive
"$trace" --size 640x480 --seed 5 --frames 0 | head -n1 | grep -q ' W=640 H=480 Depth=0$' ||
  fail "--size is not the primary screen's size"
hive Count=-4
[ "$(NUPE_REGISTRY=$work/registry.reg "$trace" --size 64x48 --seed 1 --frames 5 | wc -l)" = 1 ] ||
  fail "a negative Count gave figures"

# Input: missing lines and zeros are the same; the buttons act only with Korobu.
hive Count=40
"$trace" --size 320x240 --seed 9 --frames 50 >"$work/none"
"$trace" --size 320x240 --seed 9 --frames 50 --input "$work/good.input" >"$work/zeros"
cmp -s "$work/none" "$work/zeros" || fail "missing input lines are not 0 0 0 0"
for _ in $(seq 1 50); do echo "0 0 1 1"; done >"$work/buttons.input"
"$trace" --size 320x240 --seed 9 --frames 50 --input "$work/buttons.input" >"$work/buttons"
cmp -s "$work/none" "$work/buttons" || fail "buttons acted without Korobu"
hive Count=40 Korobu=1
"$trace" --size 320x240 --seed 9 --frames 50 --input "$work/buttons.input" >"$work/buttons"
cmp -s "$work/none" <(sed '1s/Korobu=1/Korobu=0/' "$work/buttons") && fail "buttons did nothing with Korobu"
# With both held from the first frame, nobody walks at the end of frame 1.
awk '$1 == 1 && ($6 == 1 || $6 == 2 || $6 == 3 || $6 == 4) { bad = 1 } END { exit bad }' "$work/buttons" ||
  fail "FallButton left walkers or standers standing"
for _ in $(seq 1 50); do echo "-3 +4 0 0"; done >"$work/quake.input"
hive Count=40
"$trace" --size 320x240 --seed 9 --frames 50 --input "$work/quake.input" >"$work/quake"
cmp -s "$work/none" "$work/quake" && fail "a quake of 7 changed nothing"

# Several monitors: one line for each further monitor after the settings,
# then every frame's lines, the primary's as alone (its start comes first),
# each further monitor's marked "mK " after them.
hive Count=40
"$trace" --size 640x480 --seed 9 --frames 3 >"$work/alone"
"$trace" --monitors 640x480+0+0 --seed 9 --frames 3 | cmp -s - "$work/alone" ||
  fail "one monitor given with --monitors is not the run of --size"
"$trace" --monitors 640x480+0+0 --size 640x480 --seed 9 --frames 3 | cmp -s - "$work/alone" ||
  fail "--size with the first monitor's size changes the run"
"$trace" --monitors 640x480+200+0,200x100+0+0,64x48+0+100 --seed 9 --frames 3 >"$work/three" ||
  fail "a run on three monitors failed"
[ "$(sed -n 2,3p "$work/three")" = "$(printf 'monitor 1 X=0 Y=0 W=200 H=100\nmonitor 2 X=0 Y=100 W=64 H=48')" ] ||
  fail "monitor lines: $(sed -n 2,3p "$work/three")"
[ "$(wc -l <"$work/three")" = $((3 + 4 * 3 * 40)) ] || fail "not 40 figures a monitor a frame"
cmp -s <(head -n 41 "$work/alone") <(sed -n '1p;4,43p' "$work/three") || fail "the primary's start is not as alone"
awk 'NR > 3 { n = NR - 4; k = int(n / 40) % 3; want = k == 0 ? "" : "m" k
             mark = $1 ~ /^m/ ? $1 : ""; if (mark != want) bad = 1
             f = mark == "" ? $1 : $2; if (f != int(n / 120)) bad = 1 }
     END { exit bad }' "$work/three" || fail "lines not in frame, then monitor order"
awk '$1 == "m1" && $2 == 0 && ($4 < 0 || $4 >= 200 || $5 < -16 || $5 >= 84) { bad = 1 }
     $1 == "m2" && $2 == 0 && ($4 < 0 || $4 >= 64) { bad = 1 } END { exit bad }' "$work/three" ||
  fail "a further monitor's crowd does not start inside it"
"$trace" --monitors 64x48+0+0,32x24+64+0 --seed 1 --frames 2 --png "2:$work/two.png" --png "1:$work/one" \
  >/dev/null 2>"$work/err" || fail "pictures of two monitors: $(cat "$work/err")"
for f in two.png two-m1.png one one-m1; do [ -s "$work/$f" ] || fail "$f was not written"; done

# A crowd scaled by N is the crowd of a screen 1/N the size (rounded down),
# on every monitor.
"$trace" --size 801x601 --seed 9 --frames 40 --scale 2 | tail -n +2 >"$work/scaled" ||
  fail "a scaled run failed"
"$trace" --size 400x300 --seed 9 --frames 40 | tail -n +2 | cmp -s - "$work/scaled" ||
  fail "the crowd scaled by 2 is not the crowd of a screen half the size"
"$trace" --monitors 900x600+0+0,300x300+900+0 --seed 9 --frames 20 --scale 3 | tail -n +3 >"$work/scaled" ||
  fail "a scaled run on two monitors failed"
"$trace" --monitors 300x200+0+0,100x100+300+0 --seed 9 --frames 20 | tail -n +3 | cmp -s - "$work/scaled" ||
  fail "the crowds scaled by 3 are not those of monitors a third the size"

# Same arguments, same trace.
"$trace" --size 320x240 --seed 9 --frames 50 --input "$work/quake.input" | cmp -s - "$work/quake" ||
  fail "two runs differ"

[ $failures = 0 ] && echo "crowd-trace command line: all checks passed"
exit $((failures > 0))

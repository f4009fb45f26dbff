#!/usr/bin/env bash
# Bad settings and bad command lines, end to end with the real program on a
# private X server: the saver and the dialog either run (with the values
# brought into range) or show one clear error box and end with exit code 0.
# They never crash or hang, and a hive they could not parse is left byte for
# byte as it was. Reads and saves that must be quick print their time.
. "$NUPE_SOURCE_DIR/tests/host/lib.sh"
NUPE="$NUPE_BINARY_DIR/host/nupe"
HIVE=$NUPE_REGISTRY

section() {  # the settings section with the given lines
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n'
  printf '%s\n' "$@"
}

# The window of the first box logged, whatever its caption.
logged_box() {
  local caption
  caption=$(head -n1 "$NUPE_MESSAGE_LOG" | cut -f1)
  [ -n "$caption" ] && xdotool search --onlyvisible --name "^${caption}\$" | head -n1
}
have_logged_box() { [ -n "$(logged_box)" ]; }
# By the window's name as xwininfo shows it (xdotool misses some UTF-8 names).
window_named() {
  xwininfo -root -tree | awk -v want="\"$1\":" '$2 == want { print $1; exit }'
}
# wait_long COMMAND...: retries the command for up to 90 s; a huge hive takes
# a while to read, the more so in the sanitizer build.
wait_long() {
  for _ in $(seq 1 900); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
has_window() { [ -n "$(window_named "$1")" ]; }
wait_window() { wait_long has_window "$1"; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f s", b - a }'; }

# try NAME MODE WANT [BOX_TEXT]: runs "nupe MODE" on the hive as it stands.
# WANT is "runs" (its window comes up and stays, then a key ends it) or "box"
# (an error box whose text holds BOX_TEXT, then Enter; a dialog then stays up
# with what it could read, and Esc closes it). Checks the exit code.
try() {
  local name=$1 mode=$2 want=$3 text=${4:-}
  local own=メイン
  [ "$mode" = /c ] && own=設定
  : >"$NUPE_MESSAGE_LOG"
  local start; start=$(now)
  "$NUPE" "$mode" >/dev/null 2>"$WORK/stderr" &
  local pid=$!
  if [ "$want" = box ]; then
    if ! wait_long have_logged_box; then
      fail "$name ($mode): no error box"
      kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      return
    fi
    if grep -qF -- "$text" "$NUPE_MESSAGE_LOG"; then
      pass "$name ($mode): box after $(since "$start") says '$text'"
    else
      fail "$name ($mode): box was '$(cat "$NUPE_MESSAGE_LOG")'"
    fi
    xdotool windowfocus --sync "$(logged_box)" key Return
  fi
  if [ "$want" = runs ] || [ "$mode" = /c ]; then
    if ! wait_window "$own"; then
      fail "$name ($mode): its window never came up; log '$(cat "$NUPE_MESSAGE_LOG")'"
      kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      return
    fi
    sleep 2.5   # keys count once the saver has drawn ten frames
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      fail "$name ($mode): ended by itself with exit code $?; $(head -c 300 "$WORK/stderr")"
      return
    fi
    [ "$want" = runs ] && [ -s "$NUPE_MESSAGE_LOG" ] &&
      fail "$name ($mode): unexpected box '$(cat "$NUPE_MESSAGE_LOG")'"
    if [ "$mode" = /s ]; then
      xdotool key space
    else
      xdotool windowfocus --sync "$(window_named "$own")" key Escape
    fi
  fi
  if wait_exit "$pid"; then
    if [ "$exit_code" = 0 ]; then
      pass "$name ($mode): exit code 0"
    else
      fail "$name ($mode): exit code $exit_code"
    fi
  else
    fail "$name ($mode): did not end (hung)"
  fi
}

# Unparsable hives: an error that names the file and its line; never rewritten.
unparsable() {  # unparsable NAME: the hive file is already written
  local name=$1
  cp "$HIVE" "$WORK/before"
  for mode in /s /c; do
    try "$name" $mode box "'$HIVE' の "
    grep -qE "'.*' の [0-9]+ 行目を読めません: " "$NUPE_MESSAGE_LOG" ||
      fail "$name ($mode): the box does not name the line"
  done
  if cmp -s "$HIVE" "$WORK/before"; then
    pass "$name: hive left byte for byte"
  else
    fail "$name: hive was changed"
  fi
}

section '"Count"="42"' | head -c 70 >"$HIVE"; printf '"Cou' >>"$HIVE"
unparsable truncated
head -c 4096 /dev/urandom >"$HIVE"; printf '\0' >>"$HIVE"
unparsable binary

# 100 MB: a hive that parses, mostly one huge key of junk values.
python3 - "$HIVE" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write('REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"Count"="200"\n')
    f.write('[HKEY_CURRENT_USER\\Software\\Junk]\n')
    junk = "x" * 88
    for i in range(100 * 1024 * 1024 // 101):
        f.write('"V%08d"="%s"\n' % (i, junk))
PY
try "huge 100 MB" /s runs
try "huge 100 MB" /c runs
# The same size of garbage after a good start: refused, kept.
head -c 100000000 /dev/zero | tr '\0' 'z' >>"$HIVE"
unparsable "huge, spoiled at the end"

python3 - "$HIVE" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("REGEDIT4\n\n")
    for i in range(10000):
        f.write('[HKEY_CURRENT_USER\\Software\\K%05d]\n"A"="1"\n' % i)
    f.write('[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"Count"="30"\n')
PY
try "10,000 keys" /s runs
try "10,000 keys" /c runs

section '"Count"="2147483647"' '"Speed"="-5"' >"$HIVE"
try "Count 2147483647, Speed -5" /s runs
try "Count 2147483647, Speed -5" /c runs
section '"Speed"="2147483647"' >"$HIVE"
try "Speed 2147483647" /s runs
try "Speed 2147483647" /c runs

long=$(head -c 10000 /dev/zero | tr '\0' '7')
section "\"NupeColor\"=\"$long\"" >"$HIVE"
try "10,000-digit colour" /s box "は整数ではありません"
try "10,000-digit colour" /c box "は整数ではありません"
long=$(head -c 10000 /dev/zero | tr '\0' 'q')
section "\"BackColor\"=\"$long\"" >"$HIVE"
try "10,000-letter colour" /s box "は整数ではありません"

for w in 0 100000; do
  section '"NowMode"="0"' "\"D_Width\"=\"$w\"" '"D_Height"="600"' >"$HIVE"
  started=$(date +%s%N)
  try "D_Width $w" /s box "DirectDrawの初期化に失敗しました。"
  refused=$((($(date +%s%N) - started) / 1000000))
  try "D_Width $w" /c runs
done
# A mode of 2147483647 × 2147483647 is refused as fast as any other: nothing
# walks its pixels on the way to the box (it once took seconds).
section '"NowMode"="0"' '"D_Width"="2147483647"' '"D_Height"="2147483647"' >"$HIVE"
started=$(date +%s%N)
try "D_Width = D_Height = 2147483647" /s box "DirectDrawの初期化に失敗しました。"
took=$((($(date +%s%N) - started) / 1000000))
echo "box and end: $took ms for 2147483647 × 2147483647, $refused ms for D_Width 100000"
if [ "$took" -lt $((refused + 1500)) ]; then
  pass "the impossible mode is refused at once"
else
  fail "the impossible mode took $took ms, a refused mode $refused ms"
fi

# save NAME LOAD_TEXT WANT [SAVE_TEXT]: opens the dialog on the hive as it
# stands (LOAD_TEXT: the error box its load must show, "" for none) and
# presses OK. WANT is "saves" (the dialog closes) or "box" (an error box
# holding SAVE_TEXT, then Enter; the dialog stays and Esc closes it).
save() {
  local name=$1 load_text=$2 want=$3 text=${4:-}
  : >"$NUPE_MESSAGE_LOG"
  local start; start=$(now)
  "$NUPE" /c >/dev/null 2>"$WORK/stderr" &
  local pid=$!
  if [ -n "$load_text" ]; then
    if wait_long have_logged_box && grep -qF -- "$load_text" "$NUPE_MESSAGE_LOG"; then
      pass "$name: read in $(since "$start"), box says '$load_text'"
      xdotool windowfocus --sync "$(logged_box)" key Return
    else
      fail "$name: no load box with '$load_text'; log '$(cat "$NUPE_MESSAGE_LOG")'"
    fi
    : >"$NUPE_MESSAGE_LOG"
  fi
  if ! wait_window 設定; then
    fail "$name: the dialog never came up; log '$(cat "$NUPE_MESSAGE_LOG")'"
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return
  fi
  [ -z "$load_text" ] && pass "$name: dialog up in $(since "$start")"
  start=$(now)
  xdotool windowfocus --sync "$(window_named 設定)" key Return
  if [ "$want" = box ]; then
    if wait_long have_logged_box && grep -qF -- "$text" "$NUPE_MESSAGE_LOG"; then
      pass "$name: OK answered in $(since "$start") by a box saying '$text'"
    else
      fail "$name: no save box with '$text'; log '$(cat "$NUPE_MESSAGE_LOG")'"
    fi
    xdotool windowfocus --sync "$(logged_box)" key Return
    sleep 0.5
    xdotool windowfocus --sync "$(window_named 設定)" key Escape
  fi
  if wait_exit "$pid"; then
    [ "$want" = saves ] && pass "$name: saved in $(since "$start")"
    if [ "$exit_code" = 0 ]; then
      pass "$name: exit code 0"
    else
      fail "$name: exit code $exit_code"
    fi
  else
    fail "$name: the dialog did not end (hung)"
  fi
}

same_bytes() {  # same_bytes NAME FILE BEFORE
  if cmp -s "$2" "$3"; then
    pass "$1: file left byte for byte"
  else
    fail "$1: file was changed"
  fi
}

# Deep keys: one key line of LEVELS levels above the settings. Up to 512
# levels they read and save like any hive, the deep line kept as it is and
# no line added for the keys above it; deeper ones are refused, named with
# their line, and left as they are.
deep_hive() {
  python3 - "$HIVE" "$1" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("REGEDIT4\n\n[HKEY_CURRENT_USER" + "\\a" * int(sys.argv[2]) + "]\n\n")
    f.write('[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"Count"="42"\n')
PY
}
for levels in 512 1000 3000 40000; do
  deep_hive "$levels"
  cp "$HIVE" "$WORK/before"
  size=$(stat -c %s "$HIVE")
  if [ "$levels" = 512 ]; then
    try "deep key, $levels levels, $size bytes" /s runs
    save "deep key, $levels levels" "" saves
    grown=$(($(stat -c %s "$HIVE") - size))
    if cmp -s -n "$size" "$HIVE" "$WORK/before" && [ "$grown" -lt 400 ]; then
      pass "deep key, $levels levels: file kept, $grown bytes added for the values"
    else
      fail "deep key, $levels levels: file grew by $grown bytes"
    fi
  else
    try "deep key, $levels levels, $size bytes" /s box "の 3 行目を読めません: キーの階層が 512 段を超えています"
    save "deep key, $levels levels" "キーの階層が 512 段を超えています" box "キーの階層が 512 段を超えています"
    same_bytes "deep key, $levels levels" "$HIVE" "$WORK/before"
  fi
done

# Not a regular file: refused at once, never waited on.
mkfifo "$WORK/fifo.reg"
for file in /dev/zero "$WORK/fifo.reg"; do
  export NUPE_REGISTRY=$file
  try "$file as settings" /s box "'$file' を読めません: 通常のファイルではありません"
  try "$file as settings" /c box "'$file' を読めません: 通常のファイルではありません"
  save "$file as settings" "通常のファイルではありません" box "通常のファイルではありません"
done
export NUPE_REGISTRY=$HIVE
if [ -p "$WORK/fifo.reg" ]; then
  pass "the FIFO is still a FIFO"
else
  fail "the FIFO was replaced"
fi

# Symbolic links: the save goes through the link, to a file that exists or
# one it makes; the link stays.
section '"Count"="42"' >"$WORK/real.reg"
ln -s "$WORK/real.reg" "$WORK/to-real.reg"
ln -s "not/made/yet.reg" "$WORK/to-new.reg"
for link in to-real.reg to-new.reg; do
  export NUPE_REGISTRY=$WORK/$link
  save "link $link" "" saves
  target=$(readlink "$WORK/$link")
  case $target in /*) ;; *) target=$WORK/$target ;; esac
  if [ -L "$WORK/$link" ] && grep -q '"D_Bit"=' "$target"; then
    pass "link $link: still a link, values written to $(basename "$target")"
  else
    fail "link $link: the link was replaced or its target not written"
  fi
done
export NUPE_REGISTRY=$HIVE
if grep -q '"Count"="42"' "$WORK/real.reg"; then
  pass "link to-real.reg: Count kept"
else
  fail "link to-real.reg: Count lost"
fi

# A read-only file reads, and a save is refused with the file and the cause.
section '"Count"="42"' >"$HIVE"
chmod 0444 "$HIVE"
cp "$HIVE" "$WORK/before"
try "read-only file" /s runs
save "read-only file" "" box "'Count' の設定に失敗しました\n'$HIVE' に書き込めません: 読み取り専用のファイルです"
same_bytes "read-only file" "$HIVE" "$WORK/before"
if [ "$(stat -c %a "$HIVE")" = 444 ]; then
  pass "read-only file: still 0444"
else
  fail "read-only file: mode changed"
fi
chmod 0644 "$HIVE"

# An empty file is an empty hive: the saver runs, the dialog saves.
: >"$HIVE"
try "empty file" /s runs
save "empty file" "" saves
if head -n1 "$HIVE" | grep -q '^REGEDIT4$' && grep -q '"Count"="50"' "$HIVE"; then
  pass "empty file: now a hive with the values"
else
  fail "empty file: '$(head -c 200 "$HIVE")'"
fi

# The registry editor's export, UTF-16 with its byte order mark: read as
# stored (hex(2) text as the A functions see it), saved back as REGEDIT4.
python3 - "$HIVE" <<'PY'
import sys
text = ('Windows Registry Editor Version 5.00\r\n\r\n'
        '[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n'
        '"Count"="7"\r\n"NupeColor"="clRed"\r\n"Speed"=hex(2):35,00,00,00\r\n')
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
cp "$HIVE" "$WORK/before"
loaded=$("$NUPE_BINARY_DIR/tools/crowd-trace/crowd-trace" --size 640x480 --seed 1 --frames 0 | head -n1)
case $loaded in
  *"Count=7 Speed=5 "*"NupeColor=0x000000FF"*) pass "UTF-16 export: read as '$(echo "$loaded" | cut -c1-60)…'" ;;
  *) fail "UTF-16 export: read as '$loaded'" ;;
esac
same_bytes "UTF-16 export, read" "$HIVE" "$WORK/before"
try "UTF-16 export" /s runs
save "UTF-16 export" "" saves
if head -n1 "$HIVE" | grep -q $'^REGEDIT4\r$' && grep -q '"Count"="7"' "$HIVE" &&
  grep -q '"NupeColor"="clRed"' "$HIVE" && grep -q '"Speed"="5"' "$HIVE"; then
  pass "UTF-16 export: saved as REGEDIT4 with its values"
else
  fail "UTF-16 export: saved as '$(head -c 300 "$HIVE")'"
fi

# The instance marker whatever the environment: a /c started with
# XDG_RUNTIME_DIR keeps out a /s started without it, or with a runtime
# folder that is not there or cannot hold the marker. (Without the tests'
# NUPE_MARKER_DIR the marker is the user's own, /tmp/nupe-<uid>/Scr.lock;
# this is the one test that uses it.)
saved_runtime=$XDG_RUNTIME_DIR
saved_marker=$NUPE_MARKER_DIR
unset NUPE_MARKER_DIR
: >"$NUPE_MESSAGE_LOG"
"$NUPE" /c >/dev/null 2>&1 &
first=$!
if wait_window 設定; then
  for runtime in unset "$WORK/no/such/runtime" "$HIVE"; do
    start=$(now)
    if [ "$runtime" = unset ]; then
      (unset XDG_RUNTIME_DIR && timeout 10 "$NUPE" /s >/dev/null 2>&1)
    else
      XDG_RUNTIME_DIR=$runtime timeout 10 "$NUPE" /s >/dev/null 2>&1
    fi
    code=$?
    if [ "$code" = 0 ] && ! has_window メイン; then
      pass "XDG_RUNTIME_DIR $runtime: a second start ended in $(since "$start")"
    else
      fail "XDG_RUNTIME_DIR $runtime: a second start ran (exit code $code)"
      has_window メイン && xdotool key --window "$(window_named メイン)" Escape
    fi
  done
  xdotool windowfocus --sync "$(window_named 設定)" key Escape
else
  fail "the marker whatever the environment: the first start never came up"
fi
wait_exit "$first"
export XDG_RUNTIME_DIR=$saved_runtime
export NUPE_MARKER_DIR=$saved_marker

# Preview handles that name nothing usable.
for handle in 0 -1 4294967296; do
  : >"$NUPE_MESSAGE_LOG"
  "$NUPE" /p "$handle" >/dev/null 2>&1 &
  pid=$!
  sleep 1.5
  if have_message_box; then press_enter; fi
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi   # /p 0 runs as a free window
  wait "$pid"; rc=$?
  case $rc in
    0|143) pass "/p $handle: ended cleanly ($rc)" ;;
    *) fail "/p $handle: exit code $rc" ;;
  esac
done
# A host that closes while the preview runs in it.
start_host 152 112 0 0
"$NUPE" /p "$host_id" >/dev/null 2>&1 &
pid=$!
sleep 1
stop_host
if wait_exit "$pid"; then
  if [ "$exit_code" = 0 ]; then
    pass "host closed under the preview: exit code 0"
  else
    fail "host closed under the preview: exit code $exit_code"
  fi
else
  fail "host closed under the preview: the preview did not end"
fi

finish

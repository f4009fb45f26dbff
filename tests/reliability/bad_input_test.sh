#!/usr/bin/env bash
# Bad settings and bad command lines, end to end with the real program on a
# private X server: the saver and the dialog either run (with the values
# brought into range) or show one clear error box and end with exit code 0.
# They never crash or hang, and a hive they could not parse is left byte for
# byte as it was.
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

# try NAME MODE WANT [BOX_TEXT]: runs "nupe MODE" on the hive as it stands.
# WANT is "runs" (its window comes up and stays, then a key ends it) or "box"
# (an error box whose text holds BOX_TEXT, then Enter; a dialog then stays up
# with what it could read, and Esc closes it). Checks the exit code.
try() {
  local name=$1 mode=$2 want=$3 text=${4:-}
  local own=メイン
  [ "$mode" = /c ] && own=設定
  : >"$NUPE_MESSAGE_LOG"
  "$NUPE" "$mode" >/dev/null 2>"$WORK/stderr" &
  local pid=$!
  if [ "$want" = box ]; then
    if ! wait_long have_logged_box; then
      fail "$name ($mode): no error box"
      kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      return
    fi
    grep -qF -- "$text" "$NUPE_MESSAGE_LOG" && pass "$name ($mode): box says '$text'" ||
      fail "$name ($mode): box was '$(cat "$NUPE_MESSAGE_LOG")'"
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
    [ "$exit_code" = 0 ] && pass "$name ($mode): exit code 0" || fail "$name ($mode): exit code $exit_code"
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
  cmp -s "$HIVE" "$WORK/before" && pass "$name: hive left byte for byte" || fail "$name: hive was changed"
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
  try "D_Width $w" /s box "DirectDrawの初期化に失敗しました。"
  try "D_Width $w" /c runs
done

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
  [ "$exit_code" = 0 ] && pass "host closed under the preview: exit code 0" ||
    fail "host closed under the preview: exit code $exit_code"
else
  fail "host closed under the preview: the preview did not end"
fi

finish

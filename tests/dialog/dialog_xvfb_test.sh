#!/usr/bin/env bash
# The configuration dialog on a real X server: it shows, Enter saves, Escape
# leaves the hive alone, the information button opens the credits card and a
# click closes it, the colour chooser speaks the dialog's language. All of it
# under a Japanese and an English locale, whose windows carry their titles
# in that language. Screenshots go to $NUPE_BINARY_DIR/tests/dialog/screens/
# (dialog-ja_JP.UTF-8.png, credits-en_US.UTF-8.png, ...).
#
#   dialog_xvfb_test.sh program [args...]     (the dialog's command line)
set -u
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under the test sandbox with --xvfb" >&2; exit 1; }
shots="${NUPE_BINARY_DIR:-.}/tests/dialog/screens"
mkdir -p "$shots"
hive="$NUPE_REGISTRY"
# Every message box the program shows is logged here: none is expected.
export NUPE_MESSAGE_LOG="${NUPE_TEST_SANDBOX:-/tmp}/messages.log"
rm -f "$NUPE_MESSAGE_LOG"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

app_pid=""
start_dialog() {
  "$@" &
  app_pid=$!
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "^$settings_title\$" 2>/dev/null | head -n1)
  if [ -z "$dialog" ]; then
    fail "no dialog window"
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    return 1
  fi
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  dx=$X dy=$Y
  # Let the first paint land before anyone looks.
  sleep 0.5
}

# Waits up to 10 s for the dialog's process to end.
wait_end() {
  for _ in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; return $?; }
    sleep 0.1
  done
  fail "the dialog did not close"
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  return 1
}

key_to_dialog() {
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key "$1"
}

section_values() {
  awk '/^\[/{on = ($0 == "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]"); next}
       on && NF' "$hive"
}

# The locales, made in the sandbox where the system has not installed them
# (the language is the environment's word alone, so the runs stand without).
locales="${NUPE_TEST_SANDBOX:-/tmp}/locales"
mkdir -p "$locales"
for name in ja_JP en_US; do
  localedef -i "$name" -f UTF-8 "$locales/$name.UTF-8" 2>/dev/null ||
    echo "note: localedef cannot make $name.UTF-8 here; the run goes on without it" >&2
done
export LOCPATH="$locales"

# locale|the dialog's title|the credits card's|the colour chooser's
languages='ja_JP.UTF-8|設定|クレジット|色を選択
en_US.UTF-8|Settings|Credits|Select Color'

while IFS='|' read -r -u 3 locale settings_title credits_title chooser_title; do
  echo "== $locale"
  export LC_ALL="$locale"
  # 1. It shows, centred, with its client size; Enter saves every value.
  rm -f "$hive"
  start_dialog "$@" || continue
  { [ "$WIDTH" = 498 ] && [ "$HEIGHT" = 314 ]; } || fail "client area ${WIDTH}x${HEIGHT}"
  read -r sw sh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
  { [ "$dx" = $(((sw - 498) / 2)) ] && [ "$dy" = $(((sh - 314) / 2)) ]; } || fail "not centred: $dx,$dy"
  import -window root "$shots/dialog-$locale.png"
  key_to_dialog Return
  wait_end
  count=$(section_values | wc -l)
  [ "$count" = 16 ] || fail "Enter stored $count values"
  section_values | head -n 1 | grep -qx '"Count"="50"' || fail "first value: $(section_values | head -n1)"
  section_values | tail -n 1 | grep -q '^"D_Bit"="[0-9]*"$' || fail "last value: $(section_values | tail -n1)"

  # 2. Escape leaves the hive as it was.
  before=$(cat "$hive")
  start_dialog "$@" || continue
  key_to_dialog Escape
  wait_end
  [ "$(cat "$hive")" = "$before" ] || fail "Escape changed the hive"

  # 3. The information button opens the card; a click on it closes it.
  start_dialog "$@" || continue
  xdotool mousemove $((dx + 272)) $((dy + 292)) click 1
  card=$(timeout 20 xdotool search --sync --onlyvisible --name "^$credits_title\$" 2>/dev/null | head -n1)
  if [ -z "$card" ]; then
    fail "no credits card"
  else
    eval "$(xdotool getwindowgeometry --shell "$card")"
    { [ "$WIDTH" = 352 ] && [ "$HEIGHT" = 116 ]; } || fail "card ${WIDTH}x${HEIGHT}"
    { [ "$X" = $(((sw - 352) / 2)) ] && [ "$Y" = $(((sh - 116) / 2)) ]; } || fail "card not centred: $X,$Y"
    sleep 0.5
    import -window root "$shots/credits-$locale.png"
    # Escape does not close it; a press on its black area does.
    xdotool key Escape
    sleep 0.3
    xdotool search --onlyvisible --name "^$credits_title\$" >/dev/null || fail "Escape closed the card"
    xdotool mousemove $((X + 300)) $((Y + 40)) click 1
    for _ in $(seq 1 50); do
      xdotool search --onlyvisible --name "^$credits_title\$" >/dev/null || break
      sleep 0.1
    done
    xdotool search --onlyvisible --name "^$credits_title\$" >/dev/null && fail "the click left the card up"
  fi
  kill -0 "$app_pid" 2>/dev/null || fail "the dialog ended with the card"
  before=$(cat "$hive")
  key_to_dialog Escape
  wait_end
  [ "$(cat "$hive")" = "$before" ] || fail "Escape after the card changed the hive"

  # 4. The figure colour button opens Qt's colour chooser, in Japanese;
  #    Escape cancels it and the dialog stays.
  start_dialog "$@" || continue
  xdotool mousemove $((dx + 168)) $((dy + 180)) click 1
  chooser=$(timeout 20 xdotool search --sync --onlyvisible --name "^$chooser_title\$" 2>/dev/null | head -n1)
  if [ -z "$chooser" ]; then
    fail "no colour chooser titled $chooser_title"
  else
    sleep 0.5
    import -window root "$shots/color-chooser-$locale.png"
    xdotool windowfocus --sync "$chooser" 2>/dev/null || true
    xdotool key Escape
    for _ in $(seq 1 50); do
      xdotool search --onlyvisible --name "^$chooser_title\$" >/dev/null || break
      sleep 0.1
    done
    xdotool search --onlyvisible --name "^$chooser_title\$" >/dev/null && fail "Escape left the chooser up"
  fi
  kill -0 "$app_pid" 2>/dev/null || fail "the dialog ended with the chooser"
  before=$(cat "$hive")
  key_to_dialog Escape
  wait_end
  [ "$(cat "$hive")" = "$before" ] || fail "a cancelled colour changed the hive"
done 3<<<"$languages"

[ -s "$NUPE_MESSAGE_LOG" ] && fail "message boxes: $(cat "$NUPE_MESSAGE_LOG")"
[ "$failures" = 0 ] && echo "dialog on X: all good; screenshots in $shots"
exit "$failures"

#!/usr/bin/env bash
# nupe.scr /c under Wine in the user's interface language: Wine takes it
# from LC_MESSAGES (wine_env.sh), so an English and a Japanese run each show
# the dialog and its texts in that language, whole in the form's font, and
# the password box (/a) under its caption in it. On the private Xvfb of
# run-test.sh.
#   wine_language.sh NUPE_SCR FORMS_PROBE_EXE
# Screenshots go to $NUPE_BINARY_DIR/tests/windows/screens/.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
scr=$1
probe=$2
work=$wine_work
shots="${NUPE_BINARY_DIR:-$work}/tests/windows/screens"
mkdir -p "$shots"
wine_start
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# box_text NAME: the text of the message box a run of NAME logged.
box_text() {
  python3 - "$work/$1.log" <<'PY'
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', log)
if m:
    print(re.sub(r'\\([0-9a-f]{4})', lambda u: chr(int(u.group(1), 16)), m.group(1)))
PY
}

# locale|the dialog's title|a text of its controls|the box's caption|its text
languages='en_US.UTF-8|Settings|Keep the current display mode|Nupe|Passwords are not supported.
ja_JP.UTF-8|設定|画面モードを変更しないで実行|ぬぺ|パスワードは対応していません。'
while IFS='|' read -r -u 3 locale title text caption message; do
  name=dialog-${locale%%.*}
  LC_MESSAGES=$locale wine_run_bg "$name" "$scr" /c
  dialog=$(wine_wait_window "$title" 30)
  if [ -z "$dialog" ]; then
    fail "$locale: no dialog titled $title"
    continue
  fi
  sleep 0.5
  import -window root "$shots/wine-$name.png"
  LC_MESSAGES=$locale wine "$probe" texts TForm2 IPAPGothic 12 | tr -d '\r' >"$work/$name.texts"
  grep -qF " $text" "$work/$name.texts" || fail "$locale: no control says '$text': $(tr '\n' '|' <"$work/$name.texts")"
  awk '$1 != 0 || $2 != 1' "$work/$name.texts" >"$work/$name.bad"
  [ -s "$work/$name.bad" ] && fail "$locale: texts cut or without their letters: $(tr '\n' '|' <"$work/$name.bad")"
  xdotool key Escape
  rc=$(wine_wait_exit "$name" 20)
  [ "$rc" = 0 ] || fail "$locale: Escape ended the dialog with '$rc'"

  box=password-${locale%%.*}
  LC_MESSAGES=$locale WINEDEBUG=+msgbox wine_run_bg "$box" "$scr" /a
  if [ -z "$(wine_wait_window "$caption" 30)" ]; then
    fail "$locale: no box titled $caption"
  else
    sleep 0.5
    import -window root "$shots/wine-$box.png"
    [ "$(box_text "$box")" = "$message" ] || fail "$locale: the box said '$(box_text "$box")'"
    xdotool key Return
  fi
  [ "$(wine_wait_exit "$box" 20)" = 0 ] || fail "$locale: the box did not end with exit code 0"
done 3<<<"$languages"

[ "$failures" = 0 ] && echo "the dialog under Wine in English and in Japanese: all good; screenshots in $shots"
exit "$failures"

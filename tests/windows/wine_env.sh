# shellcheck shell=bash
# Sourced by the Wine tests: a private Wine prefix in a fresh folder, made
# and ended by the test, on the private X server of run-test.sh.
#   wine_start    makes the prefix (WINEPREFIX, WINEDEBUG exported)
#   wine_stop     ends its wineserver and removes the folder (on EXIT)
# A machine where Wine cannot run at all skips the test (exit code 77).
set -uo pipefail
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts

wine_work=$(mktemp -d "${TMPDIR:-/tmp}/nupe-wine.XXXXXX")
export WINEPREFIX=$wine_work/prefix

# Wine takes the user's interface language from LC_MESSAGES: Japanese, as
# on a Japanese Windows (LC_MESSAGES=en_US.UTF-8 for one in English), with
# the locales made here for the C library; the rest stays C.UTF-8.
export LOCPATH=$wine_work/locales
mkdir -p "$LOCPATH"
for wine_locale in ja_JP en_US; do
  if ! localedef -i "$wine_locale" -f UTF-8 "$LOCPATH/$wine_locale.UTF-8" 2>/dev/null; then
    echo "SKIPPED: localedef cannot make $wine_locale.UTF-8 (Debian's locales package has its sources)" >&2
    rm -rf "$wine_work"
    exit 77
  fi
done
unset LC_ALL LANGUAGE
export LANG=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8

wine_stop() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
  fi
  rm -rf "$wine_work"
}
trap wine_stop EXIT

# wine_start: the prefix as the tests use it; with wine_fontlink=0 set
# before, as Wine makes it, with no Japanese font linked to the system's
# fonts (a user's prefix).
wine_fontlink=1
wine_start() {
  if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
    echo "SKIPPED: Wine is not installed (scripts/install-deps.sh installs wine and wine64)" >&2
    exit 77
  fi
  if ! wineboot -i >"$wine_work/wineboot.log" 2>&1 || ! wineserver -w; then
    echo "SKIPPED: Wine cannot make a prefix here:" >&2
    cat "$wine_work/wineboot.log" >&2
    exit 77
  fi
  # Xvfb has no window manager: Wine places its windows itself and does not
  # wait two seconds at every close for one to withdraw them.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # A program that crashes ends with its backtrace in its output, not with a
  # dialog over the screen that waits for a click.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # A new prefix's dialog fonts have no kana; as on a Japanese Windows,
  # their missing letters come from a Japanese font (IPAPGothic).
  [ "$wine_fontlink" = 1 ] || return 0
  local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for font in Tahoma 'MS Shell Dlg' 'MS Shell Dlg 2'; do
    wine reg add "$link" /v "$font" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1
  done
}

# wine_run_bg NAME program args...: starts a Wine program in the background;
# its exit code goes to $wine_work/NAME.rc, its output to NAME.log.
wine_run_bg() {
  local name=$1
  shift
  ( wine "$@" >"$wine_work/$name.log" 2>&1; echo $? >"$wine_work/$name.rc" ) &
}

# wine_wait_exit NAME SECONDS: waits for a program of wine_run_bg to end;
# prints its exit code, or "running" when it has not ended in time.
wine_wait_exit() {
  local name=$1 tenths=$(($2 * 10))
  for _ in $(seq 1 "$tenths"); do
    if [ -s "$wine_work/$name.rc" ]; then
      cat "$wine_work/$name.rc"
      return 0
    fi
    sleep 0.1
  done
  echo running
}

# wine_wait_window TITLE SECONDS: waits for a top-level X window of that
# title; prints its id, nothing when none came.
wine_wait_window() {
  local title=$1 tenths=$(($2 * 10)) id
  for _ in $(seq 1 "$tenths"); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
}

#!/usr/bin/env bash
# A preview without a usable host handle shows the standard exception
# display, makes no window of its own and ends with exit code 0.
. "$(dirname "$0")/lib.sh"

start_host 50 40 0 0   # a real window, so that an id of nothing can be made up
missing=$((host_id + 4096))

check() {  # check EXPECTED_TEXT ARGS...
  local expected=$1
  shift
  : >"$NUPE_MESSAGE_LOG"
  local before
  before=$(viewable_toplevels | sort)
  "$NUPE" "$@" &
  local pid=$!
  if ! wait_for have_message_box; then
    fail "'$*': no message box"
    kill -9 $pid
    return
  fi
  if [ "$(logged 1)" = $'ぬぺ\terror\tOK\t'"$expected" ]; then
    pass "'$*': $expected"
  else
    fail "'$*': box was '$(logged 1)'"
  fi
  local box
  box=$(message_box)
  # shellcheck disable=SC2086  # $before is a list of window ids, one word each
  if [ "$(viewable_toplevels | sort)" = "$(printf '%s\n' $before "$(printf '0x%x' "$box")" | sort)" ]; then
    pass "'$*': the box is the only new window"
  else
    fail "'$*': other windows appeared"
  fi
  if xwininfo -children -id "$host_id" | grep -qE '^ +0x'; then
    fail "'$*': the host got a child"
  fi
  press_enter
  wait_exit $pid
  if [ "$exit_code" = 0 ]; then
    pass "'$*': exit code 0"
  else
    fail "'$*': exit code $exit_code"
  fi
}

check "'abc' は整数ではありません" /p abc
check "'' は整数ではありません" /p:1234
check "'' は整数ではありません" -P
check "'12x' は整数ではありません" /p 12x
check "'99999999999' は整数ではありません" /p 99999999999
check "プレビューの親ウィンドウ $missing が見つかりません。" /p "$missing"
check "プレビューの親ウィンドウ 4294967295 が見つかりません。" /p -1

stop_host
finish

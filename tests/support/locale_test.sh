#!/usr/bin/env bash
# run-test.sh gives every test a UTF-8 locale whatever its caller set: none at
# all (a new machine), or one that cannot hold Japanese. Inside, a pattern of
# two characters must match the two-kana title as xdotool's name search would.
set -u
wrap="$NUPE_SOURCE_DIR/tests/support/run-test.sh"
failures=0
# shellcheck disable=SC2016  # the inner bash expands it, not this one
inner='[ "$(locale charmap)" = UTF-8 ] && printf "ぬぺ\n" | grep -qx ".." && printf "設定\n" | grep -qx "^設定$"'
while IFS='|' read -r label vars; do
  # shellcheck disable=SC2086  # the variables are words on purpose
  if env -i PATH="$PATH" $vars "$wrap" -- bash -c "$inner"; then
    echo "ok: $label"
  else
    echo "FAIL: $label" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
no locale at all|
LANG=C|LANG=C
LC_ALL=POSIX|LC_ALL=POSIX
a locale that is not installed|LANG=ja_JP.EUC-JP LC_CTYPE=ja_JP.EUC-JP
CASES
[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"

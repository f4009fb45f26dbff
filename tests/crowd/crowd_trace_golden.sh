#!/usr/bin/env bash
# Replays the golden traces with crowd-trace and compares them: the long ones
# by SHA-256, the short one line by line, so that a change in behaviour shows
# its first differing line.
#
#   crowd_trace_golden.sh CROWD_TRACE            compare
#   crowd_trace_golden.sh CROWD_TRACE --update   print fresh hashes and rewrite
#                                                the short trace (after a
#                                                deliberate change only)
set -euo pipefail
trace=$1
update=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/golden
work=$(mktemp -d "${TMPDIR:-/tmp}/crowd-golden.XXXXXX")
trap 'rm -rf "$work"' EXIT

# run HIVE SIZE SEED FRAMES [INPUT]: the trace on standard output, with its
# own copy of the hive (reading may add the maker key to it).
run() {
  cp "$golden/$1" "$work/registry.reg"
  local args=(--size "$2" --seed "$3" --frames "$4")
  [ -n "${5:-}" ] && args+=(--input "$golden/$5")
  NUPE_REGISTRY="$work/registry.reg" "$trace" "${args[@]}"
}

status=0
run short.reg 640x480 3 70 short.input >"$work/short.trace"
if [ "$update" = --update ]; then
  cp "$work/short.trace" "$golden/short.trace"
elif ! cmp -s "$work/short.trace" "$golden/short.trace"; then
  echo "short trace differs; first differences:" >&2
  diff "$golden/short.trace" "$work/short.trace" | head -n 12 >&2 || true
  status=1
fi

while read -r name hive size seed frames input hash; do
  case "$name" in ''|'#'*) continue ;; esac
  [ "$input" = - ] && input=
  got=$(run "$hive" "$size" "$seed" "$frames" "$input" | sha256sum | cut -d' ' -f1)
  if [ "$update" = --update ]; then
    echo "$name $hive $size $seed $frames ${input:--} $got"
  elif [ "$got" != "$hash" ]; then
    echo "golden trace $name differs: $got, kept $hash" >&2
    status=1
  fi
done <"$golden/goldens.txt"
exit $status

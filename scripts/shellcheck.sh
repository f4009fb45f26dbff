#!/usr/bin/env bash
# Runs shellcheck over every shell script git tracks: the *.sh files and the
# executables without the suffix whose first line starts sh or bash
# (.ci/run), in parallel ($NUPE_JOBS caps the runs). The settings are the
# repository's .shellcheckrc; $SHELLCHECK_OPTS adds options (-f gcc, ...).
#   scripts/shellcheck.sh
# Exit code 77 (a skip under CTest) when shellcheck or git is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v shellcheck >/dev/null; then
  echo "SKIPPED: shellcheck is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIPPED: not a git checkout, so there is no list of tracked scripts" >&2
  exit 77
fi

scripts=()
while IFS= read -r -d '' file; do
  scripts+=("$file")
done < <(git ls-files -z -- '*.sh')
while read -r -d '' mode _ _ file; do
  case $file in *.sh) continue ;; esac
  if [ "$mode" = 100755 ] && head -n1 -- "$file" | grep -qE '^#!(/usr)?/bin/(env +)?(ba)?sh\b'; then
    scripts+=("$file")
  fi
done < <(git ls-files -s -z)

# A few scripts to a run; each run's findings go to a file of their own and
# are shown together at the end.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# shellcheck disable=SC2016  # expanded by the inner sh
if printf '%s\0' "${scripts[@]}" | xargs -0 -n 5 -P "${NUPE_JOBS:-$(nproc)}" \
    sh -c 'shellcheck -- "$@" >"$(mktemp "$0/run.XXXXXX")" 2>&1' "$out"; then
  echo "shellcheck: ${#scripts[@]} scripts clean"
else
  cat "$out"/run.*
  exit 1
fi

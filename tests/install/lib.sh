# shellcheck shell=bash
# Helpers for the install tests. They run inside run-test.sh, which gives
# each one a sandbox folder of its own.
set -u

WORK="${NUPE_TEST_SANDBOX:?}/work"
mkdir -p "$WORK"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
  echo "all checks passed"
}

# The files of installed-files.txt, sorted, one a line ("path" or
# "path -> target" for a link).
expected_files() { grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/installed-files.txt" | sort; }

# The same listing of what lies under a folder.
listed_files() {
  (cd "$1" && find . ! -type d | sed 's|^\./||' | sort | while read -r f; do
    if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; else echo "$f"; fi
  done)
}

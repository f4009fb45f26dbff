#!/usr/bin/env bash
# Builds Nupe and starts it. With no argument it starts the screen saver;
# any arguments are handed to nupe as its command line (/c, /p 1234, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
NUPE_BUILD_TESTS_OPT=(-DNUPE_BUILD_TESTS=OFF -DNUPE_BUILD_BENCH=OFF)
NUPE_BUILD_DIR=${NUPE_BUILD_DIR:-$here/build-run} "$here/scripts/build.sh" "${NUPE_BUILD_TESTS_OPT[@]}"
if [ $# -eq 0 ]; then
  set -- /s
fi
exec "${NUPE_BUILD_DIR:-$here/build-run}/host/nupe" "$@"

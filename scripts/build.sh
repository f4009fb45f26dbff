#!/usr/bin/env bash
# Configures and builds Nupe into build/ (or $NUPE_BUILD_DIR).
#   build.sh [extra cmake -D options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=${NUPE_BUILD_DIR:-$here/build}
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$here" -B "$build" -DNUPE_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "${NUPE_JOBS:-$(nproc)}"

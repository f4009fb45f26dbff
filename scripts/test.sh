#!/usr/bin/env bash
# Builds Nupe with its tests and benchmarks and runs every test.
# Tests that need a display start a private Xvfb of their own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${NUPE_BUILD_DIR:-$here/build}
NUPE_BUILD_DIR=$build "$here/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"

#!/usr/bin/env bash
# Builds Nupe with its tests and benchmarks and runs every test, then builds
# the whole program and suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite once more.
# Tests that need a display start a private Xvfb of their own.
#
#   scripts/test.sh [ctest options...]
#   NUPE_SKIP_SANITIZERS=1 scripts/test.sh    # the plain build only
#   scripts/test.sh --quick [ctest options...]
#       for the edit-build-test loop: brings the plain build up to date and
#       runs the quick tests only (label unit, not slow), no sanitizer build
# $NUPE_JOBS caps the parallel jobs (all processors by default).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${NUPE_BUILD_DIR:-$here/build}
jobs=${NUPE_JOBS:-$(nproc)}

if [ "${1:-}" = --quick ]; then
  shift
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake --build "$build" -j "$jobs"
  else
    NUPE_BUILD_DIR=$build "$here/scripts/build.sh"
  fi
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -L unit -LE slow "$@"
  exit
fi

NUPE_BUILD_DIR=$build "$here/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE nightly "$@"

if [ "${NUPE_SKIP_SANITIZERS:-0}" != 1 ]; then
  asan=${NUPE_ASAN_BUILD_DIR:-$here/build-asan}
  NUPE_BUILD_DIR=$asan "$here/scripts/build.sh" -DNUPE_SANITIZE=ON -DNUPE_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:suppressions=$here/tests/support/asan.supp"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0"
  ctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE nightly "$@"
fi

#!/usr/bin/env bash
# Cross-builds Nupe for 64-bit Windows with MinGW-w64 into build-windows/ (or
# $NUPE_WINDOWS_BUILD_DIR): nupe.scr, the screen saver, and crowd-trace.exe.
#   build-windows.sh [extra cmake -D options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=${NUPE_WINDOWS_BUILD_DIR:-$here/build-windows}
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DNUPE_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" --target nupe crowd-trace
# As shipped: without the debugging information (about 1 MB instead of 7).
for program in "$build/host/nupe.scr" "$build/tools/crowd-trace/crowd-trace.exe"; do
  x86_64-w64-mingw32-strip "$program"
  echo "$program"
done

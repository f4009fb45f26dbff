#!/usr/bin/env bash
# Cross-builds Nupe for Windows with MinGW-w64: the 64-bit programs into
# build-windows/ (or $NUPE_WINDOWS_BUILD_DIR), nupe.scr, the screen saver,
# and crowd-trace.exe; the 32-bit nupe.scr into build-windows-i686/ (or
# $NUPE_WINDOWS_BUILD_DIR-i686); then what a Windows user downloads, into
# build-windows/packages/: nupe-<version>-setup.exe, the installer (NSIS),
# and nupe-<version>-windows.zip (both programs as they are).
#   build-windows.sh [extra cmake -D options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=${NUPE_WINDOWS_BUILD_DIR:-$here/build-windows}
werror=OFF
[ "${CI:-}" = true ] && werror=ON
jobs=${NUPE_JOBS:-$(nproc)}
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DNUPE_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "$jobs" --target nupe crowd-trace
cmake -S "$here" -B "$build-i686" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-i686.cmake" \
  -DNUPE_WERROR=$werror "$@" >/dev/null
cmake --build "$build-i686" -j "$jobs" --target nupe
# As shipped: without the debugging information (about 1 MB instead of 7).
for program in "$build/host/nupe.scr" "$build/tools/crowd-trace/crowd-trace.exe"; do
  x86_64-w64-mingw32-strip "$program"
  echo "$program"
done
i686-w64-mingw32-strip "$build-i686/host/nupe.scr"
echo "$build-i686/host/nupe.scr"
"$here/packaging/windows/package.sh" "$build" "$build-i686" "$build/packages"

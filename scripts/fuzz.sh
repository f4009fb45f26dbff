#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each of them.
#   scripts/fuzz.sh [seconds per target] [target...]
# New inputs that add coverage are written to tests/fuzz/corpus/<target>/;
# crashes land in build-fuzz/findings/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=${NUPE_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DNUPE_FUZZ=ON -DNUPE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
mkdir -p "$build/findings"
for t in "${targets[@]}"; do
  corpus="$here/tests/fuzz/corpus/${t%_fuzz}"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  ( cd "$build/findings" && \
    ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/$t" -max_total_time="$seconds" \
      -print_final_stats=1 -jobs=1 "$corpus" 2>&1 | grep -E 'stat::number_of_executed_units|stat::peak_rss|SUMMARY|ERROR|Done' || true )
done

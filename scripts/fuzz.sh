#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each of them.
#   scripts/fuzz.sh [seconds per target] [target...]
# Each target starts from its committed corpus, tests/fuzz/corpus/<target>/;
# the new inputs it finds are then merged into that corpus only where they
# add coverage, so the corpus stays small. An input that takes longer than
# NUPE_FUZZ_TIMEOUT seconds (default 5) is a finding like a crash; findings
# land in build-fuzz/findings/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=${NUPE_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${1:-60}
timeout=${NUPE_FUZZ_TIMEOUT:-5}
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
  found="$build/found/${t%_fuzz}"
  mkdir -p "$corpus"
  rm -rf "$found"
  mkdir -p "$found"
  echo "== $t for ${seconds}s, ${timeout}s per input"
  ( cd "$build/findings" && \
    ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/$t" -max_total_time="$seconds" \
      -timeout="$timeout" -print_final_stats=1 "$found" "$corpus" 2>&1 |
      grep -E 'stat::number_of_executed_units|stat::peak_rss|SUMMARY|ERROR|Done|timeout' ) || true
  before=$(find "$corpus" -type f | wc -l)
  ( cd "$build/findings" && \
    ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/$t" -merge=1 -timeout="$timeout" \
      "$corpus" "$found" >/dev/null 2>&1 ) || echo "merge of $t failed"
  echo "   corpus: $before -> $(find "$corpus" -type f | wc -l) inputs"
done

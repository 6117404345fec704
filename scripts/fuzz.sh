#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a bounded
# time, seeded with the fixtures of its tests. Any crash, hang or sanitizer
# report fails the run and leaves the input in build-fuzz/crashes/.
#   scripts/fuzz.sh [seconds per target, default 30] [target name ...]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
SECS="${1:-30}"; shift || true
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKU_FUZZ=ON -DKU_BENCH=OFF >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*.cpp; do [ -e "$f" ] && targets+=("$(basename "$f" .cpp)"); done
fi
((${#targets[@]})) || { echo "no fuzz targets"; exit 0; }
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
mkdir -p build-fuzz/crashes
status=0
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"; mkdir -p "$corpus"
  # Seeds: the fixture folder named on the target's first line "// seeds: <dir>".
  seeds=$(sed -n 's|^// seeds: *||p' "fuzz/$t.cpp" | head -1)
  args=("$corpus")
  [ -n "$seeds" ] && [ -d "$seeds" ] && args+=("$seeds")
  echo "== fuzz_$t for ${SECS}s"
  if ! "./build-fuzz/fuzz_$t" -max_total_time="$SECS" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/crashes/$t-" -print_final_stats=1 "${args[@]}" 2>"build-fuzz/$t.log"; then
    tail -40 "build-fuzz/$t.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "build-fuzz/$t.log" | tail -2 || true
  fi
done
exit $status

#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it: any memory or undefined-behaviour error fails the run.
#   scripts/sanitize.sh [build folder, default build-asan]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
# Qt keeps a few process-lifetime allocations; leaks are not what this run hunts.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
B="${1:-build-asan}"
cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=Debug -DKU_SANITIZE=ON -DKU_BENCH=OFF -DKU_TEST_TIMEOUT=600 >/dev/null
JOBS="${KU_JOBS:-$(nproc)}"
cmake --build "$B" -j"$JOBS"
ctest --test-dir "$B" --output-on-failure -j"$JOBS"

#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a bounded
# time, seeded with the fixtures of its tests. Any crash, hang or sanitizer
# report is a finding: it fails the run and leaves the input in
# <build>/crashes/. A target that could not be run at all (no binary, not
# executable, stopped before fuzzing without a report) is a set-up failure,
# reported as such and never as a finding.
#   scripts/fuzz.sh [seconds per target, default 30] [target name ...]
# Exit status: 0 all ran clean, 1 at least one finding, 2 set-up failures
# only (or the build failed).
# Environment:
#   FUZZ_BUILD  build folder, absolute or relative to the top of the
#               repository (default build-fuzz)
#   KU_JOBS     build jobs, and twice the targets run at once (default the
#               number of processors)
#   FUZZ_FLAGS  more libFuzzer flags for every target
# A target names its seeds on its first line: "// seeds: <folder or glob> ...",
# paths from the top of the repository; a line "// flags: ..." among its first
# lines gives libFuzzer flags of its own (a longer -timeout for a reader whose
# work limit takes longer than 10 s under the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
SECS="${1:-30}"
(($# > 0)) && shift
B="${FUZZ_BUILD:-build-fuzz}"
[[ "$B" = /* ]] || B="$PWD/$B"
JOBS="$(( ${KU_JOBS:-$(nproc)} / 2 ))"
((JOBS >= 1)) || JOBS=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*.cpp; do [ -e "$f" ] && targets+=("$(basename "$f" .cpp)"); done
fi
((${#targets[@]})) || { echo "no fuzz targets"; exit 0; }
for t in "${targets[@]}"; do
  [ -f "fuzz/$t.cpp" ] || { echo "no target fuzz/$t.cpp" >&2; exit 2; }
done

gen=(); [ -f "$B/CMakeCache.txt" ] || gen=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B "$B" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKU_FUZZ=ON \
  -DKU_BENCH=OFF >/dev/null
cmake --build "$B" -j"${KU_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}" ||
  { echo "fuzz: set-up failure: the targets could not be built in $B" >&2; exit 2; }
mkdir -p "$B/crashes"

# One target: fresh seeds from the fixtures, the corpus of earlier runs kept.
run_one() {
  local t="$1" corpus="$B/corpus/$1" seeds="$B/seeds/$1"
  rm -rf "$seeds"; mkdir -p "$corpus" "$seeds"
  local motifs
  motifs=$(sed -n '1s|^// seeds: *||p' "fuzz/$t.cpp")
  local m f
  for m in $motifs; do
    for f in $m; do
      # Inputs that a fuzzer found ("fuzz_*") are the regression tests' own:
      # some of them run to a reader's work limit and would slow every round.
      if [ -d "$f" ]; then find "$f" -maxdepth 1 -type f ! -name 'fuzz_*' -exec cp {} "$seeds/" \;
      elif [ -f "$f" ] && [[ "$(basename "$f")" != fuzz_* ]]; then cp "$f" "$seeds/"; fi
    done
  done
  local rc=0 propres binaire="$B/fuzz_$t"
  : >"$B/$t.log"
  if [ ! -e "$binaire" ]; then
    echo "no binary $binaire" >"$B/$t.mise"
    return
  elif [ ! -f "$binaire" ] || [ ! -x "$binaire" ]; then
    echo "cannot run $binaire: not an executable file" >"$B/$t.mise"
    return
  fi
  propres=$(head -5 "fuzz/$t.cpp" | sed -n 's|^// flags: *||p')
  local chrono=()
  [ -x /usr/bin/time ] && chrono=(/usr/bin/time -o "$B/$t.cpu" -f '%U %S')
  touch "$B/$t.debut"
  # shellcheck disable=SC2086
  "${chrono[@]}" "$binaire" -max_total_time="$SECS" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$B/crashes/$t-" -print_final_stats=1 $propres ${FUZZ_FLAGS:-} \
    "$corpus" "$seeds" >"$B/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$B/$t.rc"
  # A finding leaves its input, or at least a sanitizer's or libFuzzer's
  # report; a run that stopped without either never fuzzed.
  if ((rc != 0)) && [ -z "$(find "$B/crashes" -name "$t-*" -newer "$B/$t.debut" -print -quit)" ] &&
    ! grep -Eq 'ERROR: (libFuzzer|[A-Za-z]+Sanitizer)|runtime error:|^SUMMARY: ' "$B/$t.log"; then
    echo "cannot run $binaire (exit $rc)" >"$B/$t.mise"
  fi
}

echo "== ${#targets[@]} targets, ${SECS}s each, $JOBS at once"
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= JOBS)); do wait -n || true; done
  rm -f "$B/$t.rc" "$B/$t.cpu" "$B/$t.mise"
  run_one "$t" &
done
wait

trouvailles=0 mises=0
for t in "${targets[@]}"; do
  rc=$(cat "$B/$t.rc" 2>/dev/null || echo 99)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$B/$t.log" 2>/dev/null | tail -1)
  if [ -f "$B/$t.mise" ]; then
    echo "-- fuzz_$t SET-UP FAILURE: $(cat "$B/$t.mise")"
    [ -s "$B/$t.log" ] && tail -20 "$B/$t.log"
    mises=$((mises + 1))
  elif [ "$rc" != 0 ]; then
    echo "-- fuzz_$t FAILED (exit $rc): a finding; input in $B/crashes/$t-*"
    { grep -v '^#[0-9]' "$B/$t.log" || true; } | tail -60
    trouvailles=$((trouvailles + 1))
  else
    cpu=$(awk '{printf "%.0f", $1 + $2}' "$B/$t.cpu" 2>/dev/null || true)
    echo "-- fuzz_$t ok: ${runs:-?} executions${cpu:+ in $cpu s of processor time}"
  fi
done
echo "== $trouvailles findings, $mises set-up failures"
((trouvailles == 0)) || exit 1
((mises == 0)) || exit 2
exit 0

#!/usr/bin/env bash
# scripts/fuzz.sh on a build folder of stand-in targets, given by an absolute
# and by a relative path: a clean run, a finding, and targets that cannot be
# run (no binary, a file that is not executable, a binary that stops before
# fuzzing) told apart as set-up failures. Nothing is configured or built: a
# stand-in cmake on the PATH does nothing.
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cmake"
chmod +x "$tmp/bin/cmake"

# The stand-ins, under the names of real targets of fuzz/.
dossier() {
  local b="$1"
  mkdir -p "$b"
  cat >"$b/fuzz_ini" <<'EOF'
#!/bin/sh
echo "stat::number_of_executed_units: 42"
EOF
  # A crash: libFuzzer leaves the input under the artifact prefix.
  cat >"$b/fuzz_dat" <<'EOF'
#!/bin/sh
for a in "$@"; do case "$a" in -artifact_prefix=*) prefixe="${a#-artifact_prefix=}" ;; esac; done
echo "==7==ERROR: AddressSanitizer: heap-buffer-overflow"
printf 'x' >"${prefixe}crash-0001"
exit 1
EOF
  # A library that does not load: the binary stops before fuzzing.
  cat >"$b/fuzz_gcode" <<'EOF'
#!/bin/sh
echo "fuzz_gcode: error while loading shared libraries: libQt6Core.so.6" >&2
exit 127
EOF
  printf '#!/bin/sh\nexit 0\n' >"$b/fuzz_eps"
  chmod +x "$b/fuzz_ini" "$b/fuzz_dat" "$b/fuzz_gcode"  # fuzz_eps stays not executable; no fuzz_hpgl
}

echecs=0
attendre() {  # what, expected exit, its exit, the output, the lines it must hold
  local quoi="$1" attendu="$2" rc="$3" sortie="$4"
  shift 4
  if [ "$rc" != "$attendu" ]; then
    echo "FAIL $quoi: exit $rc, expected $attendu"
    echecs=$((echecs + 1))
  fi
  local motif
  for motif in "$@"; do
    if ! grep -qE -- "$motif" <<<"$sortie"; then
      echo "FAIL $quoi: no line matching: $motif"
      echecs=$((echecs + 1))
    fi
  done
  if ((echecs)); then echo "--- output of $quoi:"; echo "$sortie"; fi
}

lancer() {  # build folder, targets...
  local b="$1"
  shift
  (cd "$tmp" && PATH="$tmp/bin:$PATH" FUZZ_BUILD="$b" KU_JOBS=4 "$racine/scripts/fuzz.sh" 1 "$@" 2>&1)
}

# An absolute folder: every kind of result at once; a finding wins the exit.
absolu="$tmp/absolu"
dossier "$absolu"
rc=0
sortie=$(lancer "$absolu" ini dat gcode eps hpgl) || rc=$?
attendre "absolute folder" 1 "$rc" "$sortie" \
  "^-- fuzz_ini ok: 42 executions" \
  "^-- fuzz_dat FAILED \(exit 1\): a finding; input in $absolu/crashes/dat-" \
  "^-- fuzz_gcode SET-UP FAILURE: cannot run $absolu/fuzz_gcode \(exit 127\)" \
  "^-- fuzz_eps SET-UP FAILURE: cannot run $absolu/fuzz_eps: not an executable file" \
  "^-- fuzz_hpgl SET-UP FAILURE: no binary $absolu/fuzz_hpgl" \
  "^== 1 findings, 3 set-up failures$"
[ -f "$absolu/crashes/dat-crash-0001" ] || { echo "FAIL absolute folder: the finding's input is not kept"; echecs=$((echecs + 1)); }
if grep -q "FAILED" <<<"$(grep -E 'fuzz_(gcode|eps|hpgl)' <<<"$sortie")"; then
  echo "FAIL absolute folder: a set-up failure reported as a finding"
  echecs=$((echecs + 1))
fi

# A folder relative to the top of the repository: set-up failures alone,
# then a clean run.
dossier "$tmp/relatif"
relatif=$(realpath --relative-to="$racine" "$tmp/relatif")
rc=0
sortie=$(lancer "$relatif" ini hpgl) || rc=$?
attendre "relative folder, a missing target" 2 "$rc" "$sortie" \
  "^-- fuzz_ini ok: 42 executions" "^-- fuzz_hpgl SET-UP FAILURE: no binary " "^== 0 findings, 1 set-up failures$"
rc=0
sortie=$(lancer "$relatif" ini) || rc=$?
attendre "relative folder, clean" 0 "$rc" "$sortie" "^-- fuzz_ini ok: 42 executions" "^== 0 findings, 0 set-up failures$"

if ((echecs)); then exit 1; fi
echo "fuzz.sh: every case as expected"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a plain C
# desktop and under a French and a German one: there QApplication sets the
# C library's locale from the desktop, and a number read through it loses
# its decimals ("0.5" reads as 0).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
LOCALES=(C fr_FR.UTF-8 de_DE.UTF-8)
for loc in "${LOCALES[@]}"; do
  # A missing locale would fall back to C and hide what it is there to show.
  attendu=","; [ "$loc" = C ] && attendu="."
  if [ "$(LC_ALL=$loc locale decimal_point 2>/dev/null)" != "$attendu" ]; then
    echo "The locale $loc is not installed (scripts/deps.sh generates it)." >&2
    exit 1
  fi
done
export QT_QPA_PLATFORM=offscreen
JOBS="${KU_JOBS:-$(nproc)}"
# KU_WERROR=ON (as CI sets it) fails the build on any compiler warning.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKU_WERROR="${KU_WERROR:-OFF}"
cmake --build build -j"$JOBS"
echoues=()
for loc in "${LOCALES[@]}"; do
  echo "==== Tests under LC_ALL=$loc"
  LC_ALL=$loc LANG=$loc LANGUAGE= ctest --test-dir build --output-on-failure -j"$JOBS" || echoues+=("$loc")
done
if ((${#echoues[@]})); then
  echo "Tests failed under: ${echoues[*]}" >&2
  exit 1
fi

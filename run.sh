#!/usr/bin/env bash
# Installs what is missing, builds, and starts KU-DVK.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKU_BENCH=OFF >/dev/null
cmake --build build --target ku-dvk -j"${KU_JOBS:-$(nproc)}"
exec ./build/ku-dvk "$@"

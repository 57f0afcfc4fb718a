#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite. DRILL_WERROR=ON (as
# CI sets it) makes a compiler warning stop the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
bash scripts/check-format.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRILL_WERROR="${DRILL_WERROR:-OFF}"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it. Extra arguments go to the game,
# e.g. `bash scripts/play.sh --headless --seconds 10`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target drill
exec ./build/drill "$@"

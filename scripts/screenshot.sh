#!/usr/bin/env bash
# Plays the route scenario in a real window under Xvfb and writes a screenshot.
# Usage: bash scripts/screenshot.sh [OUT.png]   (builds first if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/dig_route.png}"
[ -x build/drill ] || { cmake -S . -B build && cmake --build build -j"$(nproc)" --target drill; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ./build/drill --scenario scenarios/dig_route.txt --screenshot "$out" --seconds 5.4 \
    --data-dir "$data"
echo "wrote $out"

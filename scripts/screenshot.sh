#!/usr/bin/env bash
# Plays the route scenario in an off-screen window (no display needed) and writes the
# README's screenshot. Usage: bash scripts/screenshot.sh [OUT.png]   (builds first if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"
if [ ! -x build/drill ]; then
    bash scripts/install-deps.sh
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$(nproc)" --target drill
fi
mkdir -p "$(dirname "$out")"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
SDL_VIDEODRIVER=offscreen ./build/drill --scenario scenarios/dig_route.txt --screenshot "$out" \
    --seconds 5.4 --size 540x960 --data-dir "$data"
echo "wrote $out"

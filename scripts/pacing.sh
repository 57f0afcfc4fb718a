#!/usr/bin/env bash
# Plays seeds 1-8 with the balancing bot on both routes and prints the pacing figures the
# designer values are tuned to (median and range across the runs, and the targets missed).
#   scripts/pacing.sh [DIGS] [OUT]      defaults: 250 digs, build/pacing
# Needs build/drill. Runs 8 processes at a time, one route after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
digs=${1:-250}
out=${2:-build/pacing}
drill=${DRILL:-build/drill}
[[ -x $drill ]] || { echo "pacing: no $drill; build first" >&2; exit 1; }
status=0
for route in ore down; do
    rm -rf "$out/$route"
    "$drill" --simulate "$digs" --jobs 8 --seed 1 --route "$route" --out "$out/$route" \
        > "$out-$route.txt" 2>&1 || status=1
    echo "== route $route, $digs digs"
    sed -n '/pacing over/,$p' "$out/$route/summary.txt" | grep -v '^  plot:'
done
exit $status

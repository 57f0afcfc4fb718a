#!/usr/bin/env bash
# The browser build's tests (CI runs this after the desktop steps): builds build-web/ and the Node
# build with scripts/web.sh, then
#   1. parity: the Node build gives the same log, saved record and events as the native binary
#      for three scenarios, and the same digs.csv for `--simulate 20 --seed 1`;
#   2. the page in headless Chromium (tests/web/browser-test.mjs): first frame, the tutorial by
#      touch to the first purchase, a second tab, a reload, frame times, the route picture
#      against the native off-screen one, no console error.
# Needs the native build in build/ (scripts/test.sh makes it). Figures go to build-web/figures.json.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash scripts/web.sh --node
[ -x build/drill ] || {
    echo "web-test: build/drill is missing; run scripts/test.sh first" >&2
    exit 1
}
export NODE_PATH=/usr/share/nodejs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node_drill() { node --no-experimental-fetch build-web/node/drill.js "$@"; }

status=0
ran() {  # ran WHAT [OUTPUT]: a run that failed
    echo "FAIL $1 failed"
    [ -n "${2:-}" ] && grep -v '^    at ' "$2" | cut -c1-300 | tail -n 5
    status=1
}
same() {  # same WHAT FILE_A FILE_B
    if [ -f "$2" ] && cmp -s "$2" "$3"; then
        echo "ok   $1"
    else
        echo "FAIL $1 differs:"
        diff "$2" "$3" 2>&1 | head -n 20
        status=1
    fi
}

echo "== parity: native and Node"
for s in whole_dig first_game dig_route; do
    for side in native node; do
        dir=$work/$side-$s
        run=(build/drill)
        [ $side = node ] && run=(node_drill)
        "${run[@]}" --headless --scenario scenarios/$s.txt --data-dir "$dir" >"$dir.log" 2>&1 ||
            ran "$side: the $s scenario"
        "${run[@]}" --print-save --data-dir "$dir" >"$dir.save" 2>&1 || ran "$side: --print-save"
    done
    same "$s: the log" "$work/native-$s.log" "$work/node-$s.log"
    same "$s: the saved record" "$work/native-$s.save" "$work/node-$s.save"
    same "$s: the events file" "$work/native-$s/events.jsonl" "$work/node-$s/events.jsonl"
done
build/drill --simulate 20 --seed 1 --out "$work/sim-native" >"$work/sim-native.out" 2>&1 ||
    ran "native: --simulate 20 --seed 1"
node_drill --simulate 20 --seed 1 --out "$work/sim-node" >"$work/sim-node.out" 2>&1 ||
    ran "node: --simulate 20 --seed 1" "$work/sim-node.out"
same "--simulate 20 --seed 1: digs.csv" "$work/sim-native/digs.csv" "$work/sim-node/digs.csv"

echo "== the page in headless Chromium"
SDL_VIDEODRIVER=offscreen build/drill --screenshot "$work/route-native.png" --seconds 5.4 \
    --scenario scenarios/dig_route.txt --data-dir "$work/shot" >/dev/null
cp "$work/route-native.png" build-web/route-native.png
node --experimental-websocket tests/web/browser-test.mjs build-web "$work/route-native.png" \
    build-web/figures.json || status=1

echo "web-test: $(($(date +%s) - start)) s in all"
exit $status

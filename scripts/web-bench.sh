#!/usr/bin/env bash
# What a frame of the browser build costs in headless Chromium (SwiftShader), without the
# display's pacing (bench/web/frames.mjs): start to first frame cold and warm; the digging
# frame against a floor frame (one full-screen textured quad) at 540x960 and 1080x1920; a
# whole dig's longest frame against its median on the default ground and on one of about
# 1,000,000 vertices; WebGL calls a frame. Builds build-web/ first (scripts/web.sh). Takes
# about 7 minutes; CI does not run it.
#
#   bash scripts/web-bench.sh                      # build, then every figure
#   bash scripts/web-bench.sh --no-build --build-dir DIR   # another build (e.g. an older one)
#   bash scripts/web-bench.sh --only whole --trace t.json  # a Chromium trace of the whole dig
#   (--rounds N, --only first,dig,whole,calls, --json FILE, --trace FILE: see frames.mjs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
dir=build-web
pass=()
while [ $# -gt 0 ]; do
    case "$1" in
        --no-build) build=0 ;;
        --build-dir)
            dir=$2
            shift
            ;;
        --rounds | --only | --json | --trace | --assets)
            pass+=("$1" "$2")
            shift
            ;;
        -h | --help)
            sed -n '2,12p' "$0"
            exit 0
            ;;
        *)
            echo "web-bench.sh: unknown option $1 (see --help)" >&2
            exit 2
            ;;
    esac
    shift
done
[ "$build" = 1 ] && bash scripts/web.sh
[ -f "$dir/drill.wasm" ] || {
    echo "web-bench.sh: no browser build in $dir (run scripts/web.sh)" >&2
    exit 1
}
exec node --experimental-websocket bench/web/frames.mjs "$dir" "${pass[@]}"

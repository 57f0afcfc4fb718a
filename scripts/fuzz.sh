#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan) and runs each for the
# given number of seconds on its seed corpus in fuzz/corpus/<target> (and the shipped assets or
# scenarios it reads), all at once.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 60 s, every target)
#
# New inputs go to build-san/corpus/<target> (the starting corpus in the repository is only read);
# an input that crashes, leaks or hangs is written to build-san/findings/ and the script
# exits with 1. FUZZ_JOBS caps how many targets run at once (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
all=(fuzz_stored_text fuzz_record_msgpack fuzz_game_config fuzz_drill_jumping fuzz_scene_layout
     fuzz_scenario_script fuzz_tutorial_nodes fuzz_tutorial_record)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
jobs=${FUZZ_JOBS:-${#targets[@]}}
build=${FUZZ_BUILD:-build-san}

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRILL_FUZZ=ON \
    -DDRILL_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/findings" "$build/logs"
run() {
    local t=$1 dict=() seeds=("fuzz/corpus/$t")
    # The shipped files are seeds too, as they stand today.
    case $t in
        fuzz_game_config | fuzz_drill_jumping | fuzz_scene_layout | fuzz_tutorial_nodes)
            dict=(-dict=fuzz/json.dict) seeds+=(assets) ;;
        fuzz_tutorial_record) dict=(-dict=fuzz/json.dict) ;;
        fuzz_scenario_script) seeds+=(scenarios) ;;
    esac
    mkdir -p "$build/corpus/$t"
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "${dict[@]}" \
        "$build/corpus/$t" "${seeds[@]}" >"$build/logs/$t.log" 2>&1
}

pids=() names=() failed=0
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    run "$t" &
    pids+=($!) names+=("$t")
done
for i in "${!pids[@]}"; do
    t=${names[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || true)
    if [ "$status" -eq 0 ]; then
        echo "fuzz: $t: ${execs:-?} runs in ${seconds} s, no finding"
    else
        echo "fuzz: $t: FINDING after ${execs:-?} runs; see $build/logs/$t.log and $build/findings/" >&2
        grep -m3 -E 'ERROR|check failed|runtime error' "$build/logs/$t.log" >&2 || true
        failed=1
    fi
done
exit $failed

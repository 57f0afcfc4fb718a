#!/usr/bin/env bash
# The sanitizer pass of CI: builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (with the float-to-int check), runs the whole test suite and a 60 s
# headless run of a whole dig (mining, the blast, the tally, the reward and the restart) under
# them, then each fuzz target for FUZZ_SECONDS (default 30) on its corpus.
# The same build (build-san) serves the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
build=build-san

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRILL_SANITIZE=ON \
    -DDRILL_FUZZ=ON -DDRILL_BENCHMARKS=OFF
cmake --build "$build" -j"$jobs"

# A report stops the process with a non-zero exit, so a test or the dig fails on it. Leak
# checks are on by default; a program that turns them off in its own defaults (the screenshot
# tests, whose GL driver keeps memory to the end) keeps that, as these options leave them alone.
export ASAN_OPTIONS=abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The shipped-pacing runs play 210 digs a seed to check design figures, which are the same bytes in
# any build; under the sanitizers each takes minutes. The bot's own tests still run here.
ctest --test-dir "$build" --output-on-failure -j"$jobs" -E 'ShippedPacing'

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/drill" --headless --seconds 60 --scenario scenarios/whole_dig.txt --data-dir "$data" \
    >"$build/dig.log" 2>&1 || { tail -40 "$build/dig.log" >&2; echo "sanitize: the 60 s dig failed" >&2; exit 1; }
grep "Headless run finished" "$build/dig.log"

FUZZ_BUILD="$build" FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"

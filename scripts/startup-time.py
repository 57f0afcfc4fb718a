#!/usr/bin/env python3
"""Times the window build's start-up from outside: start to first frame shown, and the
longest of the next frames against their median, for one or more builds side by side, warm
(the data folder's cache of baked textures present) and cold (that cache removed first).

    scripts/startup-time.py [--runs 5] [--size 540x960] [--frames 120] BUILD/drill [OTHER/drill]
    xvfb-run -s '-screen 0 1200x2000x24' scripts/startup-time.py ...   # under an X server

Without DISPLAY it uses SDL's offscreen driver. Runs alternate between the builds, and each
round runs every build cold, then warm. Each build gets its own data folder, and one untimed
run first (the record is made and the driver's shader cache filled, as on any start after the
first; MESA_SHADER_CACHE_DISABLE=true in the environment leaves that cache out too). The clock
is bench/render/SwapClock.c, preloaded: it notes the monotonic time of each buffer swap, and the
GL contexts made with the samples each asked for, and ends the process after the frames asked
for; this script notes the time just before it starts the process. Where a build logs its own
start-up timeline ("first frame shown ... (spans)"), the spans' medians are shown.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build_clock(folder):
    library = os.path.join(folder, "swapclock.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", library,
                    os.path.join(ROOT, "bench", "render", "SwapClock.c"), "-ldl"], check=True)
    return library


def run_once(binary, data, size, frames, clock, folder, extra_env):
    out = os.path.join(folder, "swaps.txt")
    log = os.path.join(folder, "log.txt")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, LD_PRELOAD=clock, DRILL_SWAP_CLOCK=out,
               DRILL_SWAP_FRAMES=str(frames), **extra_env)
    if "DISPLAY" not in env:
        env["SDL_VIDEODRIVER"] = "offscreen"
    with open(log, "w") as log_file:
        start = time.monotonic_ns()
        subprocess.run([binary, "--data-dir", data, "--size", size], env=env, stdout=log_file,
                       stderr=subprocess.STDOUT, timeout=120, check=False)
    first, intervals, contexts = None, [], []
    with open(out) as f:
        for line in f:
            kind, value = line.split()
            if kind == "first":
                first = (int(value) - start) / 1e6
            elif kind == "context":
                contexts.append(int(value))
            else:
                intervals.append(int(value) / 1e6)
    spans = {}
    with open(log) as f:
        for line in f:
            m = re.search(r"first frame shown (\d+) ms after the start \((.*)\)", line)
            if m:
                spans["(own clock)"] = float(m.group(1))
                for part in m.group(2).split(", "):
                    p = re.match(r"(.+?) (\(beside: )?(\d+)\)?$", part)
                    if p:
                        spans[p.group(1) + (" (beside)" if p.group(2) else "")] = float(p.group(3))
    return first, intervals, spans, contexts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--frames", type=int, default=120)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="drill-startup-")
    clock = build_clock(folder)
    driver = "x11 (" + os.environ["DISPLAY"] + ")" if "DISPLAY" in os.environ else "offscreen"
    modes = ("cold", "warm")
    results = {(b, m): {"first": [], "longest": [], "median": [], "spans": {}, "contexts": set()}
               for b in args.builds for m in modes}
    datas = {}
    for i, build in enumerate(args.builds):
        datas[build] = os.path.join(folder, f"data{i}")
        run_once(build, datas[build], args.size, 1, clock, folder, {})
    loads = [os.getloadavg()[0]]
    for _ in range(args.runs):
        for build in args.builds:
            for mode in modes:
                if mode == "cold":
                    shutil.rmtree(os.path.join(datas[build], "cache"), ignore_errors=True)
                first, intervals, spans, contexts = run_once(build, datas[build], args.size,
                                                             args.frames, clock, folder, {})
                r = results[(build, mode)]
                r["first"].append(first)
                r["contexts"].add(" + ".join(f"{c} samples" for c in contexts) or "none")
                if intervals:
                    r["longest"].append(max(intervals))
                    r["median"].append(statistics.median(intervals))
                for name, ms in spans.items():
                    r["spans"].setdefault(name, []).append(ms)
        loads.append(os.getloadavg()[0])
    print(f"start-up to first frame, {args.size}, {driver}, {args.runs} runs each, alternating; "
          f"load {min(loads):.1f}-{max(loads):.1f}")
    for build in args.builds:
        for mode in modes:
            r = results[(build, mode)]
            f = r["first"]
            print(f"{build} {mode}\n  first frame: median {statistics.median(f):.0f} ms, "
                  f"min {min(f):.0f}, max {max(f):.0f}  (all: {', '.join(f'{x:.0f}' for x in f)})")
            print(f"  GL contexts: {'; '.join(sorted(r['contexts']))}")
            if r["longest"]:
                print(f"  next {args.frames} frames: longest "
                      f"{statistics.median(r['longest']):.1f} ms (median of runs; worst "
                      f"{max(r['longest']):.1f}), median frame "
                      f"{statistics.median(r['median']):.1f} ms")
            if r["spans"]:
                print("  own timeline (medians): " + ", ".join(
                    f"{name} {statistics.median(v):.0f}" for name, v in r["spans"].items()))


if __name__ == "__main__":
    sys.exit(main())

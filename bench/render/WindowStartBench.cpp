// The window's start: from opening the game (its session, icons, devices, scene, the GL
// context, the renderer's programs, font atlas and baked textures) to its first frame shown,
// then the next 120 frames of the first screen, at the two screen sizes a player meets. The
// game is opened as the window runner opens it (openWindowGame), in an off-screen window.
//
// Each start after a warm-up one, as on any start after the first: the driver's shader cache
// and the game's cache of baked textures are filled. Counters: `firstFrameMs` (the timed
// figure), each part of the start-up timeline the game logs (`<part>Ms`, parts done beside
// the main thread marked `(beside)`), and the longest of the next 120 frames against their
// median (`longestMs`, `medianMs`): what is put off the start must not come back as a hitch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "app/WindowRunner.h"
#include "bench/render/OffscreenWindow.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/platform/Window.h"

namespace {

constexpr int kNextFrames = 120;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_WindowStart(benchmark::State& state) {
    if (!bench::offscreenWindowReady(state)) return;
    const auto data = std::filesystem::temp_directory_path() / "drill-bench-start";
    std::filesystem::remove_all(data);
    drill::AppOptions options;
    options.dataDir = data.string();
    options.width = static_cast<int>(state.range(0));
    options.height = options.width * 16 / 9;
    options.sizeGiven = true;
    const drill::HeadlessRun run;
    std::string error;
    if (!drill::openWindowGame(options, run, error)) {  // the warm-up start
        state.SkipWithError(error.c_str());
        return;
    }

    std::map<std::string, double> parts;
    double longest = 0, median = 0;
    for (auto _ : state) {
        const double opened = engine::StartupTimeline::sinceProcessStart();
        const auto start = std::chrono::steady_clock::now();
        auto game = drill::openWindowGame(options, run, error);
        if (!game || !game->step()) {
            state.SkipWithError(game ? "the first frame ended the run" : error.c_str());
            return;
        }
        state.SetIterationTime(msSince(start) / 1000.0);
        // The first part was counted from the process's start.
        bool first = true;
        for (const auto& span : engine::StartupTimeline::of(game->engine()).spans()) {
            const double ms = first ? span.ms - opened : span.ms;
            parts[span.name + (span.beside ? " (beside)" : "") + "Ms"] += ms;
            first = false;
        }
        engine::LogCapture quiet(game->engine().log());
        std::vector<double> frames;
        for (int i = 0; i < kNextFrames; ++i) {
            const auto frame = std::chrono::steady_clock::now();
            if (!game->step()) break;
            frames.push_back(msSince(frame));
        }
        if (frames.empty()) continue;
        std::sort(frames.begin(), frames.end());
        longest += frames.back();
        median += frames[frames.size() / 2];
    }
    const double starts = static_cast<double>(state.iterations());
    for (const auto& [name, ms] : parts) state.counters[name] = ms / starts;
    state.counters["longestMs"] = longest / starts;
    state.counters["medianMs"] = median / starts;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_WindowStart)
    ->ArgName("width")
    ->Arg(540)
    ->Arg(1080)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

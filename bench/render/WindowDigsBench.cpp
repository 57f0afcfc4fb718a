// Whole digs, each with its tally, restart and the tap that starts the next, played by the
// balancing bot in a real (off-screen) window and, for comparison, headless: every frame timed,
// resident memory sampled after each dig. What the player must never meet: memory that grows
// from dig to dig, or one long frame at the restart (a software renderer that queued frames
// used to hold 1.7 GB and stall 1-2 s there).
//
// Counters: resident memory after the first and the last dig and the growth between them; the
// median and the longest frame over the run (the first frames, start-up, left out), and the
// longest frame near a restart (from a second before a dig is counted to a second after). The
// same for the main thread's own CPU time a frame (cpu_*): the frames run back to back, so where
// the renderer waits for the rasteriser the wall time grows and the CPU time does not.
// With DRILL_BENCH_FRAMES=FILE the window's run writes every frame there, one a line: its
// milliseconds, the texels drawn into the ground's cache, the pixels drawn whole where the
// cache is behind, the main thread's CPU milliseconds, and whether a dig was counted in it
// (the headless run's frames go to FILE.headless).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "app/icons/GameIcons.h"
#include "app/sim/Bot.h"
#include "app/sim/SystemInfo.h"
#include "bench/render/OffscreenWindow.h"
#include "engine/core/Log.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/Window.h"
#include "engine/render/SpriteSheet.h"

namespace {

using Clock = std::chrono::steady_clock;

// The calling thread's CPU time, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Start-up frames (shader builds, the first uploads) are measured elsewhere.
constexpr std::size_t kStartFrames = 5;
constexpr std::size_t kNearRestart = 60;  // frames either side of a dig's end

struct DigRun {
    std::vector<double> frameMs;
    std::vector<double> cpuMs;         // the main thread's CPU time in each frame
    std::vector<std::size_t> digEnds;  // frame index at which each dig was counted
    std::vector<double> residentMB;    // after each dig
    // Per frame, with the renderer: cache texels drawn, pixels drawn whole.
    std::vector<std::pair<std::size_t, std::size_t>> work;
};

void writeFrames(const DigRun& run, const char* path) {
    std::ofstream out(path);
    std::size_t dig = 0;
    for (std::size_t i = 0; i < run.frameMs.size(); ++i) {
        const bool ended = dig < run.digEnds.size() && run.digEnds[dig] == i + 1;
        dig += ended;
        out << i + 1 << ' ' << run.frameMs[i] << ' '
            << (i < run.work.size() ? run.work[i].first : 0) << ' '
            << (i < run.work.size() ? run.work[i].second : 0) << ' '
            << (i < run.cpuMs.size() ? run.cpuMs[i] : 0.0) << ' ' << (ended ? "dig" : "") << '\n';
    }
}

// The frames after start-up.
std::vector<double> afterStartUp(const std::vector<double>& ms) {
    return {ms.begin() + static_cast<std::ptrdiff_t>(std::min(kStartFrames, ms.size())), ms.end()};
}

// The median and the longest of the frames after start-up.
std::pair<double, double> medianAndLongest(const std::vector<double>& ms) {
    std::vector<double> frames = afterStartUp(ms);
    if (frames.empty()) return {0.0, 0.0};
    const double longest = *std::max_element(frames.begin(), frames.end());
    std::nth_element(frames.begin(),
                     frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    return {frames[frames.size() / 2], longest};
}

void report(benchmark::State& state, const DigRun& run) {
    if (run.frameMs.size() <= kStartFrames || run.residentMB.empty()) {
        state.SkipWithError("no dig was played");
        return;
    }
    double restart = 0;
    for (std::size_t end : run.digEnds)
        for (std::size_t i = end > kNearRestart ? end - kNearRestart : 0;
             i < std::min(run.frameMs.size(), end + kNearRestart); ++i)
            restart = std::max(restart, run.frameMs[i]);
    const auto [median, longest] = medianAndLongest(run.frameMs);
    const auto [cpuMedian, cpuLongest] = medianAndLongest(run.cpuMs);
    const double first = run.residentMB.front();
    const double last = run.residentMB.back();
    state.counters["digs"] = static_cast<double>(run.residentMB.size());
    state.counters["frames"] = static_cast<double>(run.frameMs.size());
    state.counters["rss_dig1_MB"] = first;
    state.counters["rss_last_MB"] = last;
    state.counters["rss_growth_%"] = first > 0 ? (last - first) * 100.0 / first : 0.0;
    state.counters["frame_median_ms"] = median;
    state.counters["frame_longest_ms"] = longest;
    state.counters["longest/median"] = median > 0 ? longest / median : 0.0;
    // How many frames the goal's 2x misses by (a driver compiling mid-play shows here too: run
    // with MESA_SHADER_CACHE_DISABLE=true for a machine's first start).
    const std::vector<double> played = afterStartUp(run.frameMs);
    state.counters["frames_over_2x_median"] = static_cast<double>(
        std::count_if(played.begin(), played.end(), [&](double ms) { return ms > 2.0 * median; }));
    state.counters["restart_longest_ms"] = restart;
    state.counters["cpu_median_ms"] = cpuMedian;
    state.counters["cpu_longest_ms"] = cpuLongest;
    state.counters["cpu_longest/median"] = cpuMedian > 0 ? cpuLongest / cpuMedian : 0.0;
}

// Marks each dig's end and samples resident memory there.
drill::Bot::DigDone recordDigs(DigRun& run) {
    return [&run](const drill::DigRecord&) {
        run.digEnds.push_back(run.frameMs.size());
        run.residentMB.push_back(static_cast<double>(drill::residentKiB()) / 1024.0);
    };
}

drill::AppOptions gameOptions(const std::filesystem::path& data, bool headless) {
    std::filesystem::remove_all(data);
    drill::AppOptions options;
    options.headless = headless;
    options.dataDir = data.string();
    options.seed = 1;
    return options;
}

drill::SimulationOptions botOptions(int digs) {
    drill::SimulationOptions sim;
    sim.digs = digs;
    return sim;
}

// Plays the digs in the window. Back to back (paced false), a frame is from one frame's end to
// the next: the game, the draw calls and showing it, as fast as the renderer takes them. Paced,
// frames start a 60th of a second apart, as a player's do, and a frame is from its start to its
// last pixel drawn (the bench waits for the GPU after each): what it costs, with nothing of the
// frames before it still in the renderer. Paced, `intervals` gets the time between frame starts.
DigRun playInWindow(benchmark::State& state, const std::filesystem::path& data, bool paced,
                    std::vector<double>* intervals = nullptr) {
    drill::GameSession session(gameOptions(data, false));
    engine::LogCapture quiet(session.engine().log());
    auto& e = session.engine();
    drill::icons::addGameIcons(engine::SpriteSheet::of(e), session.config());
    DigRun run;
    drill::Bot bot(session, botOptions(static_cast<int>(state.range(0))), recordDigs(run));
    engine::WindowOptions window;
    window.width = static_cast<int>(state.range(1));
    window.height = window.width * 16 / 9;
    window.vsync = false;
    window.holdFrameRate = paced;
    window.fixedStep = true;
    Clock::time_point last = Clock::now();
    Clock::time_point started = last;
    double lastCpu = threadCpuMs();
    window.beforeFrame = [&] {
        if (paced) {
            const Clock::time_point now = Clock::now();
            if (intervals && !run.frameMs.empty())
                intervals->push_back(
                    std::chrono::duration<double, std::milli>(now - started).count());
            started = now;
            last = now;
            lastCpu = threadCpuMs();
        }
        bot.beforeFrame();
    };
    window.afterFrame = [&] {
        const auto* renderer = e.findService<engine::Renderer>();
        if (paced && renderer) renderer->waitUntilDrawn();
        const Clock::time_point now = Clock::now();
        run.frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        const double cpu = threadCpuMs();
        run.cpuMs.push_back(cpu - lastCpu);
        lastCpu = cpu;
        if (renderer)
            run.work.emplace_back(renderer->lastFrame().cacheTexels,
                                  renderer->lastFrame().wholePixels);
        return !bot.finished();
    };
    e.clock().useFixedFrames(1.0f / 60.0f);
    session.start();
    if (engine::Window::run(e, window) != 0) state.SkipWithError("the window could not run");
    if (bot.failed()) state.SkipWithError(bot.failure().c_str());
    e.quit();
    return run;
}

void BM_WindowDigs(benchmark::State& state) {
    if (!bench::offscreenWindowReady(state)) return;
    const auto data = std::filesystem::temp_directory_path() / "drill-bench-window-digs";
    for (auto _ : state) {
        const DigRun run = playInWindow(state, data, false);
        report(state, run);
        if (const char* path = std::getenv("DRILL_BENCH_FRAMES")) writeFrames(run, path);
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_WindowDigs)
    ->ArgNames({"digs", "width"})
    ->Args({3, 540})
    ->Args({10, 540})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The same digs at a player's pace: frame_* is what each frame costs to its last pixel, and a
// frame that costs more than a 60th of a second is one the player sees late (late_frames); the
// longest time between two frame starts says whether one ever was.
void BM_WindowDigsPaced(benchmark::State& state) {
    if (!bench::offscreenWindowReady(state)) return;
    const auto data = std::filesystem::temp_directory_path() / "drill-bench-window-digs-paced";
    for (auto _ : state) {
        std::vector<double> intervals;
        const DigRun run = playInWindow(state, data, true, &intervals);
        report(state, run);
        const std::vector<double> played = afterStartUp(run.frameMs);
        state.counters["late_frames"] = static_cast<double>(std::count_if(
            played.begin(), played.end(), [](double ms) { return ms > 1000.0 / 60.0; }));
        state.counters["interval_longest_ms"] = medianAndLongest(intervals).second;
        if (const char* path = std::getenv("DRILL_BENCH_FRAMES"))
            writeFrames(run, (std::string(path) + ".paced").c_str());
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_WindowDigsPaced)
    ->ArgNames({"digs", "width"})
    ->Args({10, 540})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_HeadlessDigs(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "drill-bench-headless-digs";
    for (auto _ : state) {
        drill::GameSession session(gameOptions(data, true));
        engine::LogCapture quiet(session.engine().log());
        auto& e = session.engine();
        DigRun run;
        drill::Bot bot(session, botOptions(static_cast<int>(state.range(0))), recordDigs(run));
        e.clock().useFixedFrames(1.0f / 60.0f);
        session.start();
        while (!bot.finished()) {
            const Clock::time_point start = Clock::now();
            const double startCpu = threadCpuMs();
            bot.beforeFrame();
            e.runFrame(e.clock().frameStep());
            run.frameMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            run.cpuMs.push_back(threadCpuMs() - startCpu);
        }
        if (bot.failed()) state.SkipWithError(bot.failure().c_str());
        e.quit();
        report(state, run);
        if (const char* path = std::getenv("DRILL_BENCH_FRAMES"))
            writeFrames(run, (std::string(path) + ".headless").c_str());
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_HeadlessDigs)->ArgName("digs")->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

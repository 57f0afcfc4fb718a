// Hitches over a whole first dig (scenarios/whole_dig.txt: the jump in, the route, the ore, the
// explosion, the tally and the restart) on the default ground and on one of 1,000,000
// vertices: every frame is timed, and the longest after the first frame is set against the
// median, in wall time and in the thread's CPU time (a durable save waits on the disk, which
// shows in the first only). A frame that builds something large on demand shows up as a
// longest many times the median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "ground/MineableGround.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Spread {
    double longest = 0, median = 0, p99 = 0;
    std::size_t longestAt = 0;
};

// Over every frame after the first.
Spread spreadOf(const std::vector<double>& frames) {
    std::vector<double> rest(frames.begin() + 1, frames.end());
    Spread s;
    const auto worst = std::max_element(rest.begin(), rest.end());
    s.longest = *worst;
    s.longestAt = static_cast<std::size_t>(worst - rest.begin()) + 1;
    std::sort(rest.begin(), rest.end());
    s.median = rest[rest.size() / 2];
    s.p99 = rest[rest.size() * 99 / 100];
    return s;
}

void BM_WholeDig(benchmark::State& state) {
    const float cell = static_cast<float>(state.range(0)) / 1000.0f;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames, cpu;
    std::size_t vertices = 0;
    int blasts = 0, mined = 0;
    for (auto _ : state) {
        const auto data = std::filesystem::temp_directory_path() / "drill-bench-whole-dig";
        std::filesystem::remove_all(data);
        drill::AppOptions options;
        options.headless = true;
        options.dataDir = data.string();
        drill::GameSession session(options);
        session.layout().ground.cell = cell;
        const auto path = session.assetsDir().parent_path() / "scenarios" / "whole_dig.txt";
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        if (!file) {
            state.SkipWithError("scenarios/whole_dig.txt not found beside the assets");
            return;
        }
        const auto script = drill::ScenarioScript::parse(text.str(), path.string());
        engine::LogCapture log(session.engine().log());
        auto& e = session.engine();
        e.clock().useFixedFrames(1.0f / 60.0f);
        session.start();
        auto player = drill::makeScenarioPlayer(session, script);
        frames.clear();
        cpu.clear();
        while (!player.finished()) {
            player.beforeFrame();
            const auto t0 = Clock::now();
            const double c0 = threadSeconds();
            e.runFrame();
            cpu.push_back(threadSeconds() - c0);
            frames.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        for (const auto* section : e.scene().findObjectsOfType<drill::MineableGround>())
            if (section->Mesh()) vertices = section->Mesh()->vertexCount();
        const auto count = [&](std::string_view text) {
            return static_cast<int>(std::count_if(
                log.lines().begin(), log.lines().end(),
                [&](const std::string& l) { return l.find(text) != std::string::npos; }));
        };
        blasts = count("The drill exploded at");
        mined = count("Mined ");
        std::filesystem::remove_all(data);
    }
    if (frames.size() < 2) {
        state.SkipWithError("the dig ran no frames");
        return;
    }
    // The work the dig must have done: one explosion, ore mined.
    if (blasts != 1 || mined < 1) state.SkipWithError("the dig did not explode and mine");
    const Spread wall = spreadOf(frames), thread = spreadOf(cpu);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["first_ms"] = frames.front() * 1e3;
    state.counters["longest_ms"] = wall.longest * 1e3;
    state.counters["longest_at"] = static_cast<double>(wall.longestAt);
    state.counters["median_ms"] = wall.median * 1e3;
    state.counters["p99_ms"] = wall.p99 * 1e3;
    state.counters["longest_x_median"] = wall.longest / wall.median;
    state.counters["cpu_longest_ms"] = thread.longest * 1e3;
    state.counters["cpu_longest_at"] = static_cast<double>(thread.longestAt);
    state.counters["cpu_median_ms"] = thread.median * 1e3;
    state.counters["cpu_longest_x_median"] = thread.longest / thread.median;
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["mined"] = mined;
}
BENCHMARK(BM_WholeDig)
    ->ArgName("cell_mm")
    ->Arg(100)
    ->Arg(32)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
